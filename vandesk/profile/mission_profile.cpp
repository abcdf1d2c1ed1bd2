// Reading and checking a mission profile, and handing its answers to the mission record.
#include "vandesk/profile/mission_profile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "vandesk/base/regular_file.h"
#include "vanstart/mission_dialogue.h"

namespace {

// Turns a short "name = value" text into a MissionProfile and copies a profile into the mission's
// status record. ReadProfileFile loads the file and passes it to ParseProfile, which feeds a
// Parser line by line and then has it check the whole. The Parser gathers values and their line
// numbers in a Reading, because the thresholds can be judged only once the unit is known, and the
// unit may come last. The first fault ends the work with one message, and the caller's profile is
// written only when everything has passed.
enum ProfileSetting : int16_t {
  PROFILE_UNIT,
  PROFILE_START_DELAY,
  PROFILE_SAMPLE_RATE,
  PROFILE_ROLL_OVER,
  PROFILE_HIGH,
  PROFILE_LOW,
  PROFILE_SETTINGS,  // how many there are
};

// What each setting accepts, as the dialogue's questions accept it. The thresholds' range
// depends on the unit and is checked once the whole file is read.
struct SettingRule {
  // Compared exactly, so "Unit" is an unknown setting.
  const char* name;
  int32_t minimum;
  int32_t maximum;
  // Null for the thresholds, whose text depends on the unit: ThresholdFault builds it.
  const char* allowed;  // the allowed values, for the message
};

// Indexed by ProfileSetting, so the rows must keep the enum's order. The zero bounds of unit,
// roll-over, high and low are not read, as ParseValue handles those four apart.
constexpr SettingRule RULES[PROFILE_SETTINGS] = {
    {"unit", 0, 0, "C or F"},
    {"start-delay", 0, 65535, "whole minutes from 0 to 65535"},
    {"sample-rate", 1, 255, "whole minutes from 1 to 255"},
    {"roll-over", 0, 0, "yes or no"},
    {"high", 0, 0, nullptr},
    {"low", 0, 0, nullptr},
};

// The same span in both units: 85 C is 185 F, and -40 is the same temperature on either scale, so
// one minimum serves for both.
constexpr int32_t CELSIUS_MAX = 85;
constexpr int32_t FAHRENHEIT_MAX = 185;
constexpr int32_t THRESHOLD_MIN = -40;
// Below THRESHOLD_MIN, so the range check refuses it in either unit. ParseWhole takes at most nine
// digits and cannot produce it from a user's number.
constexpr int32_t NOT_A_THRESHOLD = INT32_MIN;

// One line's setting as read, before the thresholds are checked against the unit.
struct Reading {
  // Lines are counted from 1, which leaves 0 free as the mark.
  int line[PROFILE_SETTINGS] = {};  // 0: not given
  int32_t value[PROFILE_SETTINGS] = {};
};

// A user's text as a message quotes it: at most 40 bytes, not cut inside a UTF-8 sequence, and
// control characters as '?', so that a message is one line and sends the terminal nothing.
std::string Shown(std::string_view text) {
  if (text.size() > 40) {
    std::size_t end = 40;
    // text[end] is the first byte to be dropped. If it continues a character, the cut moves back
    // to that character's first byte: with a two-byte character at 39 and 40, end goes from 40 to
    // 39 and the whole character is left out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
    text = text.substr(0, end);
  }
  std::string shown(text);
  for (char& c : shown) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and every
    // accented letter would turn into question marks.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  // The carriage return is taken only from the end, where a CRLF file leaves one on each line.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// A whole number as the dialogue's entry gives it: an optional minus, then digits.
bool ParseWhole(std::string_view text, int32_t& value) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Nine digits at most, so the sum below cannot overflow: 999999999 fits in 32 bits. Leading
  // zeros count towards the nine, and a lone minus is refused.
  if (text.empty() || text.size() > 9) return false;
  int32_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// False means the text breaks the setting's rule, and TakeLine then quotes the allowed values. For
// the thresholds it is never false.
bool ParseValue(ProfileSetting setting, std::string_view text, int32_t& value) {
  switch (setting) {
    case PROFILE_UNIT:
      if (text != "C" && text != "F") return false;
      value = text == "F" ? 1 : 0;
      return true;
    case PROFILE_ROLL_OVER:
      if (text != "yes" && text != "no") return false;
      value = text == "yes" ? 1 : 0;
      return true;
    case PROFILE_HIGH:
    case PROFILE_LOW:
      // Not a number is out of every range: the check against the unit, which may be given on
      // a later line, names it.
      if (!ParseWhole(text, value)) value = NOT_A_THRESHOLD;
      // True for a bad number too, so that TakeLine records the line and CheckWhole can point to
      // it later.
      return true;
    default:
      // The bounds are compared only after the text has parsed; before that, value holds nothing
      // from this line.
      return ParseWhole(text, value) && value >= RULES[setting].minimum &&
             value <= RULES[setting].maximum;
  }
}

// Lives for one parse. It borrows the source name and writes into the caller's message, so both
// must outlast it.
struct Parser {
  const char* source;
  ProfileMessage& message;
  Reading reading;

  ProfileResult Fail(int line, const char* what) {
    if (line > 0) {
      std::snprintf(message.text, sizeof message.text, "%s:%d: %s", source, line, what);
    } else {
      std::snprintf(message.text, sizeof message.text, "%s: %s", source, what);
    }
    return PROFILE_BAD;
  }

  ProfileResult TakeLine(std::string_view text, int line) {
    const std::size_t comment = text.find('#');
    // Without a '#', comment is npos and substr takes the whole line. A '#' inside a value starts
    // a comment as well.
    text = Trim(text.substr(0, comment));
    if (text.empty()) return PROFILE_OK;
    // The first '=' divides the line, so "unit = C = F" has the value "C = F" and is refused.
    const std::size_t equals = text.find('=');
    char what[200];
    if (equals == std::string_view::npos) {
      std::snprintf(what, sizeof what, "expected \"name = value\", not \"%s\"",
                    Shown(text).c_str());
      return Fail(line, what);
    }
    const std::string_view name = Trim(text.substr(0, equals));
    const std::string_view value = Trim(text.substr(equals + 1));
    int setting = 0;
    while (setting < PROFILE_SETTINGS && name != RULES[setting].name)
      ++setting;
    if (setting == PROFILE_SETTINGS) {
      std::snprintf(what, sizeof what,
                    "unknown setting \"%s\" (known: unit, start-delay, sample-rate, roll-over, "
                    "high, low)",
                    Shown(name).c_str());
      return Fail(line, what);
    }
    // Checked before ParseValue, which would overwrite the first value. A repeat is refused even
    // when it says the same.
    if (reading.line[setting] != 0) {
      std::snprintf(what, sizeof what, "%s given again (first on line %d)", RULES[setting].name,
                    reading.line[setting]);
      return Fail(line, what);
    }
    if (!ParseValue(static_cast<ProfileSetting>(setting), value, reading.value[setting])) {
      std::snprintf(what, sizeof what, "%s must be %s", RULES[setting].name,
                    RULES[setting].allowed);
      return Fail(line, what);
    }
    // Marked only once the value is accepted: a line number here means that value holds a reading.
    reading.line[setting] = line;
    return PROFILE_OK;
  }

  ProfileResult ThresholdFault(ProfileSetting setting, int line) {
    const bool fahrenheit = reading.value[PROFILE_UNIT] != 0;
    char allowed[80];
    std::snprintf(allowed, sizeof allowed, "whole degrees %s from %d to %d%s",
                  fahrenheit ? "Fahrenheit" : "Celsius", static_cast<int>(THRESHOLD_MIN),
                  static_cast<int>(fahrenheit ? FAHRENHEIT_MAX : CELSIUS_MAX),
                  reading.line[PROFILE_UNIT] == 0 ? " (no unit line: Celsius)" : "");
    char what[200];
    if (line == 0) {
      std::snprintf(what, sizeof what, "no %s line (%s)", RULES[setting].name, allowed);
    } else {
      std::snprintf(what, sizeof what, "%s must be %s", RULES[setting].name, allowed);
    }
    return Fail(line, what);
  }

  // Once every line is read: nothing missing, the thresholds in the unit's range, the low
  // below the high.
  ProfileResult CheckWhole() {
    // Starts after the unit, which may be left out: its value stays 0, Celsius. The first setting
    // missing in the enum's order is the one reported.
    for (int setting = PROFILE_START_DELAY; setting < PROFILE_SETTINGS; ++setting) {
      if (reading.line[setting] != 0) continue;
      if (setting == PROFILE_HIGH || setting == PROFILE_LOW)
        return ThresholdFault(static_cast<ProfileSetting>(setting), 0);
      char what[200];
      std::snprintf(what, sizeof what, "no %s line (%s)", RULES[setting].name,
                    RULES[setting].allowed);
      return Fail(0, what);
    }
    const int32_t maximum = reading.value[PROFILE_UNIT] != 0 ? FAHRENHEIT_MAX : CELSIUS_MAX;
    for (const ProfileSetting setting : {PROFILE_HIGH, PROFILE_LOW}) {
      const int32_t value = reading.value[setting];
      // The marker for a threshold that was no number falls out here too. A high of 100 passes
      // with "unit = F" on any line and fails without it.
      if (value < THRESHOLD_MIN || value > maximum) {
        return ThresholdFault(setting, reading.line[setting]);
      }
    }
    // The dialogue takes any pair; a profile is ours, and a low not below the high would mark
    // every sample of the mission as an excursion.
    if (reading.value[PROFILE_LOW] >= reading.value[PROFILE_HIGH]) {
      char what[200];
      std::snprintf(what, sizeof what, "low must be below high (%d on line %d)",
                    static_cast<int>(reading.value[PROFILE_HIGH]), reading.line[PROFILE_HIGH]);
      // Reported on low's line even if high comes later in the file; the message gives high's line
      // as well.
      return Fail(reading.line[PROFILE_LOW], what);
    }
    return PROFILE_OK;
  }
};

}  // namespace

// The text need not end in a zero byte, since size bounds it. Any fault returns before the first
// write to profile, so a refused text leaves it as it was.
ProfileResult ParseProfile(const char* text, std::size_t size, const char* source,
                           MissionProfile& profile, ProfileMessage& message) {
  Parser parser{source, message, {}};
  std::string_view rest(text, size);
  // A newline at the very end leaves rest empty, so no extra line is counted after it.
  for (int line = 1; !rest.empty(); ++line) {
    const std::size_t end = rest.find('\n');
    const ProfileResult result = parser.TakeLine(rest.substr(0, end), line);
    if (result != PROFILE_OK) return result;
    // On a last line without a newline, end is npos and end + 1 would wrap to 0, so nothing would
    // be removed and the loop would not end.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  const ProfileResult whole = parser.CheckWhole();
  if (whole != PROFILE_OK) return whole;
  const Reading& reading = parser.reading;
  profile.fahrenheit = reading.value[PROFILE_UNIT] != 0;
  // The casts lose nothing: RULES has already held the delay to 65535 and the sample rate to 255.
  profile.startDelay = static_cast<uint16_t>(reading.value[PROFILE_START_DELAY]);
  profile.sampleRate = static_cast<uint8_t>(reading.value[PROFILE_SAMPLE_RATE]);
  profile.rollOverEnabled = reading.value[PROFILE_ROLL_OVER] != 0;
  profile.highThreshold = reading.value[PROFILE_HIGH];
  profile.lowThreshold = reading.value[PROFILE_LOW];
  return PROFILE_OK;
}

ProfileResult ReadProfileFile(const char* path, MissionProfile& profile, ProfileMessage& message) {
  std::string why;
  const int descriptor = OpenRegularFileForReading(path, why);
  // Once fdopen succeeds the stream owns the descriptor, and the fclose below closes both.
  std::FILE* file = descriptor < 0 ? nullptr : fdopen(descriptor, "rb");
  if (file == nullptr) {
    // The file opened but the stream could not be made, so the descriptor is still ours to close.
    // errno is read first because close may change it.
    if (descriptor >= 0) {
      why = std::strerror(errno);
      close(descriptor);
    }
    std::snprintf(message.text, sizeof message.text, "%s: %s", path, why.c_str());
    return PROFILE_UNREADABLE;
  }
  // One byte more than a profile may have: if that byte gets filled, the file is too long, and no
  // more of it than this is read.
  std::string text(PROFILE_SIZE_MAX + 1, '\0');
  const std::size_t size = std::fread(text.data(), 1, text.size(), file);
  // Asked before fclose, after which the stream may not be used.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::snprintf(message.text, sizeof message.text, "%s: cannot be read", path);
    return PROFILE_UNREADABLE;
  }
  if (size > PROFILE_SIZE_MAX) {
    std::snprintf(message.text, sizeof message.text, "%s: longer than any profile (%zu KiB)", path,
                  PROFILE_SIZE_MAX / 1024);
    return PROFILE_BAD;
  }
  // Passes the count actually read, so the zero bytes left at the end of the buffer are not
  // parsed.
  return ParseProfile(text.data(), size, path, profile, message);
}

// Checks nothing itself and relies on the ranges ParseProfile has enforced. The unit goes into the
// record only by way of EncodeThreshold, so both thresholds must be encoded with the same flag.
void ApplyProfile(const MissionProfile& profile, MissionStatus& status) {
  status.startDelay = profile.startDelay;
  status.sampleRate = profile.sampleRate;
  status.rollOverEnabled = profile.rollOverEnabled ? 1 : 0;
  status.highThreshold = EncodeThreshold(profile.highThreshold, profile.fahrenheit ? 1 : 0);
  status.lowThreshold = EncodeThreshold(profile.lowThreshold, profile.fahrenheit ? 1 : 0);
}
