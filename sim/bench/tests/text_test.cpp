// The bench's text form: a full record survives the round trip, and a damaged or foreign text
// is refused with a line that says why.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sim/bench/text.h"

namespace sim {
namespace {

std::string Format(const BenchState& state) {
  static char text[BENCH_TEXT_MAX];
  const size_t length = FormatBenchText(state, text, sizeof text);
  return std::string(text, length);
}

const BenchState& RichState() {
  static BenchState state;
  BenchInit(state, 1797600000, 1797500000);
  for (uint32_t i = 0; i < LOGGER_MEMORY_SIZE; ++i)
    state.logger.memory[i] = static_cast<uint8_t>(i ^ (i >> 8));
  state.logger.temperature = TemperatureModel{TEMPERATURE_WAVE, 20.25, 7.5, 99};
  state.logger.faults = LoggerFaults{{}, 3, 4, 5, 6};
  LoggerSetCrcFault(state.logger.faults, 130, 2);
  LoggerSetCrcFault(state.logger.faults, 17, 1);
  state.logger.ta1 = 0x0E;
  state.logger.ta2 = 0x02;
  state.logger.es = 0x14;
  state.logger.scratchpad[14] = 0x48;
  state.logger.clockRunning = 0;
  state.logger.nextSampleIn = 599;
  state.logger.highOpen = ALARM_RECORDED;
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
  return state;
}

TEST(BenchText, RoundTripKeepsEveryField) {
  const std::string text = Format(RichState());
  ASSERT_FALSE(text.empty());
  static BenchState parsed;
  char error[256] = "";
  ASSERT_TRUE(ParseBenchText(text.data(), text.size(), parsed, error, sizeof error)) << error;
  EXPECT_EQ(Format(parsed), text);
  EXPECT_EQ(0, std::memcmp(parsed.logger.memory, RichState().logger.memory, LOGGER_MEMORY_SIZE));
  EXPECT_NE(text.find("\nm 0200: "), std::string::npos);  // memory readable as hex lines
  EXPECT_NE(text.find("\nfault crc 130 2\n"), std::string::npos);
  EXPECT_NE(text.find("\nfault crc 17 1\n"), std::string::npos);
}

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
  };
  for (const Case& c : cases) {
    static BenchState parsed;
    char error[256] = "";
    EXPECT_FALSE(ParseBenchText(c.text.data(), c.text.size(), parsed, error, sizeof error))
        << c.reason;
    EXPECT_NE(std::strstr(error, c.reason), nullptr) << error;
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
