// watch --notify as a quality person relies on it: the notice program hears of a download with
// excursions or an incomplete log, reading the archived JSON with the record added and the events
// in VANDESK_EVENT; one that fails, leaves its input unread or has gone missing costs one line
// while every logger is still downloaded and archived; a program that cannot be one is refused
// before anything.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vandesk/command/tests/desk_fixture.h"
#include "vandesk/command/tests/desk_process.h"

namespace {

class NoticeWatch : public DeskFixture {
 protected:
  std::vector<std::string> Env() const { return {"STRAND_BENCH=" + bench.bench()}; }

  // A notice program of the test's own (a shell script); its path.
  std::string Program(const std::string& name, const std::string& body) const {
    const std::string path = WriteText(name, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0700);
    return path;
  }

  std::string AddLogger(const std::string& kind) const {
    const ProgramRun run = bench.Sim({"logger", "add", "--demo", kind});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out.substr(0, run.out.find('\n'));
  }
};

TEST_F(NoticeWatch, TheProgramReadsTheArchivedJsonWithTheRecordAndItsEvents) {
  const std::string got = bench.dir() + "/got";
  const std::string program =
      Program("notice", "cat > " + got + ".json\nprintf '%s|%s' \"$#\" \"$VANDESK_EVENT\" > " +
                            got + ".env\n");
  const ProgramRun run = Desk({"watch", ArchivePath(), "--once", "--notify", program});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(OneLine(run.out)) << run.out;
  // The sample logger's log holds the last 2048 of its samples, and its clock is off the PC's.
  EXPECT_EQ(ReadFile(got + ".env"), "0|incomplete,clock-offset");

  const std::string text = ReadFile(got + ".json");
  ASSERT_TRUE(OneLine(text)) << "one object on one line";
  nlohmann::json notice = nlohmann::json::parse(text, nullptr, false);
  ASSERT_TRUE(notice.is_object()) << text.substr(0, 200);
  const nlohmann::json record = notice["record"];
  EXPECT_EQ(record["archive"], ArchivePath());
  EXPECT_EQ(record["id"], 1);
  EXPECT_EQ(record["serial"], SAMPLE_SERIAL);
  EXPECT_EQ(record["verdict"], "incomplete");
  EXPECT_EQ(record["verdictText"].get<std::string>().rfind("incomplete: the log holds 2048 ", 0),
            0u)
      << record;
  EXPECT_EQ(record["references"], nlohmann::json::object());
  EXPECT_EQ(record["events"], nlohmann::json::array({"incomplete", "clock-offset"}));
  // Everything else is the archived JSON as it is.
  notice.erase("record");
  const std::vector<std::string> documents = ArchiveFiles(".json");
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(notice, nlohmann::json::parse(ReadFile(ArchivePath() + "/" + documents[0])));
}

TEST_F(NoticeWatch, AFailingProgramCostsOneLineAndTheNextLoggerIsDownloaded) {
  const std::string other = AddLogger("excursions");
  const struct {
    const char* what;
    std::string program;
    std::string why;  // after the program's path, for each of the two loggers
  } cases[] = {
      {"a failing status", Program("fails", "cat >/dev/null\nexit 3\n"), ": exit status 3"},
      {"input left unread", Program("deaf", "exit 0\n"), ": closed its input after "},
      // It takes the first notice and is gone for the second.
      {"gone missing", Program("once", "rm \"$0\"\ncat >/dev/null\n"),
       ": No such file or directory"},
  };
  int round = 0;
  for (const auto& c : cases) {
    const std::string folder = ArchivePath() + std::to_string(++round);
    DeskProcess desk({VANDESK, "watch", folder, "--notify", c.program}, Env());
    ASSERT_TRUE(desk.WaitForLines(1, 60)) << c.what << ": " << desk.Err();
    Sim({"remove"});
    Sim({"insert", other});
    ASSERT_TRUE(desk.WaitForLines(2, 60)) << c.what << ": " << desk.Err();
    // The notice follows the line: its failure is awaited before the desk is stopped.
    ASSERT_TRUE(desk.WaitFor("notice for record 2 (", 60, true)) << c.what << ": " << desk.Err();
    desk.Signal(SIGTERM);
    EXPECT_EQ(desk.Finish(), 143) << desk.Err();
    Sim({"remove"});
    Sim({"insert", SAMPLE_SERIAL});

    const std::string prefix = "vandesk: notice for record ";
    std::size_t failures = 0;
    for (std::size_t at = desk.Err().find(prefix); at != std::string::npos;
         at = desk.Err().find(prefix, at + 1)) {
      ++failures;
      const std::string line = desk.Err().substr(at, desk.Err().find('\n', at) - at);
      EXPECT_NE(line.find(") not given: " + c.program + c.why), std::string::npos)
          << c.what << ": " << line;
    }
    EXPECT_EQ(failures, c.why == ": No such file or directory" ? 1u : 2u)
        << c.what << ": " << desk.Err();
    EXPECT_NE(desk.Out().find("\n" + other + "  "), std::string::npos) << desk.Out();
    // Each failure is in the trail as well.
    const std::string trail = Desk({"audit", folder}).out;
    std::size_t rows = 0;
    for (std::size_t at = trail.find("notice failed"); at != std::string::npos;
         at = trail.find("notice failed", at + 1)) {
      ++rows;
    }
    EXPECT_EQ(rows, failures) << c.what << ": " << trail;
    const ProgramRun verify = Desk({"verify", folder});
    EXPECT_EQ(verify.exitCode, 0) << c.what << ": " << verify.out << verify.err;
    EXPECT_EQ(ListedNames(Desk({"list", folder, "--csv"}).out).size(), 2u) << c.what;
  }
}

TEST_F(NoticeWatch, RefusesAProgramThatCannotBeOne) {
  const std::string plain = WriteText("plain", "#!/bin/sh\nexit 0\n");
  const struct {
    std::string program;
    std::string why;
  } cases[] = {
      {bench.dir() + "/missing", ": No such file or directory"},
      {bench.dir(), ": is not an executable file"},
      {plain, ": is not an executable file"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = DeskRefuses({"watch", ArchivePath(), "--once", "--notify", c.program});
    EXPECT_EQ(run.err, "vandesk watch: --notify " + c.program + c.why + "\n");
    EXPECT_FALSE(std::filesystem::exists(ArchivePath())) << c.program;
  }
}

}  // namespace
