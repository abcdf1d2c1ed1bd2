// Backups as a warehouse keeps them: a folder archive backed up, checked and restored into a new
// and into an empty folder with the same records, digests and files; every refusal one line with
// nothing written; restore-check writing nothing and naming a damaged backup; and a backup or a
// restore killed at random moments leaving no destination or a whole one, the source untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "vandesk/command/tests/desk_fixture.h"
#include "vandesk/command/tests/desk_process.h"
#include "vandesk/command/tests/server_desk_fixture.h"

namespace {

namespace fs = std::filesystem;

class Backup : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    for (int i = 0; i < 2; ++i)
      ASSERT_EQ(Desk({"watch", ArchivePath(), "--once"}).exitCode, 0);
  }

  std::string Folder(const std::string& name) const { return bench.dir() + "/" + name; }

  // Every file beneath `folder` with its size, a hash of its bytes and its time of change: what
  // "untouched" means (short, so that a failure names the file without printing it). With
  // `filesOnly`, the database is left out: the archive's trail may take a row.
  std::map<std::string, std::string> Tree(const std::string& folder, bool filesOnly = false) const {
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file()) continue;
      const std::string name = fs::relative(it->path(), folder).string();
      if (filesOnly && name.rfind("archive.db", 0) == 0) continue;
      const std::string bytes = ReadFile(it->path().string());
      const auto changed = fs::last_write_time(it->path(), error).time_since_epoch().count();
      tree[name] = std::to_string(bytes.size()) + " bytes, hash " +
                   std::to_string(std::hash<std::string>{}(bytes)) + ", changed " +
                   std::to_string(changed);
    }
    return tree;
  }

  // The records as export gives them, every digest included.
  std::string Exported(const std::string& folder) const {
    const ProgramRun run = Desk({"export", folder, "--csv", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }
};

TEST_F(Backup, BacksUpChecksAndRestoresTheSameArchive) {
  // A calibration's certificate is carried like a download's files.
  const std::string certificate = WriteText("cert.txt", "Calibration certificate 2026-117\n");
  ASSERT_EQ(Desk({"logger", "calibration", ArchivePath(), SAMPLE_SERIAL, "--certificate",
                  certificate, "--calibrated", "2026-01-10", "--due", "2027-01-10"})
                .exitCode,
            0);
  // The head as it was kept apart before the backup.
  const std::string head = Desk({"anchor", ArchivePath(), "--print"}).out;
  ASSERT_EQ(head.rfind("vandesk-head position=", 0), 0u) << head;
  const std::string copy = Folder("backup");
  ProgramRun run = Desk({"backup", ArchivePath(), copy});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "backed up " + ArchivePath() + " into " + copy + ": 2 records, 7 files\n");
  EXPECT_EQ(run.err, "");
  const std::string line = head.substr(0, head.size() - 1);
  run = Desk({"restore-check", copy, "--head", line});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(") matches the chain"), std::string::npos) << run.out;
  run = Desk({"restore-check", copy, "--head",
              line.substr(0, line.size() - 1) + (line.back() == '0' ? "1" : "0")});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("no longer matches the chain"), std::string::npos) << run.out;

  const std::map<std::string, std::string> before = Tree(copy);
  run = Desk({"restore-check", copy});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "2 records, 6 files checked\n");
  EXPECT_EQ(Tree(copy), before) << "restore-check wrote to the backup";

  fs::create_directory(Folder("empty"));
  for (const std::string& target : {Folder("restored"), Folder("empty")}) {
    run = Desk({"restore", copy, target});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "restored " + copy + " into " + target + ": 2 records, 7 files\n");
    EXPECT_EQ(Exported(target), Exported(ArchivePath())) << target;
    const ProgramRun show = Desk({"logger", "show", target, SAMPLE_SERIAL});
    EXPECT_NE(show.out.find("calibration: due 2027-01-10"), std::string::npos) << show.out;
    run = Desk({"verify", target});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // A restored archive is an archive like any other: the desk goes on archiving into it.
    EXPECT_EQ(Desk({"watch", target, "--once"}).exitCode, 0) << target;
  }
  EXPECT_EQ(Tree(copy), before) << "restore wrote to the backup";
}

TEST_F(Backup, RefusesWithOneLineAndWritesNothing) {
  const std::string copy = Folder("backup");
  ASSERT_EQ(Desk({"backup", ArchivePath(), copy}).exitCode, 0);
  fs::create_directory(Folder("full"));
  std::ofstream(Folder("full") + "/note.txt") << "kept\n";
  const std::map<std::string, std::string> source = Tree(ArchivePath());
  const std::map<std::string, std::string> backup = Tree(copy);
  const struct {
    std::vector<std::string> args;
    std::string why;  // the start of the line, after "vandesk COMMAND: "
  } cases[] = {
      {{"backup", ArchivePath()}, "an archive and a new folder for its backup"},
      {{"backup", ArchivePath(), copy}, copy + " exists already"},
      {{"backup", ArchivePath(), Folder("no/such/parent")}, "cannot make a folder beside"},
      {{"backup", Folder("none"), Folder("other")}, "cannot open the archive"},
      {{"restore", copy}, "a backup and an empty folder or server archive"},
      {{"restore", copy, Folder("full")}, Folder("full") + " is not empty"},
      {{"restore", copy, ArchivePath()}, ArchivePath() + " is not empty"},
      {{"restore", Folder("full"), Folder("other")}, "no archive in"},
      {{"restore-check"}, "one backup to check"},
      {{"restore-check", Folder("none")}, "cannot open the archive"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = DeskRefuses(c.args);
    const std::string prefix = "vandesk " + c.args[0] + ": ";
    EXPECT_EQ(run.err.rfind(prefix + c.why, 0), 0u) << Words(c.args) << ": " << run.err;
  }
  EXPECT_FALSE(fs::exists(Folder("other")));
  EXPECT_FALSE(fs::exists(Folder("none")));
  EXPECT_EQ(Tree(ArchivePath()), source);
  EXPECT_EQ(Tree(copy), backup);
  // Nothing half-made is left beside the destinations.
  for (const auto& entry : fs::directory_iterator(bench.dir()))
    EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos)
        << entry.path();
}

TEST_F(Backup, RemovesThePartialFoldersOfAKilledRunOnly) {
  // Left by a killed backup to "backup"; one a running backup holds; others not its own.
  const std::vector<std::string> left = {".backup.partial-Ab12Cd", ".restored.partial-x1y2z3"};
  const std::vector<std::string> kept = {".backup.partial-Held01", ".backup.partial-toolong1",
                                         ".other.partial-Ab12Cd"};
  for (const std::vector<std::string>* names : {&left, &kept}) {
    for (const std::string& name : *names) {
      fs::create_directory(Folder(name));
      std::ofstream(Folder(name) + "/archive.db") << "half\n";
    }
  }
  std::ofstream(Folder(".restored.partial-file01")) << "not a folder\n";
  const int held = open(Folder(".backup.partial-Held01").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_EQ(Desk({"backup", ArchivePath(), Folder("backup")}).exitCode, 0);
  ASSERT_EQ(Desk({"restore", Folder("backup"), Folder("restored")}).exitCode, 0);
  close(held);
  for (const std::string& name : left)
    EXPECT_FALSE(fs::exists(Folder(name))) << name;
  for (const std::string& name : kept)
    EXPECT_TRUE(fs::exists(Folder(name))) << name;
  EXPECT_TRUE(fs::is_regular_file(Folder(".restored.partial-file01")));
}

TEST_F(Backup, RestoreCheckNamesADamagedBackup) {
  const std::string copy = Folder("backup");
  ASSERT_EQ(Desk({"backup", ArchivePath(), copy}).exitCode, 0);
  std::string report;
  for (const auto& entry : fs::recursive_directory_iterator(copy))
    if (entry.path().extension() == ".txt") report = entry.path().string();
  ASSERT_FALSE(report.empty());
  std::ofstream(report, std::ios::app) << "one more line\n";
  const ProgramRun run = Desk({"restore-check", copy});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find(fs::relative(report, copy).string()), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "vandesk restore-check: " + copy + ": 1 problem; not a whole backup\n");
}

TEST_F(Backup, KilledAtAnyMomentLeavesNothingOrAWholeCopyAndTheSourceUntouched) {
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(Desk({"watch", ArchivePath(), "--once"}).exitCode, 0);
  // Each backup that ends adds its row to the source's trail; its records and files stay.
  const std::map<std::string, std::string> source = Tree(ArchivePath(), true);
  const std::string records = Exported(ArchivePath());
  const std::string whole = Folder("whole");
  const auto timed = std::chrono::steady_clock::now();
  ASSERT_EQ(Desk({"backup", ArchivePath(), whole}).exitCode, 0);
  const double wholeMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - timed).count();
  std::mt19937 random(20270105);
  std::uniform_real_distribution<double> delayMs(0, wholeMs * 1.2);
  int killed = 0;
  int complete = 0;
  for (int run = 0; run < 40; ++run) {
    const bool restoring = run % 2 == 1;
    const std::string target = Folder("copy" + std::to_string(run));
    DeskProcess desk(
        {VANDESK, restoring ? "restore" : "backup", restoring ? whole : ArchivePath(), target}, {});
    ASSERT_TRUE(desk.Started());
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delayMs(random)));
    desk.Signal(SIGKILL);
    if (desk.Finish() == -1) ++killed;
    if (!fs::exists(target)) continue;
    // There at all: then whole.
    const ProgramRun check = Desk({"restore-check", target});
    EXPECT_EQ(check.exitCode, 0) << "run " << run << ": " << check.out << check.err;
    EXPECT_EQ(Exported(target), Exported(ArchivePath())) << "run " << run;
    ++complete;
  }
  EXPECT_GT(killed, 0);
  EXPECT_EQ(Tree(ArchivePath(), true), source) << "the source's files were written to";
  EXPECT_EQ(Exported(ArchivePath()), records) << "the source's records changed";
  const ProgramRun verify = Desk({"verify", ArchivePath()});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
  RecordProperty("complete", complete);
}

}  // namespace

// A backup restored into an empty server archive: the same records, digests and files, the
// backup only read, the restore in the server's trail, and a second restore refused.
class ServerRestore : public ServerDeskFixture {};

TEST_F(ServerRestore, PutsTheBackupIntoAnEmptyServerArchiveOnce) {
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(Desk({"watch", ArchivePath(), "--once"}).exitCode, 0);
  const std::string copy = bench.dir() + "/backup";
  ASSERT_EQ(Desk({"backup", ArchivePath(), copy}).exitCode, 0);
  const std::string kept = ReadFile(copy + "/archive.db");
  ProgramRun run = Desk({"restore", copy, server.uri});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("restored " + copy + " into ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find(": 2 records, "), std::string::npos) << run.out;
  EXPECT_EQ(Desk({"export", server.uri, "--csv", "-"}).out,
            Desk({"export", copy, "--csv", "-"}).out);
  run = Desk({"verify", server.uri});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string trail = Desk({"audit", server.uri, "--csv", "-"}).out;
  EXPECT_NE(trail.find(",restore,"), std::string::npos) << trail;
  // The server holds records now: a restore goes only into an empty archive.
  run = DeskRefuses({"restore", copy, server.uri});
  EXPECT_NE(run.err.find("holds 2 records already"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(copy + "/archive.db"), kept) << "restore wrote to the backup";
  run = DeskRefuses({"restore", server.uri, server.uri});
  EXPECT_EQ(run.err, "vandesk restore: a backup is a folder archive, not a server's\n");
}
