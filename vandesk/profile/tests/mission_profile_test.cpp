// Profiles read into the dialogue's answers, each fault named with its line and the allowed
// values, and the mission record written exactly as the dialogue writes it for the same answers.
#include "vandesk/profile/mission_profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "script/process_records.h"
#include "tests/support/temp_dir.h"
#include "vanstart/mission_dialogue.h"
#include "vanstart/number_entry.h"

namespace {

// The fixed source name "p.txt" is why each message expected below begins with it. The size is
// passed apart from the text, so the parser is told where the text ends.
ProfileResult Parse(const std::string& text, MissionProfile& profile, ProfileMessage& message) {
  return ParseProfile(text.data(), text.size(), "p.txt", profile, message);
}

struct GoodCase {
  // Names the case in a failure's output, since the loop below runs them all in one test.
  const char* what;
  std::string text;
  // Filled by position: unit flag, start delay, sample rate, roll-over, then high before low. The
  // second case's text gives low first, yet its expected values still end in 185, -40.
  MissionProfile expect;
};

// The second case has no newline after its last line, so a final line without one must still be
// read. The first case puts a comment after a value, so '#' has to end the value there too.
TEST(MissionProfile, ReadsTheDialoguesAnswers) {
  const GoodCase cases[] = {
      {"every setting, comments and blanks",
       "# dock 3, chilled\nunit = C\nstart-delay = 0\nsample-rate = 10\n\nroll-over = no\n"
       "high = 8   # the carrier's limit\nlow = 2\n",
       {0, 0, 10, 0, 8, 2}},
      {"Fahrenheit at the range's ends, any order, no spaces, CRLF",
       "low=-40\r\nhigh=185\r\nunit=F\r\nroll-over=yes\r\nsample-rate=255\r\nstart-delay=65535",
       {1, 65535, 255, 1, 185, -40}},
      {"no unit line is Celsius, thresholds at the range's ends",
       "start-delay = 5\nsample-rate = 1\nroll-over = yes\nhigh = 85\nlow = -40\n",
       {0, 5, 1, 1, 85, -40}},
      {"thresholds one degree apart",
       "start-delay = 5\nsample-rate = 1\nroll-over = yes\nhigh = 3\nlow = 2\n",
       {0, 5, 1, 1, 3, 2}},
      {"what an entry can give: -0 and leading zeros",
       "start-delay = 00007\nsample-rate = 007\nroll-over = no\nhigh = -0\nlow = -05\n",
       {0, 7, 7, 0, 0, -5}},
  };
  for (const GoodCase& c : cases) {
    MissionProfile profile{};
    ProfileMessage message{};
    // The fields mean nothing after a failed parse, so a failure here leaves the whole test and
    // the later cases do not run.
    ASSERT_EQ(Parse(c.text, profile, message), PROFILE_OK) << c.what << ": " << message.text;
    EXPECT_EQ(profile.fahrenheit, c.expect.fahrenheit) << c.what;
    EXPECT_EQ(profile.startDelay, c.expect.startDelay) << c.what;
    EXPECT_EQ(profile.sampleRate, c.expect.sampleRate) << c.what;
    EXPECT_EQ(profile.rollOverEnabled, c.expect.rollOverEnabled) << c.what;
    EXPECT_EQ(profile.highThreshold, c.expect.highThreshold) << c.what;
    EXPECT_EQ(profile.lowThreshold, c.expect.lowThreshold) << c.what;
  }
}

struct BadCase {
  std::string text;
  // The whole message, compared exactly; a change of wording in the parser has to be repeated
  // here.
  const char* message;
};

constexpr const char* REST = "roll-over = no\nhigh = 8\nlow = 2\n";

TEST(MissionProfile, NamesTheLineAndTheAllowedValues) {
  const std::string head = "unit = C\nstart-delay = 0\nsample-rate = 10\n";
  const BadCase cases[] = {
      {"unit = K\n", "p.txt:1: unit must be C or F"},
      {"unit = c\n", "p.txt:1: unit must be C or F"},
      {"start-delay = 65536\n", "p.txt:1: start-delay must be whole minutes from 0 to 65535"},
      {"start-delay = -1\n", "p.txt:1: start-delay must be whole minutes from 0 to 65535"},
      {"start-delay = 1.5\n", "p.txt:1: start-delay must be whole minutes from 0 to 65535"},
      {"start-delay = +5\n", "p.txt:1: start-delay must be whole minutes from 0 to 65535"},
      {"start-delay =\n", "p.txt:1: start-delay must be whole minutes from 0 to 65535"},
      {"\nsample-rate = 0\n", "p.txt:2: sample-rate must be whole minutes from 1 to 255"},
      {"sample-rate = 256\n", "p.txt:1: sample-rate must be whole minutes from 1 to 255"},
      {"sample-rate = 99999999999\n", "p.txt:1: sample-rate must be whole minutes from 1 to 255"},
      {"roll-over = 1\n", "p.txt:1: roll-over must be yes or no"},
      {head + REST + "high = 9\n", "p.txt:7: high given again (first on line 5)"},
      {head + REST + "colour = blue\n",
       "p.txt:7: unknown setting \"colour\" (known: unit, start-delay, sample-rate, roll-over, "
       "high, low)"},
      {head + "roll-over no\n", "p.txt:4: expected \"name = value\", not \"roll-over no\""},
      // A message quotes the text on one line and sends the terminal no control character.
      {"colour\x1b[2J\a = blue\n",
       "p.txt:1: unknown setting \"colour?[2J?\" (known: unit, start-delay, sample-rate, "
       "roll-over, high, low)"},
      {"roll-over\x1b]0;x\x07\r\n", "p.txt:1: expected \"name = value\", not \"roll-over?]0;x?\""},
      // Thresholds against the unit, wherever the unit line stands.
      {head + "roll-over = no\nhigh = 86\nlow = 2\n",
       "p.txt:5: high must be whole degrees Celsius from -40 to 85"},
      {"high = 186\nlow = 0\nstart-delay = 0\nsample-rate = 10\nroll-over = no\nunit = F\n",
       "p.txt:1: high must be whole degrees Fahrenheit from -40 to 185"},
      {"start-delay = 0\nsample-rate = 10\nroll-over = no\nhigh = 8\nlow = -41\n",
       "p.txt:5: low must be whole degrees Celsius from -40 to 85 (no unit line: Celsius)"},
      {head + "roll-over = no\nhigh = 8.5\nlow = 2\n",
       "p.txt:5: high must be whole degrees Celsius from -40 to 85"},
      {"low = cold\nhigh = 40\nstart-delay = 0\nsample-rate = 10\nroll-over = no\nunit = F\n",
       "p.txt:1: low must be whole degrees Fahrenheit from -40 to 185"},
      // The low threshold must be below the high one; the low's line is named.
      {head + "roll-over = no\nhigh = 8\nlow = 8\n",
       "p.txt:6: low must be below high (8 on line 5)"},
      {"low = 30\nunit = F\nstart-delay = 0\nsample-rate = 10\nroll-over = no\nhigh = -5\n",
       "p.txt:1: low must be below high (-5 on line 6)"},
      // Every setting but the unit must be given.
      {"unit = C\nstart-delay = 0\n" + std::string(REST),
       "p.txt: no sample-rate line (whole minutes from 1 to 255)"},
      {head + "roll-over = no\nhigh = 8\n",
       "p.txt: no low line (whole degrees Celsius from -40 to 85)"},
      {"", "p.txt: no start-delay line (whole minutes from 0 to 65535)"},
  };
  for (const BadCase& c : cases) {
    MissionProfile profile{};
    // Byte 0x01 is a valid bool, unlike most fill patterns, and differs from a zeroed profile. The
    // start delay becomes 257 and each threshold 16843009, which is outside either unit's range,
    // so a field the parser wrote stands out.
    std::memset(&profile, 0x01, sizeof profile);  // true in every flag
    const MissionProfile before = profile;
    ProfileMessage message{};
    EXPECT_EQ(Parse(c.text, profile, message), PROFILE_BAD) << c.text;
    EXPECT_STREQ(message.text, c.message) << c.text;
    EXPECT_EQ(std::memcmp(&profile, &before, sizeof profile), 0) << "changed by " << c.text;
  }
}

// Goes through the three ways a file can fail: it does not exist, its text is wrong, or it is too
// long. Only the first is PROFILE_UNREADABLE; the other two are PROFILE_BAD.
TEST(MissionProfile, ReadsFromAFile) {
  testsupport::TempDir dir("vandesk-profile-");
  ASSERT_TRUE(dir.ok());
  MissionProfile profile{};
  ProfileMessage message{};
  // The directory has just been made, so nothing of this name can be in it.
  const std::string missing = dir.Join("none.txt");
  EXPECT_EQ(ReadProfileFile(missing.c_str(), profile, message), PROFILE_UNREADABLE);
  // With no line to point at, the message is the path and the system's error text, without a line
  // number.
  EXPECT_EQ(std::string(message.text), missing + ": No such file or directory");

  const std::string path = dir.Join("chilled.txt");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // Writing through a null stream would crash, so the test stops here instead.
  ASSERT_NE(file, nullptr);
  // 99 would be a valid Fahrenheit threshold. With no unit line it is held to the Celsius limit of
  // 85, and the message says where that unit came from.
  std::fputs("start-delay = 0\nsample-rate = 10\nroll-over = no\nhigh = 8\nlow = 99\n", file);
  // Closing flushes the buffered text; before that the reader could find an empty file.
  std::fclose(file);
  EXPECT_EQ(ReadProfileFile(path.c_str(), profile, message), PROFILE_BAD);
  EXPECT_EQ(std::string(message.text),
            path + ":5: low must be whole degrees Celsius from -40 to 85 (no unit line: Celsius)");

  // Mode "wb" empties the file, so nothing of the previous profile is left in front of the new
  // text.
  file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // With the newline added below, the file is 65537 bytes, one over the limit.
  const std::string comments(PROFILE_SIZE_MAX, '#');
  std::fputs(comments.c_str(), file);
  std::fputs("\n", file);
  std::fclose(file);
  EXPECT_EQ(ReadProfileFile(path.c_str(), profile, message), PROFILE_BAD);
  // PROFILE_BAD alone would not prove the size check, because a file holding just a comment also
  // lacks its settings. The wording tells the two apart.
  EXPECT_NE(std::strstr(message.text, "longer than any profile"), nullptr) << message.text;
}

// The dialogue answered by keys, as a user would type the profile's values.
std::vector<int> keys;
// Index of the next key to hand out. It is global, like the keys, because the key source is a
// plain function that can carry no state of its own.
std::size_t nextKey = 0;
int ScriptedKey() {
  // Once the script is used up, each further request gets Escape and nextKey stays at keys.size().
  return nextKey < keys.size() ? keys[nextKey++] : KEY_ESCAPE;
}

// An answer's keys: its characters, then Enter unless the entry is full and ends by itself.
void TypeAnswer(int32_t answer, std::size_t maxChars) {
  const std::string text = std::to_string(answer);
  for (const char c : text)
    keys.push_back(c);
  // The answer 8 in a three-character entry needs Enter, while -40 fills the entry. An Enter sent
  // after a full entry would be taken as the answer to the next question.
  if (text.size() < maxChars) keys.push_back(KEY_ENTER);
}

// Plays the profile into the real dialogue and returns a copy of the global record it filled. The
// keys must be queued in the order the dialogue asks its questions.
MissionStatus AnsweredByDialogue(const MissionProfile& profile) {
  keys.clear();
  nextKey = 0;
  keys.push_back('0');  // erase the current mission
  TypeAnswer(profile.startDelay, 5);
  TypeAnswer(profile.sampleRate, 3);
  // The key is the reverse of the flag: '0' answers yes and '1' answers no.
  keys.push_back(profile.rollOverEnabled != 0 ? '0' : '1');
  TypeAnswer(profile.highThreshold, 3);
  TypeAnswer(profile.lowThreshold, 3);
  // The pattern shows which bytes the dialogue leaves alone; the comparison below relies on the
  // same fill on both sides.
  std::memset(&TheMissionStatus, 0xA5, sizeof TheMissionStatus);
  SetKeySource(ScriptedKey);
  // Keeps the dialogue's screen output out of the test's own, until the matching call below ends
  // the capture.
  testing::internal::CaptureStdout();
  // The unit is handed over as an argument, so no key is queued for it.
  const int16_t answered = AskMissionParameters(profile.fahrenheit);
  testing::internal::GetCapturedStdout();
  SetKeySource(nullptr);
  EXPECT_EQ(answered, 1);
  // A key left over would mean the questions and the script had fallen out of step, and the record
  // would then hold answers to the wrong questions.
  EXPECT_EQ(nextKey, keys.size()) << "the dialogue did not take every key";
  return TheMissionStatus;
}

TEST(MissionProfile, WritesTheMissionRecordAsTheDialogueDoes) {
  // These go straight to ApplyProfile without being parsed, so one of them may have its low of 85
  // above its high of -40, which ParseProfile would refuse.
  const MissionProfile profiles[] = {
      {0, 0, 10, 0, 8, 2},     {0, 65535, 255, 1, 85, -40}, {1, 30, 1, 1, 185, -40},
      {1, 120, 15, 0, 100, 0}, {1, 0, 60, 1, 77, 33},       {0, 1, 2, 0, -40, 85},
      {1, 9, 99, 0, -39, 46},
  };
  for (const MissionProfile& profile : profiles) {
    const MissionStatus dialogue = AnsweredByDialogue(profile);
    MissionStatus fromProfile;
    std::memset(&fromProfile, 0xA5, sizeof fromProfile);
    ApplyProfile(profile, fromProfile);
    // Compares the whole record, not just the settings: both began as 0xA5, so a byte changed by
    // one side alone shows up as a difference.
    EXPECT_EQ(std::memcmp(&fromProfile, &dialogue, sizeof dialogue), 0)
        << "high " << profile.highThreshold << " low " << profile.lowThreshold << " unit "
        << (profile.fahrenheit != 0 ? 'F' : 'C');
  }
}

}  // namespace
