// The download in process against vanfetch's own: the same report to the byte in either unit,
// with and without the dump; a logger that does not answer stops the script at the deadline.
#include "vandesk/desk/logger_download.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vandesk/desk/bus_presence.h"
#include "vandesk/desk/desk_stop.h"
#include "vandesk/desk/tests/desk_bench.h"

namespace {

const std::string VANFETCH = VANFETCH_PATH;

class LoggerDownloadTest : public DeskBench {};

TEST_F(LoggerDownloadTest, WritesWhatVanfetchWritesIntoItsFile) {
  struct Case {
    int16_t fahrenheit, debugDump;
    std::vector<std::string> options;
  };
  const Case cases[] = {{0, 0, {}}, {1, 0, {"/F"}}, {0, 1, {"/D"}}, {1, 1, {"/F", "/D"}}};
  // Every vanfetch run first: once this process has searched the bench, the bench is its own.
  std::vector<std::string> fetched;
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back("mission.txt");
    const ProgramRun run = bench.Run(VANFETCH, args);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    fetched.push_back(ReadFile(bench.dir() + "/mission.txt"));
    ASSERT_FALSE(fetched.back().empty());
  }
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  RunnerProgress seen{};
  for (std::size_t i = 0; i < fetched.size(); ++i) {
    const Case& c = cases[i];
    LoggerDownload download;
    ASSERT_EQ(DownloadLogger(c.fahrenheit, c.debugDump, sink, seen, download), DOWNLOAD_DONE);
    EXPECT_EQ(MaskPcTime(download.report), MaskPcTime(fetched[i]))
        << "fahrenheit " << c.fahrenheit << " dump " << c.debugDump;
    EXPECT_STREQ(download.serial, SAMPLE_SERIAL);
  }
  std::fclose(sink);
}

// The wait clock runs while the runner repeats a row for want of the logger.
void StartClockWhileWaiting(const RunnerProgress& progress, void*) {
  if (progress.waiting != WAIT_NONE) StartWaitClock();
}

TEST_F(LoggerDownloadTest, ALoggerThatDoesNotAnswerStopsAtTheDeadline) {
  Sim({"detach"});
  RunnerProgress seen{};
  std::FILE* progress = OpenProgressStream(seen, StartClockWhileWaiting, nullptr);
  ASSERT_NE(progress, nullptr);
  SetWaitLimit(0.2);
  LoggerDownload download;
  EXPECT_EQ(DownloadLogger(0, 0, progress, seen, download), DOWNLOAD_STOPPED);
  EXPECT_EQ(LastStop(), DESK_STOP_TIMEOUT);
  EXPECT_EQ(seen.waiting, WAIT_LOGGER);
  EXPECT_STREQ(seen.row, "Search for Vantor");
  EXPECT_TRUE(download.report.empty());
  SetWaitLimit(0);
  StopWaitClock();
  std::fclose(progress);
}

TEST_F(LoggerDownloadTest, TheBusIsLookedAtThroughTheDeviceSearch) {
  char serial[DESK_SERIAL_SIZE] = "";
  char why[STEP_TEXT_SIZE] = "";
  EXPECT_EQ(LookAtBus(serial, why), PRESENCE_FOUND);
  EXPECT_STREQ(serial, SAMPLE_SERIAL);
  Sim({"detach"});
  EXPECT_EQ(LookAtBus(serial, why), PRESENCE_NONE);
  Sim({"attach"});
  EXPECT_EQ(LookAtBus(serial, why), PRESENCE_FOUND);
}

}  // namespace
