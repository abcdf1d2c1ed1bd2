// The re-arm against vanstart's own mission start: with the same answers the logger's whole
// memory ends the same, apart from the clock that each start sets from the PC; a logger that is
// no longer the one expected is left as it is.
#include "vandesk/desk/logger_rearm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/peek_bytes.h"
#include "vandesk/desk/tests/desk_bench.h"

namespace {

const std::string VANSTART = VANSTART_PATH;

constexpr int MEMORY_SIZE = 0x1800;
constexpr std::size_t CLOCK_FIRST = 0x200;
constexpr std::size_t CLOCK_LAST = 0x206;
constexpr std::size_t STAMP_FIRST = 0x215;  // the mission's time stamp, taken from the clock
constexpr std::size_t STAMP_LAST = 0x219;

// One answer typed as the dialogue takes it: Enter unless the entry fills its field.
std::string Entry(int32_t value, std::size_t maxChars) {
  std::string keys = std::to_string(value);
  if (keys.size() < maxChars) keys += "\n";
  return keys;
}

std::string DialogueKeys(const MissionProfile& a) {
  return "0" + Entry(a.startDelay, 5) + Entry(a.sampleRate, 3) +
         (a.rollOverEnabled != 0 ? "0" : "1") + Entry(a.highThreshold, 3) +
         Entry(a.lowThreshold, 3);
}

class LoggerRearmTest : public DeskBench {
 protected:
  std::vector<int> Memory() {
    const ProgramRun run = bench.Sim({"peek", "0", std::to_string(MEMORY_SIZE)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return testsupport::PeekBytes(run.out);
  }
  void Reload() {
    sim::SimCloseBench();
    std::string why;
    ASSERT_TRUE(LoadSampleBench(bench, why)) << why;
    Open();
  }
};

TEST_F(LoggerRearmTest, WritesTheLoggerAsVanstartDoesWithTheSameAnswers) {
  const MissionProfile cases[] = {
      {0, 0, 10, 1, 25, 5},
      {1, 90, 1, 0, 100, 32},
      {0, 65535, 255, 0, -40, 85},
      {1, 5, 15, 1, 185, -40},
  };
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  for (const MissionProfile& answers : cases) {
    const std::string what = DialogueKeys(answers);
    Reload();
    const ProgramRun run = bench.Run(
        VANSTART,
        answers.fahrenheit != 0 ? std::vector<std::string>{"/F"} : std::vector<std::string>{},
        DialogueKeys(answers));
    ASSERT_EQ(run.exitCode, 0) << what << run.out;
    const std::vector<int> started = Memory();

    Reload();
    RunnerProgress seen{};
    bool began = false;
    ASSERT_EQ(RearmLogger(answers, SAMPLE_SERIAL, sink, seen, began), REARM_DONE) << what;
    EXPECT_TRUE(began);
    const std::vector<int> rearmed = Memory();

    ASSERT_EQ(started.size(), static_cast<std::size_t>(MEMORY_SIZE));
    ASSERT_EQ(rearmed.size(), started.size());
    EXPECT_EQ(rearmed[0x20D], answers.sampleRate) << what;  // the mission was started
    // The time stamp follows the clock: it is compared when both starts fell in one minute.
    const bool sameMinute =
        std::equal(started.begin() + CLOCK_FIRST + 1, started.begin() + CLOCK_LAST + 1,
                   rearmed.begin() + CLOCK_FIRST + 1);
    for (std::size_t address = 0; address < started.size(); ++address) {
      if (address >= CLOCK_FIRST && address <= CLOCK_LAST) continue;
      if (!sameMinute && address >= STAMP_FIRST && address <= STAMP_LAST) continue;
      EXPECT_EQ(rearmed[address], started[address]) << what << " at " << std::hex << address;
    }
  }
  std::fclose(sink);
}

TEST_F(LoggerRearmTest, ALoggerThatIsNotTheOneExpectedIsNotWritten) {
  const std::vector<int> before = Memory();
  RunnerProgress seen{};
  bool began = true;
  const MissionProfile answers{0, 0, 10, 1, 25, 5};
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(RearmLogger(answers, "0123456789ABCD21", sink, seen, began), REARM_OTHER_LOGGER);
  std::fclose(sink);
  EXPECT_FALSE(began);
  EXPECT_EQ(Memory(), before);
}

}  // namespace
