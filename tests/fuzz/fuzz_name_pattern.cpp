// Fuzz target: the desk's file-name pattern. A pattern is refused with one line, or accepted; an
// accepted one expands, for the extreme values of every placeholder, to a name the archive
// accepts: never empty, never absolute, never refused as a pattern. Values a download can give
// (16 hexadecimal digits, unknown times or any date of four-digit years, any count of samples)
// always fit; values beyond them (an empty or hostile serial, times out of every range) may
// give "too long" and no name, nothing else.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "tests/fuzz/fuzz_check.h"
#include "vandesk/naming/archive_name.h"
#include "vandesk/naming/file_name_pattern.h"

namespace {

struct SerialValue {
  const char* text;
  bool real;  // a serial a report can hold
};

constexpr SerialValue SERIALS[] = {
    {"0000000000000000", true},  {"FFFFFFFFFFFFFFFF", true},
    {"5E0000000A1B2C21", true},  {"", false},
    {"../../etc/passwd", false}, {".", false},
    {"\x80\x80\x80", false},     {"////////////////", false},
    {"\xC3\xA9\xC3\xA9", false},
};

struct TimeValue {
  NameTime time;
  bool real;
};

constexpr TimeValue TIMES[] = {
    {{false, 0, 0, 0, 0, 0, 0}, true},
    {{true, 1970, 1, 1, 0, 0, 0}, true},
    {{true, 9999, 12, 31, 23, 59, 59}, true},
    {{true, -32768, -32768, -32768, -32768, -32768, -32768}, false},
    {{true, 32767, 32767, 32767, 32767, 32767, 32767}, false},
};

struct SamplesValue {
  int32_t samples;
  bool real;
};

constexpr SamplesValue SAMPLES[] = {{0, true}, {2048, true}, {INT32_MAX, true}, {INT32_MIN, false}};

// One expansion: a name the archive takes, or "too long" with no name; never a pattern refused
// after the pattern was accepted.
void CheckExpansion(const char* pattern, const NameFields& fields, bool real) {
  char name[NAME_TEXT_MAX + 1];
  NameMessage message{};
  const NameResult result = ExpandNamePattern(pattern, fields, name, sizeof name, message);
  if (result == NAME_TOO_LONG) {
    FUZZ_CHECK(!real);
    FUZZ_CHECK(name[0] == '\0');
    FUZZ_CHECK(message.text[0] != '\0' && PrintableLine(message.text));
    return;
  }
  FUZZ_CHECK(result == NAME_OK);
  FUZZ_CHECK(name[0] != '\0' && name[0] != '/');
  NameMessage checked{};
  if (CheckArchiveName(name, checked) != NAME_OK) {
    std::fprintf(stderr, "pattern accepted, name refused: %s\n", checked.text);
    std::abort();
  }
  // The same values give the same name.
  char again[NAME_TEXT_MAX + 1];
  FUZZ_CHECK(ExpandNamePattern(pattern, fields, again, sizeof again, message) == NAME_OK);
  FUZZ_CHECK(std::strcmp(name, again) == 0);
}

NameFields Fields(uint8_t serial, uint8_t start, uint8_t downloaded, uint8_t first, uint8_t last,
                  uint8_t samples, bool& real) {
  const SerialValue& s = SERIALS[serial % std::size(SERIALS)];
  const TimeValue* times[] = {&TIMES[start % std::size(TIMES)],
                              &TIMES[downloaded % std::size(TIMES)],
                              &TIMES[first % std::size(TIMES)], &TIMES[last % std::size(TIMES)]};
  const SamplesValue& n = SAMPLES[samples % std::size(SAMPLES)];
  NameFields fields{};
  std::snprintf(fields.serial, sizeof fields.serial, "%s", s.text);
  fields.start = times[0]->time;
  fields.downloaded = times[1]->time;
  fields.first = times[2]->time;
  fields.last = times[3]->time;
  fields.samples = n.samples;
  real = s.real && n.real;
  for (const TimeValue* time : times)
    real = real && time->real;
  return fields;
}

}  // namespace

// The first six bytes choose one value of each placeholder; the rest, up to a NUL, is the
// pattern. Every placeholder is also tried at both ends of what a download gives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const std::string pattern(reinterpret_cast<const char*>(data) + 6, size - 6);
  NameMessage message{};
  const NameResult result = CheckNamePattern(pattern.c_str(), message);
  if (result != NAME_OK) {
    FUZZ_CHECK(result == NAME_BAD_PATTERN || result == NAME_TOO_LONG);
    FUZZ_CHECK(message.text[0] != '\0' && PrintableLine(message.text));
    char name[NAME_TEXT_MAX + 1];
    bool real = false;
    const NameFields fields = Fields(data[0], data[1], data[2], data[3], data[4], data[5], real);
    // What the start check refuses for its text is refused by every expansion too.
    if (result == NAME_BAD_PATTERN) {
      FUZZ_CHECK(ExpandNamePattern(pattern.c_str(), fields, name, sizeof name, message) ==
                 NAME_BAD_PATTERN);
    }
    return 0;
  }
  bool real = false;
  const NameFields chosen = Fields(data[0], data[1], data[2], data[3], data[4], data[5], real);
  CheckExpansion(pattern.c_str(), chosen, real);
  for (uint8_t end = 0; end < 3; ++end) {
    const uint8_t time = end == 0 ? 0 : end;  // unknown, the earliest, the latest
    const NameFields fields = Fields(end, time, time, time, time, end, real);
    CheckExpansion(pattern.c_str(), fields, real);
  }
  return 0;
}
