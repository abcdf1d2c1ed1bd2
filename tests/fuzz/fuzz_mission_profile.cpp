// Fuzz target: the mission profile reader takes any bytes without harm. A text it refuses comes
// with one line naming the profile (and its line, when one is at fault) and leaves the answers
// as they were; a text it reads gives answers the dialogue accepts, which written out again as
// a profile read back to the same answers and go into the mission record as the dialogue's.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "mission/mission_status.h"
#include "tests/fuzz/fuzz_check.h"
#include "vandesk/profile/mission_profile.h"
#include "vanstart/mission_dialogue.h"

namespace {

constexpr const char* SOURCE = "fuzz.txt";

std::string ProfileText(const MissionProfile& profile) {
  char text[256];
  std::snprintf(text, sizeof text,
                "unit = %s\nstart-delay = %u\nsample-rate = %u\nroll-over = %s\nhigh = %ld\n"
                "low = %ld\n",
                profile.fahrenheit ? "F" : "C", static_cast<unsigned>(profile.startDelay),
                static_cast<unsigned>(profile.sampleRate), profile.rollOverEnabled ? "yes" : "no",
                static_cast<long>(profile.highThreshold), static_cast<long>(profile.lowThreshold));
  return text;
}

bool Same(const MissionProfile& a, const MissionProfile& b) {
  return a.fahrenheit == b.fahrenheit && a.startDelay == b.startDelay &&
         a.sampleRate == b.sampleRate && a.rollOverEnabled == b.rollOverEnabled &&
         a.highThreshold == b.highThreshold && a.lowThreshold == b.lowThreshold;
}

void CheckAnswers(const MissionProfile& profile) {
  const int32_t highest = profile.fahrenheit ? 185 : 85;
  FUZZ_CHECK(profile.sampleRate >= 1);
  FUZZ_CHECK(profile.highThreshold >= -40 && profile.highThreshold <= highest);
  FUZZ_CHECK(profile.lowThreshold >= -40 && profile.lowThreshold <= highest);
  FUZZ_CHECK(profile.lowThreshold < profile.highThreshold);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* text = reinterpret_cast<const char*>(data);
  MissionProfile profile{true, 4321, 77, true, 11, 22};
  const MissionProfile before = profile;
  ProfileMessage message{};
  const ProfileResult result = ParseProfile(text, size, SOURCE, profile, message);
  if (result != PROFILE_OK) {
    FUZZ_CHECK(result == PROFILE_BAD);
    FUZZ_CHECK(std::strncmp(message.text, SOURCE, std::strlen(SOURCE)) == 0);
    FUZZ_CHECK(std::strlen(message.text) < sizeof message.text - 1);
    FUZZ_CHECK(PrintableLine(message.text));
    FUZZ_CHECK(Same(profile, before));
    return 0;
  }
  CheckAnswers(profile);
  const std::string again = ProfileText(profile);
  MissionProfile reread{};
  FUZZ_CHECK(ParseProfile(again.data(), again.size(), SOURCE, reread, message) == PROFILE_OK);
  FUZZ_CHECK(Same(reread, profile));
  MissionStatus status{};
  ApplyProfile(profile, status);
  FUZZ_CHECK(status.startDelay == profile.startDelay && status.sampleRate == profile.sampleRate);
  FUZZ_CHECK(status.rollOverEnabled == (profile.rollOverEnabled ? 1 : 0));
  FUZZ_CHECK(status.highThreshold ==
             EncodeThreshold(profile.highThreshold, profile.fahrenheit ? 1 : 0));
  FUZZ_CHECK(status.lowThreshold ==
             EncodeThreshold(profile.lowThreshold, profile.fahrenheit ? 1 : 0));
  return 0;
}
