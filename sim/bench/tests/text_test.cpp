// The bench's text form: a full record survives the round trip, and a damaged or foreign text
// is refused with a line that says why: every required line exactly once, every number within
// its range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sim/bench/text.h"

namespace sim {
namespace {

// Plays the writer and the parser of the bench text against each other, starting from one densely
// filled state. RichState builds that state and Format turns it into the good text; the tests
// parse this text as it is, or after Replace, a cut or an added line has spoilt it. Refusals are
// checked by a fragment of the error line, so rewording a message in the parser can break tests
// here. Format and RichState each reuse one static object, but Format returns a copy and RichState
// a reference.
std::string Format(const BenchState& state) {
  static char text[BENCH_TEXT_MAX];
  const size_t length = FormatBenchText(state, text, sizeof text);
  return std::string(text, length);
}

// Each call resets and refills the one static state with the same values, so a reference from an
// earlier call still shows the same contents.
const BenchState& RichState() {
  static BenchState state;
  BenchInit(state, 1797600000, 1797500000);
  // Mixing in the high address byte makes neighbouring 256-byte blocks differ: 0x0010 holds 0x10,
  // but 0x0410 holds 0x14. With the low byte alone, a memory line stored in the wrong block would
  // go unnoticed.
  for (uint32_t i = 0; i < LOGGER_MEMORY_SIZE; ++i)
    state.logger.memory[i] = static_cast<uint8_t>(i ^ (i >> 8));
  // 20.25 and 7.5 are exact in binary, so they print in this short form and the damage cases can
  // search for them.
  state.logger.temperature = TemperatureModel{TEMPERATURE_WAVE, 20.25, 7.5, 99};
  state.logger.faults = LoggerFaults{{}, 3, 4, 5, 6};
  LoggerSetCrcFault(state.logger.faults, 130, 2);
  LoggerSetCrcFault(state.logger.faults, 17, 1);
  state.logger.ta1 = 0x0E;
  state.logger.ta2 = 0x02;
  // 0x14 is 20, within the parser's limit of 31; a damage case below turns it into 0x20, which is
  // 32.
  state.logger.es = 0x14;
  state.logger.scratchpad[14] = 0x48;
  state.logger.clockRunning = 0;
  state.logger.nextSampleIn = 599;
  state.logger.highOpen = ALARM_RECORDED;
  state.slots[2].kind = SLOT_ID;
  // The blanks inside matter: the parser splits lines at blanks and still has to give this text
  // back whole.
  std::strcpy(state.slots[2].text, "FOREIGN driver 1.0");
  state.slots[3].kind = SLOT_LENGTH;
  state.slots[3].length = 51;
  state.portFail = 1;
  state.timing = TIMING_INSTANT;
  state.shortCount = 7;
  state.readPageCode = 9;
  state.readPageCount = 1;
  // Larger than 32 bits can hold (4294967295), so a figure narrowed on its way would show.
  state.stats.value[STAT_WIRE_US] = 123456789012ull;
  return state;
}

TEST(BenchText, RoundTripKeepsEveryField) {
  const std::string text = Format(RichState());
  ASSERT_FALSE(text.empty());
  static BenchState parsed;
  char error[256] = "";
  ASSERT_TRUE(ParseBenchText(text.data(), text.size(), parsed, error, sizeof error)) << error;
  // Comparing the two texts covers what the format writes without touching padding bytes inside
  // the structs.
  EXPECT_EQ(Format(parsed), text);
  EXPECT_EQ(0, std::memcmp(parsed.logger.memory, RichState().logger.memory, LOGGER_MEMORY_SIZE));
  EXPECT_NE(text.find("\nm 0200: "), std::string::npos);  // memory readable as hex lines
  EXPECT_NE(text.find("\nfault crc 130 2\n"), std::string::npos);
  EXPECT_NE(text.find("\nfault crc 17 1\n"), std::string::npos);
}

// Changes the first match alone. When `from` is not found the test fails here, so a change of
// format cannot quietly turn a damage case into a good text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(BenchText, DamagedTextsAreRefusedWithTheirReason) {
  const std::string good = Format(RichState());
  struct Case {
    std::string text;
    const char* reason;
  };
  // The two cuts differ: one ends just after a newline, leaving whole lines without "end", the
  // other ends inside a line. The NUL case passes its length, 9, because the string would
  // otherwise stop before the NUL.
  const Case cases[] = {
      {"", "empty"},
      {"hello\n", "not a bench file"},
      {Replace(good, "strandsim-bench 1", "strandsim-bench 2"), "version 2"},
      {good.substr(0, good.find('\n', good.size() / 2) + 1), "cut short"},
      {good.substr(0, good.size() / 2 + 3), "damaged"},
      {Replace(good, "end\n", ""), "cut short"},
      {Replace(good, "m 0400:", "m 0401:"), "damaged"},
      {Replace(good, "\nm 0410:", "\nx 0410:"), "unknown key"},
      {Replace(good, "timing instant", "timing later"), "timing"},
      {Replace(good, "scratchpad 0E 02 14", "scratchpad 0E 02 20"), "scratchpad"},
      {Replace(good, "slot 63 length 51", "slot 67 length 51"), "slot"},
      {good + "anchor 5\n", "after \"end\""},
      {Replace(good, "m 1000: ", std::string("m 1000: \0", 9)), "damaged"},
      // Versions are named as written, however long; numbers out of their range are damage.
      {Replace(good, "strandsim-bench 1", "strandsim-bench 99999999999999999999"),
       "bench version 99999999999999999999, this strandsim reads version 1"},
      {Replace(good, "anchor 1797600000", "anchor -9223372036854775807"), "line 2 (anchor)"},
      {Replace(good, "anchor 1797600000", "anchor 253402300800"), "line 2 (anchor)"},
      {Replace(good, "next-sample 599", "next-sample 3932101"), "(next-sample)"},
      {Replace(good, "temperature wave 20.25 7.5", "temperature wave 87.75 7.5"), "(temperature)"},
      {Replace(good, "temperature wave 20.25 7.5", "temperature wave 20.25 100.5"),
       "(temperature)"},
      {Replace(good, "fault crc 130 2", "fault crc 192 2"), "(fault)"},
      {Replace(good, "slot 62 id FOREIGN driver 1.0", "slot 62 id FOREIGN\tdriver"), "(slot)"},
  };
  for (const Case& c : cases) {
    static BenchState parsed;
    char error[256] = "";
    EXPECT_FALSE(ParseBenchText(c.text.data(), c.text.size(), parsed, error, sizeof error))
        << c.reason;
    EXPECT_NE(std::strstr(error, c.reason), nullptr) << error;
  }
}

// Each line of a full text, taken out or written twice: a required line is refused by name,
// a CRC fault's line is optional (no line, no fault on that page).
TEST(BenchText, EveryRequiredLineOnceAndOnlyOnce) {
  const std::string good = Format(RichState());
  size_t at = good.find('\n') + 1;  // the version line has its own test
  int lines = 0;
  while (at < good.size() && good.compare(at, 4, "end\n") != 0) {
    const size_t next = good.find('\n', at) + 1;
    const std::string line = good.substr(at, next - at);
    SCOPED_TRACE(line);
    static BenchState parsed;
    char error[256] = "";
    const std::string without = good.substr(0, at) + good.substr(next);
    // For a CRC fault the parse without the line must succeed; for the others it must fail.
    const bool optional = line.rfind("fault crc ", 0) == 0;
    EXPECT_EQ(ParseBenchText(without.data(), without.size(), parsed, error, sizeof error), optional)
        << error;
    if (optional) {
      // The page starts after the 10 characters of "fault crc ", and stoi stops at the next blank,
      // so "130 2" gives 130.
      const uint16_t page = static_cast<uint16_t>(std::stoi(line.substr(10)));
      EXPECT_EQ(LoggerCrcFault(parsed.logger.faults, page), nullptr);
    } else {
      // Memory lines are reported in a wording of their own, hence two accepted messages.
      EXPECT_TRUE(std::strstr(error, "the bench file has no \"") != nullptr ||
                  std::strstr(error, "is missing") != nullptr)
          << error;
    }
    const std::string twice = good.substr(0, next) + line + good.substr(next);
    EXPECT_FALSE(ParseBenchText(twice.data(), twice.size(), parsed, error, sizeof error));
    EXPECT_NE(std::strstr(error, "repeats"), nullptr) << error;
    at = next;
    ++lines;
  }
  // Keeps the loop from passing without having tried anything, as it would on an empty text.
  EXPECT_GT(lines, 400);
}

TEST(BenchText, MissingAndRepeatedLinesAreNamed) {
  const std::string good = Format(RichState());
  // The newline belongs to the text taken out; a blank line left behind would be refused as
  // damaged before the missing item is noticed.
  const std::string anchorLine = "anchor 1797600000\n";
  const size_t registersAt = good.find("m 0200:");
  const std::string registers =
      good.substr(registersAt, good.find('\n', registersAt) + 1 - registersAt);
  struct Case {
    std::string text;
    const char* error;
  };
  // Repeats count by item and not by wording: "fault crc 17 5" clashes with the earlier count of 1
  // for page 17, and "clock run" with "clock stop".
  const Case cases[] = {
      {Replace(good, anchorLine, ""), "the bench file has no \"anchor\" line"},
      {Replace(good, "fault noclear 4\n", ""), "the bench file has no \"fault noclear\" line"},
      {Replace(good, "slot 64 empty\n", ""), "the bench file has no \"slot 64\" line"},
      {Replace(good, "stat wire_us 123456789012\n", ""),
       "the bench file has no \"stat wire_us\" line"},
      {Replace(good, "end\n", registers + "end\n"), "repeats \"m 0200\""},
      {Replace(good, "end\n", "fault crc 17 5\nend\n"), "repeats \"fault crc 17\""},
      {Replace(good, "end\n", "clock run\nend\n"), "repeats \"clock\""},
  };
  for (const Case& c : cases) {
    static BenchState parsed;
    char error[256] = "";
    EXPECT_FALSE(ParseBenchText(c.text.data(), c.text.size(), parsed, error, sizeof error));
    EXPECT_NE(std::strstr(error, c.error), nullptr) << error << "\nexpected: " << c.error;
  }
}

TEST(BenchText, MissingMemoryLineIsNamed) {
  std::string text = Format(RichState());
  const size_t at = text.find("m 0A30:");
  text.erase(at, text.find('\n', at) - at + 1);
  static BenchState parsed;
  char error[256] = "";
  EXPECT_FALSE(ParseBenchText(text.data(), text.size(), parsed, error, sizeof error));
  EXPECT_STREQ(error, "logger memory line 0A30 is missing");
}

}  // namespace
}  // namespace sim
