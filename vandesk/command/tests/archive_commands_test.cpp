// Reading and adding records as a user does: reports imported (and one that is not a report
// refused with nothing changed), list in its forms and filters, show, export, and the
// refusals of each command's bad input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "vandesk/command/tests/desk_fixture.h"

namespace {

class ArchiveCommands : public DeskFixture {
 protected:
  // Two reports vanfetch wrote, one in each unit, imported.
  void ImportTwo() {
    VanfetchReport({});
    std::filesystem::rename(bench.dir() + "/fetched.txt", bench.dir() + "/celsius.txt");
    VanfetchReport({"/F"});
    const ProgramRun run =
        Desk({"import", ArchivePath(), bench.dir() + "/celsius.txt", bench.dir() + "/fetched.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  }

  // The text of `text`'s line that begins with `prefix` replaced by `line`.
  static std::string WithLine(std::string text, const std::string& prefix,
                              const std::string& line) {
    const std::size_t at = text.find("\n" + prefix);
    EXPECT_NE(at, std::string::npos) << prefix;
    if (at == std::string::npos) return text;
    return text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
  }

  static std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
};

TEST_F(ArchiveCommands, ImportsReportsMarkedAsImportedWithTheirDocuments) {
  ImportTwo();
  EXPECT_EQ(ArchiveFiles(".txt").size(), 2u);
  EXPECT_EQ(ArchiveFiles(".pdf").size(), 2u);
  EXPECT_EQ(ArchiveFiles(".json").size(), 2u);
  const ProgramRun show = Desk({"show", ArchivePath(), "2"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("imported:"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("unit:            F"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find(std::string("serial:          ") + SAMPLE_SERIAL), std::string::npos);
  const ProgramRun verify = Desk({"verify", ArchivePath()});
  EXPECT_EQ(verify.exitCode, 0) << verify.err;
  // What was checked, in the words the web view's mission page gives one record.
  EXPECT_EQ(verify.out,
            "2 records, 6 files checked, 0 leftovers removed, 8 positions of the chain\n"
            "Files unchanged since archived\n");
}

TEST_F(ArchiveCommands, AnImportedReportWasDownloadedWhenItsPcTimeSaysNotWhenItsFileWasWritten) {
  VanfetchReport({});
  std::string text = ReadFile(bench.dir() + "/fetched.txt");
  text = WithLine(text, "Current PC Time: ", "Current PC Time: 07/04/2030  12:34:56");
  text = WithLine(text, "Current Real-Time Clock from ",
                  "Current Real-Time Clock from VX7140: 07/04/2030  12:35:06");
  const std::string path = WriteText("copied.txt", text);
  // Copied much later: the file's time is not the download's.
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  const ProgramRun run = Desk({"import", ArchivePath(), path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const ProgramRun show = Desk({"show", ArchivePath(), "1"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  // The PC time as this machine's local time then, with its zone offset then.
  EXPECT_NE(show.out.find("\ndownloaded_at:   2030-07-04 12:34:56 "), std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find("\nlogger_clock:    2030-07-04 12:35:06\n"), std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find("\nclock_offset:    10 s ahead of the PC\n"), std::string::npos)
      << show.out;
  // The exact values as the record keeps them.
  const ProgramRun json = Desk({"show", ArchivePath(), "1", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  ASSERT_TRUE(OneLine(json.out)) << json.out;
  EXPECT_NE(json.out.find("\"logger_clock\":\"2030-07-04T12:35:06\""), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"clock_offset\":10,"), std::string::npos) << json.out;
  const std::vector<std::string> reports = ArchiveFiles(".txt");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("_20300704T123456"), std::string::npos) << reports[0];
}

TEST_F(ArchiveCommands, AReportPipedInAsDashIsImportedAsANamedOneIs) {
  VanfetchReport({});
  const ProgramRun run =
      bench.Run(VANDESK, {"import", ArchivePath(), "-"}, ReadFile(bench.dir() + "/fetched.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  EXPECT_EQ(ArchiveFiles(".txt").size(), 1u);
  const ProgramRun notReport = bench.Run(VANDESK, {"import", ArchivePath(), "-"}, "no report\n");
  EXPECT_EQ(notReport.exitCode, 1);
  EXPECT_TRUE(OneLine(notReport.err)) << notReport.err;
}

// A report in the archive already is refused by its SHA-256, naming its record; the same
// mission in another report (downloaded again later, its PC time another) is archived and said
// to be the same mission, on its line and in its record.
TEST_F(ArchiveCommands, AReportArchivedAlreadyIsRefusedAndTheSameMissionIsNamed) {
  VanfetchReport({});
  const std::string first = bench.dir() + "/fetched.txt";
  ASSERT_EQ(Desk({"import", ArchivePath(), first}).exitCode, 0);
  const ProgramRun again = Desk({"import", ArchivePath(), first});
  EXPECT_EQ(again.exitCode, 1);
  ASSERT_TRUE(OneLine(again.err)) << again.err;
  EXPECT_NE(again.err.find("record 1"), std::string::npos) << again.err;
  EXPECT_EQ(ArchiveFiles(".txt").size(), 1u);

  const std::string later = WriteText(
      "later.txt",
      WithLine(ReadFile(first), "Current PC Time: ", "Current PC Time: 07/04/2030  12:34:56"));
  const ProgramRun same = Desk({"import", ArchivePath(), later});
  ASSERT_EQ(same.exitCode, 0) << same.err;
  const std::size_t fact = same.out.find("  same mission as record 1  ");
  EXPECT_NE(fact, std::string::npos) << same.out;
  EXPECT_LT(same.out.find("excursion"), fact) << same.out;
  const ProgramRun show = Desk({"show", ArchivePath(), "2"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("same mission as record 1"), std::string::npos) << show.out;
  const ProgramRun showFirst = Desk({"show", ArchivePath(), "1"});
  EXPECT_EQ(showFirst.out.find("same mission"), std::string::npos) << showFirst.out;
}

// The reading commands run as a user who can read the archive but not write it: an
// unprivileged user where the tests run as root (through setpriv), the tests' own user
// otherwise. Its files and folders are made read-only, the database closed cleanly (no -wal,
// no -shm), and a leftover of a writer that is gone lies in it.
TEST_F(ArchiveCommands, AnArchiveThatCannotBeWrittenIsReadAndVerifiedAsItIs) {
  VanfetchReport({});
  ASSERT_EQ(Desk({"import", ArchivePath(), bench.dir() + "/fetched.txt"}).exitCode, 0);
  const std::string leftover = WriteText("archive/.vandesk-tmp-999999998-aa.txt", "half");
  namespace fs = std::filesystem;
  ASSERT_FALSE(fs::exists(ArchivePath() + "/archive.db-wal"));
  std::vector<std::string> runner;
  if (geteuid() == 0) {
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to run as another user";
    runner = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const std::string database = ReadFile(ArchivePath() + "/archive.db");
  // The bench's folder is the test's own (0700): the other user may pass through it.
  fs::permissions(bench.dir(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (const auto& entry : fs::recursive_directory_iterator(ArchivePath())) {
    fs::permissions(entry.path(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  fs::permissions(ArchivePath(),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const auto run = [&](std::vector<std::string> args, const std::vector<std::string>& before = {}) {
    std::vector<std::string> argv = before;
    argv.insert(argv.end(), runner.begin(), runner.end());
    argv.push_back(VANDESK);
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::RunCommand(argv);
  };
  const ProgramRun list = run({"list", ArchivePath()});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(Lines(list.out), 2u) << list.out;
  const ProgramRun show = run({"show", ArchivePath(), "1"});
  EXPECT_EQ(show.exitCode, 0) << show.err;
  const ProgramRun exported = run({"export", ArchivePath(), "--csv", "-"});
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  // verify checks and removes nothing: the leftover is named, and left.
  const ProgramRun verify = run({"verify", ArchivePath()});
  EXPECT_EQ(verify.exitCode, 1) << verify.err;
  EXPECT_NE(verify.out.find("1 records, 3 files checked, 0 leftovers removed"), std::string::npos)
      << verify.out;
  EXPECT_NE(verify.out.find(".vandesk-tmp-999999998-aa.txt was left by an interrupted download"),
            std::string::npos)
      << verify.out;
  EXPECT_TRUE(fs::exists(leftover));
  // serve starts, and ends at its signal.
  const ProgramRun serve =
      run({"serve", ArchivePath(), "--listen", "127.0.0.1:0"}, {"/usr/bin/timeout", "5"});
  EXPECT_NE(serve.out.find("http://127.0.0.1:"), std::string::npos) << serve.out << serve.err;
  EXPECT_EQ(serve.err.find("schema"), std::string::npos) << serve.err;
  EXPECT_EQ(ReadFile(ArchivePath() + "/archive.db"), database);
  EXPECT_FALSE(fs::exists(ArchivePath() + "/archive.db-wal"));
  for (const auto& entry : fs::recursive_directory_iterator(ArchivePath())) {
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  }
  fs::permissions(ArchivePath(), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ArchiveCommands, AnImportThatCannotReadOneReportArchivesNone) {
  VanfetchReport({});
  const std::string notReport = WriteText("notes.txt", "Mission State\nnothing here\n");
  const ProgramRun run = Desk({"import", ArchivePath(), bench.dir() + "/fetched.txt", notReport});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(OneLine(run.err)) << run.err;
  EXPECT_NE(run.err.find("notes.txt"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line "), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(ArchivePath()));
}

TEST_F(ArchiveCommands, ListsInEachFormAndFilter) {
  ImportTwo();
  const ProgramRun tabbed = Desk({"list", ArchivePath()});
  ASSERT_EQ(tabbed.exitCode, 0) << tabbed.err;
  ASSERT_EQ(Lines(tabbed.out), 3u) << tabbed.out;
  EXPECT_EQ(tabbed.out.rfind("ID\tDOWNLOADED\tSERIAL\t", 0), 0u) << tabbed.out;
  EXPECT_NE(tabbed.out.find("\n2\t"), std::string::npos);  // newest first
  EXPECT_LT(tabbed.out.find("\n2\t"), tabbed.out.find("\n1\t"));

  const ProgramRun csv = Desk({"list", ArchivePath(), "--csv"});
  EXPECT_EQ(Lines(csv.out), 3u) << csv.out;
  EXPECT_EQ(csv.out.rfind("id,name,serial,", 0), 0u) << csv.out;
  const ProgramRun json = Desk({"list", ArchivePath(), "--json"});
  EXPECT_EQ(json.out.rfind("[\n  {\"id\":2,", 0), 0u) << json.out;
  EXPECT_EQ(json.out.substr(json.out.size() - 3), "\n]\n");

  struct Filter {
    std::vector<std::string> args;
    std::size_t records;
  };
  const Filter filters[] = {
      {{"--serial", "5e0000000a1b2c21"}, 2},
      {{"--serial", "0000000000000021"}, 0},
      {{"--since", "2100-01-01"}, 0},
      {{"--until", "1999-12-31"}, 0},
      {{"--since", "2000-01-01", "--until", "2099-12-31T23:59:59"}, 2},
      {{"--excursions"}, 2},
  };
  for (const Filter& filter : filters) {
    std::vector<std::string> args = {"list", ArchivePath(), "--csv"};
    args.insert(args.end(), filter.args.begin(), filter.args.end());
    const ProgramRun run = Desk(args);
    EXPECT_EQ(run.exitCode, 0) << filter.args[0] << run.err;
    EXPECT_EQ(Lines(run.out), filter.records + 1) << filter.args[0] << "\n" << run.out;
  }
}

TEST_F(ArchiveCommands, ListsAnAlignedTableOnATerminal) {
  ImportTwo();
  testsupport::Child child;
  child.argv = {VANDESK, "list", ArchivePath()};
  child.terminal = testsupport::Terminal::kKeyboardAndScreen;
  const testsupport::Outcome run = testsupport::RunChild(child);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream text(run.out);
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(run.out.find('\t'), std::string::npos);
  // Every column begins where its header does.
  for (const char* header : {"SERIAL", "SAMPLES", "REPORT"}) {
    const std::size_t at = lines[0].find(header);
    ASSERT_NE(at, std::string::npos) << header;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      EXPECT_NE(lines[i][at], ' ') << header << " in " << lines[i];
      EXPECT_EQ(lines[i][at - 1], ' ') << header << " in " << lines[i];
    }
  }
}

TEST_F(ArchiveCommands, AnswersHelpAndVersion) {
  const ProgramRun help = Desk({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: vandesk COMMAND"), std::string::npos) << help.out;
  for (const char* command : {"watch", "list", "show", "verify", "export", "import"})
    EXPECT_NE(help.out.find(std::string("  ") + command + " ARCHIVE"), std::string::npos);
  EXPECT_EQ(Desk({"list", ArchivePath(), "--help"}).out, help.out);
  EXPECT_EQ(Desk({"serve", ArchivePath(), "--help"}).out, help.out);
  const ProgramRun version = Desk({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "vandesk 1.03\n");
  EXPECT_FALSE(std::filesystem::exists(ArchivePath()));
}

TEST_F(ArchiveCommands, ExportsOneRowPerMissionToAFileOrStandardOutput) {
  ImportTwo();
  const ProgramRun out = Desk({"export", ArchivePath(), "--csv", "-"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(Lines(out.out), 3u);
  EXPECT_NE(out.out.find("\n1,"), std::string::npos);
  EXPECT_LT(out.out.find("\n1,"), out.out.find("\n2,"));  // oldest first
  const std::string file = bench.dir() + "/missions.csv";
  const ProgramRun toFile = Desk({"export", ArchivePath(), "--csv=" + file});
  ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(ReadFile(file), out.out);
}

TEST_F(ArchiveCommands, RefuseBadInputWithOneLine) {
  ImportTwo();
  const std::vector<std::vector<std::string>> cases = {
      {"list"},
      {"list", ArchivePath(), "--csv", "--json"},
      {"list", ArchivePath(), "--since", "last week"},
      {"list", ArchivePath(), "--serial", "42"},
      {"list", bench.dir() + "/nowhere"},
      {"show", ArchivePath()},
      {"show", ArchivePath(), "0"},
      {"show", ArchivePath(), "3"},
      {"show", ArchivePath(), "two"},
      {"verify"},
      {"verify", bench.dir() + "/nowhere"},
      {"export", ArchivePath()},
      {"export", ArchivePath(), "--csv", bench.dir() + "/no/such/dir/x.csv"},
      {"import", ArchivePath()},
      {"import", ArchivePath(), bench.dir() + "/missing.txt"},
      {"import", ArchivePath(), "--name", "../x", bench.dir() + "/celsius.txt"},
      {"list", "postgresql://desk@localhost/returns"},
  };
  for (const std::vector<std::string>& args : cases)
    DeskRefuses(args);
  EXPECT_FALSE(std::filesystem::exists(bench.dir() + "/nowhere"));
  EXPECT_EQ(ArchiveFiles(".txt").size(), 2u);
}

}  // namespace

namespace {

std::vector<std::string> CsvLine(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream text(line);
  for (std::string field; std::getline(text, field, ',');)
    fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.push_back("");
  return fields;
}

// A logger never started, downloaded by the desk: its mission has no samples, and no figure
// stands for them in any output.
TEST_F(ArchiveCommands, AMissionWithoutSamplesHasNoFiguresInAnyOutput) {
  const ProgramRun added = bench.Sim({"logger", "add", "--demo", "new"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  Sim({"insert", added.out.substr(0, 16)});
  const ProgramRun watch = Desk({"watch", ArchivePath(), "--once", "--timeout", "30"});
  ASSERT_EQ(watch.exitCode, 0) << watch.err;
  EXPECT_NE(watch.out.find("0 samples  min na  max na  MKT na"), std::string::npos) << watch.out;

  const ProgramRun show = Desk({"show", ArchivePath(), "1"});
  EXPECT_NE(show.out.find("\nminimum:         na\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("\nmean_kinetic:    na\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("\nmission_start:   na\n"), std::string::npos) << show.out;
  const ProgramRun json = Desk({"list", ArchivePath(), "--json"});
  for (const char* figure :
       {"\"minimum\":null", "\"maximum\":null", "\"mean\":null", "\"mean_kinetic\":null"}) {
    EXPECT_NE(json.out.find(figure), std::string::npos) << figure << " in " << json.out;
  }
  const ProgramRun list = Desk({"list", ArchivePath(), "--csv"});
  const ProgramRun exported = Desk({"export", ArchivePath(), "--csv", "-"});
  EXPECT_EQ(exported.out, list.out);  // one record: the same rows either way
  std::stringstream lines(list.out);
  std::string header;
  std::string row;
  std::getline(lines, header);
  std::getline(lines, row);
  const std::vector<std::string> names = CsvLine(header);
  const std::vector<std::string> values = CsvLine(row);
  ASSERT_EQ(values.size(), names.size()) << row;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool figure = names[i] == "minimum" || names[i] == "maximum" || names[i] == "mean" ||
                        names[i] == "mean_kinetic";
    if (figure) {
      EXPECT_EQ(values[i], "") << names[i];
    }
  }
}

}  // namespace
