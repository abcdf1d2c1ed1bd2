// strandsim's tray as its users run it: loggers added with their demo missions and listed,
// put in the reader and taken out, the commands on "the logger" refused while the reader is
// empty, and a bench that an earlier strandsim wrote taken as a tray of its one logger.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/strandsim/tests/strandsim_fixture.h"
#include "tests/support/files.h"

namespace sim {
namespace {

class Tray : public StrandsimFixture {
 protected:
  Tray() : StrandsimFixture("strandsim-tray-test") {}
};

// Each line of `logger list` begins as given; time goes on between the commands, so the lines of
// missions that change by the minute are compared up to what a few minutes leave as it is.
TEST_F(Tray, AddedLoggersComeBackWithTheirDemoMissions) {
  Ok({"load", "--demo"});
  const std::vector<std::pair<std::string, std::string>> added = {
      {"clean", "9E000000053A6C21 off-bus in-progress 193 samples, one every 15 minutes\n"},
      {"excursions", "9E000000053A6D21 off-bus in-progress 433 samples, one every 10 minutes\n"},
      {"rolled-over", "9E000000053A6E21 off-bus in-progress 216"},
      {"delayed", "9E000000053A6F21 off-bus waiting first sample in "},
      {"new", "9E000000053A7021 off-bus never-started\n"},
  };
  for (const auto& [kind, line] : added)
    EXPECT_EQ(Ok({"logger", "add", "--demo", kind}), line.substr(0, 16) + "\n");
  EXPECT_EQ(Ok({"logger", "add", "--serial", "0102030405060721"}), "0102030405060721\n");
  const std::string list = Ok({"logger", "list"});
  size_t at = list.find('\n') + 1;
  EXPECT_EQ(list.substr(0, at),
            "9E000000053A6B21 on-bus in-progress 433 samples, one every 10 minutes\n");
  for (const auto& [kind, line] : added) {
    EXPECT_EQ(list.compare(at, line.size(), line), 0) << kind << ":\n" << list;
    at = list.find('\n', at) + 1;
  }
  EXPECT_EQ(list.substr(at), "0102030405060721 off-bus never-started\n");
}

TEST_F(Tray, TheReaderHoldsOneLoggerAtATime) {
  Ok({"load", "--demo"});
  const std::string second = Ok({"logger", "add", "--demo", "clean"}).substr(0, 16);
  Ok({"detach"});
  EXPECT_EQ(Ok({"logger", "list"}).substr(0, 26), "9E000000053A6B21 detached ");
  Ok({"insert", second});
  const std::string list = Ok({"logger", "list"});
  EXPECT_NE(list.find("9E000000053A6B21 off-bus "), std::string::npos) << list;
  EXPECT_NE(list.find(second + " on-bus "), std::string::npos) << list;
  // The commands on "the logger" act on the one in the reader.
  EXPECT_NE(Ok({"show"}).find("identity: " + second), std::string::npos);
  Ok({"poke", "0x300", "5A"});
  EXPECT_EQ(Ok({"peek", "0x300", "1"}), "0300: 5A\n");
  Ok({"insert", "9E000000053A6B21"});  // back in the reader, on the bus again
  EXPECT_EQ(Ok({"logger", "list"}).substr(0, 24), "9E000000053A6B21 on-bus ");
  EXPECT_NE(Ok({"peek", "0x300", "1"}), "0300: 5A\n");
  Ok({"remove"});
  EXPECT_EQ(Ok({"logger", "list"}).find("on-bus"), std::string::npos);
  const std::string show = Ok({"show"});
  EXPECT_NE(show.find("tray: 2 loggers, none in the reader (strandsim insert SERIAL"),
            std::string::npos)
      << show;
  EXPECT_EQ(show.find("identity:"), std::string::npos) << show;
  // What belongs to the bench still works with the reader empty.
  Ok({"fault", "short", "2"});
  Ok({"timing", "instant"});
  Ok({"fault", "clear"});
}

TEST_F(Tray, TheLoggersCommandsNameInsertWhileTheReaderIsEmpty) {
  Ok({"load"});
  Ok({"remove"});
  const std::vector<std::vector<std::string>> onTheLogger = {
      {"peek", "0", "1"},
      {"poke", "0", "00"},
      {"clock", "stop"},
      {"advance", "1m"},
      {"serial", "0102030405060721"},
      {"attach"},
      {"detach"},
      {"temperature", "constant", "4"},
      {"fault", "crc", "130"},
      {"fault", "absent", "1"},
      {"remove"},
  };
  for (const std::vector<std::string>& words : onTheLogger) {
    SCOPED_TRACE(words[0]);
    ExpectRefused(words, "no logger in the reader (strandsim insert SERIAL puts one in)");
  }
}

TEST_F(Tray, RefusesWithOneClearLine) {
  Ok({"load"});
  const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
      {{"logger"}, "logger add [--serial HEX16] [--demo KIND] | logger list"},
      {{"logger", "drop"}, "logger add [--serial HEX16] [--demo KIND] | logger list"},
      {{"logger", "list", "all"}, "logger list takes no arguments"},
      {{"logger", "add", "--demo"}, "logger add [--serial HEX16] [--demo KIND]"},
      {{"logger", "add", "--demo", "old"},
       "KIND is clean, excursions, rolled-over, delayed or new"},
      {{"logger", "add", "--serial", "12"}, "HEX16"},
      {{"logger", "add", "--serial", "9E000000053A6B21"},
       "a logger 9E000000053A6B21 is in the tray already"},
      {{"logger", "add", "--demo", "new", "--demo", "clean"}, "logger add [--serial HEX16]"},
      {{"insert"}, "insert SERIAL"},
      {{"insert", "0102030405060721"}, "no logger 0102030405060721 in the tray"},
      {{"remove", "now"}, "remove takes no arguments"},
  };
  for (const auto& [words, says] : refusals) {
    SCOPED_TRACE(words[0]);
    ExpectRefused(words, says);
  }
  // A serial that another logger holds is not given to the one in the reader.
  Ok({"logger", "add", "--serial", "0102030405060721"});
  ExpectRefused({"serial", "0102030405060721"},
                "another logger of the tray has the serial 0102030405060721");
  Ok({"serial", "9E000000053A6B21"});  // its own serial again is no change
  while (Run({"logger", "add"}).exitCode == 0) {
  }
  ExpectRefused({"logger", "add"}, "the tray is full (16 loggers)");
  const std::string list = Ok({"logger", "list"});
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 16);
}

// A bench as an earlier strandsim wrote it: its one logger is the tray's, in the reader; a
// change writes the bench anew with everything it held.
TEST_F(Tray, ABenchOfAnEarlierStrandsimIsATrayOfItsOneLogger) {
  std::filesystem::create_directories(dir.path());
  std::filesystem::copy_file(BENCH_VERSION_1_FIXTURE, dir.Join("state"));
  const std::string before = Ok({"peek", "0", "0x1800"});
  EXPECT_EQ(Ok({"logger", "list"}),
            "9E000000053A6B21 on-bus in-progress 433 samples, one every 10 minutes\n");
  const std::string show = Ok({"show"});
  for (const char* expected : {"tray: 1 logger, this one in the reader:", "clock: ",
                               "faults: crc page 130, 2 times", "slot 62: foreign ID"}) {
    EXPECT_NE(show.find(expected), std::string::npos) << expected << "\n" << show;
  }
  Ok({"logger", "add", "--demo", "clean"});
  EXPECT_EQ(testsupport::ReadFile(dir.Join("state")).rfind("strandsim-bench 2\n", 0), 0u);
  EXPECT_EQ(Ok({"peek", "0", "0x1800"}), before);
}

}  // namespace
}  // namespace sim
