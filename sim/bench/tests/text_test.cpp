// The bench's text form: a full record with a tray of loggers survives the round trip, a bench
// written in version 1 loads as a tray of its one logger, and a damaged or foreign text is
// refused with a line that says why: every required line exactly once (a logger's once in its
// section), every number within its range, one logger at most in the reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sim/bench/text.h"
#include "sim/bench/tray.h"
#include "tests/support/files.h"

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

const BenchState& RichState() {
  static BenchState state;
  BenchInit(state, 1797600000, 1797500000);
  for (uint32_t i = 0; i < LOGGER_MEMORY_SIZE; ++i)
    state.loggers[0].memory[i] = static_cast<uint8_t>(i ^ (i >> 8));
  state.loggers[0].temperature = TemperatureModel{TEMPERATURE_WAVE, 20.25, 7.5, 99};
  state.loggers[0].faults = LoggerFaults{{}, 3, 4, 5, 6};
  LoggerSetCrcFault(state.loggers[0].faults, 130, 2);
  LoggerSetCrcFault(state.loggers[0].faults, 17, 1);
  state.loggers[0].ta1 = 0x0E;
  state.loggers[0].ta2 = 0x02;
  state.loggers[0].es = 0x14;
  state.loggers[0].scratchpad[14] = 0x48;
  state.loggers[0].clockRunning = 0;
  state.loggers[0].nextSampleIn = 599;
  state.loggers[0].highOpen = ALARM_RECORDED;
  state.slots[2].kind = SLOT_ID;
  std::strcpy(state.slots[2].text, "FOREIGN driver 1.0");
  state.slots[3].kind = SLOT_LENGTH;
  state.slots[3].length = 51;
  state.portFail = 1;
  state.timing = TIMING_INSTANT;
  state.shortCount = 7;
  state.readPageCode = 9;
  state.readPageCount = 1;
  state.stats.value[STAT_WIRE_US] = 123456789012ull;
  // A second logger, off the bus, and a third in the reader.
  const uint8_t second[8] = {0x21, 1, 2, 3, 4, 5, 6, 0x77};
  Logger& off = *TrayAdd(state, second, 1797400000);
  off.memory[0x300] = 0xC3;
  off.attached = 0;
  LoggerSetCrcFault(off.faults, 40, 9);
  const uint8_t third[8] = {0x21, 7, 7, 7, 7, 7, 7, 0x11};
  TrayAdd(state, third, 1797300000)->temperature =
      TemperatureModel{TEMPERATURE_CONSTANT, -3.5, 0, 0};
  TrayInsert(state, 2);
  return state;
}

TEST(BenchText, RoundTripKeepsEveryField) {
  const std::string text = Format(RichState());
  ASSERT_FALSE(text.empty());
  static BenchState parsed;
  char error[256] = "";
  ASSERT_TRUE(ParseBenchText(text.data(), text.size(), parsed, error, sizeof error)) << error;
  EXPECT_EQ(Format(parsed), text);
  ASSERT_EQ(parsed.loggerCount, 3);
  EXPECT_EQ(parsed.reader, 2);
  for (uint8_t i = 0; i < 3; ++i) {
    EXPECT_EQ(0, std::memcmp(parsed.loggers[i].memory, RichState().loggers[i].memory,
                             LOGGER_MEMORY_SIZE));
    EXPECT_EQ(0, std::memcmp(parsed.loggers[i].identity, RichState().loggers[i].identity, 8));
  }
  EXPECT_EQ(parsed.loggers[1].attached, 0);
  EXPECT_EQ(LoggerCrcFault(parsed.loggers[1].faults, 40)->count, 9u);
  EXPECT_EQ(LoggerCrcFault(parsed.loggers[2].faults, 40), nullptr);
  EXPECT_NE(text.find("\nm 0200: "), std::string::npos);  // memory readable as hex lines
  EXPECT_NE(text.find("\nfault crc 130 2\n"), std::string::npos);
  EXPECT_NE(text.find("\nfault crc 17 1\n"), std::string::npos);
  EXPECT_NE(text.find("\nlogger 3\nplace reader\nidentity 2107070707070711\n"), std::string::npos);
}

// A tray with its reader empty, and a tray with no logger at all, are benches too.
TEST(BenchText, AnEmptyReaderAndAnEmptyTrayRoundTrip) {
  static BenchState state;
  state = RichState();
  for (uint8_t count : {uint8_t{3}, uint8_t{0}}) {
    TrayTakeOut(state);
    state.loggerCount = count;
    const std::string text = Format(state);
    static BenchState parsed;
    char error[256] = "";
    ASSERT_TRUE(ParseBenchText(text.data(), text.size(), parsed, error, sizeof error)) << error;
    EXPECT_EQ(parsed.loggerCount, count);
    EXPECT_EQ(ReaderLogger(parsed), nullptr);
    EXPECT_EQ(Format(parsed), text);
  }
}

// The fullest bench there is fits the text form: every logger of a full tray with every CRC
// fault, the longest numbers and the longest slot texts.
TEST(BenchText, AFullTrayFitsItsTextForm) {
  static BenchState state;
  BenchInit(state, ANCHOR_MAX, 1797500000);
  for (SlotSetting& slot : state.slots) {
    slot.kind = SLOT_ID;
    std::memset(slot.text, 'W', SLOT_TEXT_MAX);
  }
  for (uint64_t& value : state.stats.value)
    value = UINT64_MAX;
  state.loggerCount = 0;
  for (uint8_t i = 0; i < TRAY_MAX; ++i) {
    const uint8_t identity[8] = {0x21, i, 0, 0, 0, 0, 0, 0};
    Logger& logger = *TrayAdd(state, identity, 1797500000);
    logger.temperature =
        TemperatureModel{TEMPERATURE_WAVE, -39.123456789012345, 99.98765432109876, UINT32_MAX};
    logger.nextSampleIn = NEXT_SAMPLE_MAX;
    logger.faults = LoggerFaults{{}, UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};
    for (uint16_t page = 0; page < CRC_FAULT_PAGES; ++page)
      LoggerSetCrcFault(logger.faults, static_cast<uint16_t>(LOGGER_PAGE_COUNT - 1 - page),
                        UINT32_MAX);
  }
  const std::string text = Format(state);
  ASSERT_FALSE(text.empty());
  static BenchState parsed;
  char error[256] = "";
  EXPECT_TRUE(ParseBenchText(text.data(), text.size(), parsed, error, sizeof error)) << error;
  EXPECT_EQ(parsed.loggerCount, TRAY_MAX);
}

// A bench as strandsim wrote it before it held a tray: its one logger is the tray's only one,
// in the reader, with everything it had; written again, it is the current version.
TEST(BenchText, AVersion1BenchLoadsAsATrayOfItsOneLogger) {
  const std::string old = testsupport::ReadFile(BENCH_VERSION_1_FIXTURE);
  ASSERT_EQ(old.rfind("strandsim-bench 1\n", 0), 0u);
  static BenchState parsed;
  char error[256] = "";
  ASSERT_TRUE(ParseBenchText(old.data(), old.size(), parsed, error, sizeof error)) << error;
  ASSERT_EQ(parsed.loggerCount, 1);
  ASSERT_EQ(ReaderLogger(parsed), &parsed.loggers[0]);
  Logger& logger = parsed.loggers[0];
  EXPECT_EQ(0, std::memcmp(logger.identity, DEFAULT_IDENTITY, 8));
  EXPECT_EQ(LoggerCounter(logger, REG_MISSION_SAMPLES), 433u);
  EXPECT_EQ(LoggerCrcFault(logger.faults, 130)->count, 2u);
  EXPECT_EQ(parsed.timing, TIMING_INSTANT);
  EXPECT_STREQ(parsed.slots[2].text, "FOREIGN driver");
  // Written again, it holds every line of the old text but the version line.
  const std::string now = Format(parsed);
  EXPECT_EQ(now.rfind("strandsim-bench 2\n", 0), 0u);
  for (size_t at = old.find('\n') + 1; at < old.size(); at = old.find('\n', at) + 1) {
    const std::string line = old.substr(at, old.find('\n', at) + 1 - at);
    EXPECT_NE(now.find("\n" + line), std::string::npos) << line;
  }
  static BenchState again;
  ASSERT_TRUE(ParseBenchText(now.data(), now.size(), again, error, sizeof error)) << error;
  EXPECT_EQ(0, std::memcmp(again.loggers[0].memory, logger.memory, LOGGER_MEMORY_SIZE));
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
  const Case cases[] = {
      {"", "empty"},
      {"hello\n", "not a bench file"},
      {Replace(good, "strandsim-bench 2", "strandsim-bench 3"), "version 3"},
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
      {Replace(good, "strandsim-bench 2", "strandsim-bench 99999999999999999999"),
       "bench version 99999999999999999999, this strandsim reads versions 1 to 2"},
      {Replace(good, "anchor 1797600000", "anchor -9223372036854775807"), "line 2 (anchor)"},
      {Replace(good, "anchor 1797600000", "anchor 253402300800"), "line 2 (anchor)"},
      {Replace(good, "next-sample 599", "next-sample 3932101"), "(next-sample)"},
      {Replace(good, "temperature wave 20.25 7.5", "temperature wave 87.75 7.5"), "(temperature)"},
      {Replace(good, "temperature wave 20.25 7.5", "temperature wave 20.25 100.5"),
       "(temperature)"},
      {Replace(good, "fault crc 130 2", "fault crc 192 2"), "(fault)"},
      {Replace(good, "slot 62 id FOREIGN driver 1.0", "slot 62 id FOREIGN\tdriver"), "(slot)"},
      // The tray: sections in order, one reader, no identity twice, no logger line outside.
      {Replace(good, "logger 2\n", "logger 3\n"), "(logger) is damaged"},
      {Replace(good, "logger 2\n", "logger 17\n"), "(logger) is damaged"},
      {Replace(good, "place tray", "place reader"), "puts a second logger in the reader"},
      {Replace(good, "place tray", "place bench"), "(place) is damaged"},
      {Replace(good, "identity 2101020304050677", "identity 2107070707070711"),
       "loggers 2 and 3 have the same identity"},
      {Replace(good, "timing instant\n", "timing instant\nclock run\n"),
       "(clock) comes before the first \"logger\" line"},
      {Replace(good, "timing instant\n", "timing instant\nfault nocopy 1\n"),
       "(fault) comes before the first \"logger\" line"},
      {Replace(Replace(good, "strandsim-bench 2", "strandsim-bench 1"), "logger 1\n", ""),
       "unknown key \"place\""},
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
    const bool optional = line.rfind("fault crc ", 0) == 0;
    EXPECT_EQ(ParseBenchText(without.data(), without.size(), parsed, error, sizeof error), optional)
        << error;
    if (optional) {
      const uint16_t page = static_cast<uint16_t>(std::stoi(line.substr(10)));
      for (Logger& logger : parsed.loggers)
        EXPECT_EQ(LoggerCrcFault(logger.faults, page), nullptr);
    } else if (line == "logger 1\n") {
      EXPECT_NE(std::strstr(error, "comes before the first \"logger\" line"), nullptr) << error;
    } else if (line.rfind("logger ", 0) == 0) {  // the next logger's lines repeat this one's
      EXPECT_NE(std::strstr(error, "repeats"), nullptr) << error;
    } else {
      EXPECT_TRUE(std::strstr(error, " has no \"") != nullptr ||
                  std::strstr(error, "is missing") != nullptr)
          << error;
    }
    const std::string twice = good.substr(0, next) + line + good.substr(next);
    EXPECT_FALSE(ParseBenchText(twice.data(), twice.size(), parsed, error, sizeof error));
    EXPECT_NE(std::strstr(error, "repeats"), nullptr) << error;
    at = next;
    ++lines;
  }
  EXPECT_GT(lines, 3 * 400);
}

TEST(BenchText, MissingAndRepeatedLinesAreNamed) {
  const std::string good = Format(RichState());
  const std::string anchorLine = "anchor 1797600000\n";
  const size_t registersAt = good.find("m 0200:");
  const std::string registers =
      good.substr(registersAt, good.find('\n', registersAt) + 1 - registersAt);
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {Replace(good, anchorLine, ""), "the bench file has no \"anchor\" line"},
      {Replace(good, "fault noclear 4\n", ""), "logger 1 has no \"fault noclear\" line"},
      {Replace(good, "logger 2\nplace tray\n", "logger 2\n"), "logger 2 has no \"place\" line"},
      {Replace(good, "slot 64 empty\n", ""), "the bench file has no \"slot 64\" line"},
      {Replace(good, "stat wire_us 123456789012\n", ""),
       "the bench file has no \"stat wire_us\" line"},
      {Replace(good, "logger 2\n", registers + "logger 2\n"), "repeats \"m 0200\""},
      {Replace(good, "logger 2\n", "fault crc 17 5\nlogger 2\n"), "repeats \"fault crc 17\""},
      {Replace(good, "end\n", "clock run\nend\n"), "repeats \"clock\""},
      {Replace(good, "logger 2\n", "logger 1\nlogger 2\n"), "repeats \"logger 1\""},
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
  EXPECT_STREQ(error, "logger 1 memory line 0A30 is missing");
}

}  // namespace
}  // namespace sim
