// Products and calibrations as a warehouse keeps them, through the program: a product file
// added in versions and applied on import and watch, calibrations kept with their certificates,
// a logger past its due date named on its line and not re-armed unless allowed, the loggers'
// list with each logger's re-arm reference and device samples, and every bad input refused in one
// line with nothing changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "vandesk/command/tests/desk_fixture.h"
#include "vandesk/command/tests/server_desk_fixture.h"
#include "vandesk/web/archive_source.h"
#include "vandesk/web/html_pages.h"

namespace {

constexpr const char* CHILLED =
    "product = chilled\nhigh = 20\nlow = 2\nallowed-minutes-above = 60\n"
    "allowed-minutes-below = 60\nmkt-window-hours = 24\nmkt-limit = 25\n";

// The sample logger's total sample counter, as its report gives it.
constexpr long DEVICE_SAMPLES = 7342;

// Every step goes through the program's command line, except that the web page test also opens the
// archive with ArchiveSource.
class FleetCommands : public DeskFixture {
 protected:
  // Runs the desk and expects exit status 0. It is an EXPECT, so the test goes on after a failure
  // and the caller still gets the run, with the arguments and the error output in the message.
  ProgramRun Succeeds(const std::vector<std::string>& args) const {
    const ProgramRun run = Desk(args);
    EXPECT_EQ(run.exitCode, 0) << Words(args) << ": " << run.err;
    return run;
  }

  // An archive with one download, so that it exists.
  void MakeArchive() const { Succeeds({"watch", ArchivePath(), "--once"}); }

  // Writes the same bytes at each call, so a test can call it again to get the path and content of
  // the certificate it gave earlier.
  std::string Certificate(const std::string& name = "cert.pdf") const {
    return WriteText(name, "%PDF-1.4\n% calibration certificate 2026-117\n%%EOF\n");
  }
};

TEST_F(FleetCommands, AProductIsAddedInVersionsAndListed) {
  MakeArchive();
  const std::string file = WriteText("chilled.product", CHILLED);
  // The sha256 is left out of the comparison: rfind(text, 0) == 0 asks only whether the output
  // starts with the text.
  ProgramRun run = Succeeds({"product", "add", ArchivePath(), file});
  EXPECT_EQ(run.out.rfind("product chilled version 1 added, sha256 ", 0), 0u) << run.out;
  run = Succeeds({"product", "add", ArchivePath(), file});
  EXPECT_EQ(run.out, "product chilled version 1 unchanged\n");
  // Only a line starting with # is added, so the limits stay as they were and just the file's text
  // differs. That is enough for version 2, while the identical file before it stayed at version 1.
  WriteText("chilled.product", std::string(CHILLED) + "# stricter after the stability study\n");
  run = Succeeds({"product", "add", ArchivePath(), file});
  EXPECT_EQ(run.out.rfind("product chilled version 2 added", 0), 0u) << run.out;
  // One line is expected for two versions: the list gives a product once, at its latest version.
  run = Succeeds({"product", "list", ArchivePath()});
  EXPECT_EQ(run.out.rfind("chilled  version 2  sha256 ", 0), 0u) << run.out;
  EXPECT_TRUE(OneLine(run.out)) << run.out;
  EXPECT_EQ(Desk({"verify", ArchivePath()}).exitCode, 0);
}

TEST_F(FleetCommands, RefusesABadProductAndAProductNotInTheArchive) {
  MakeArchive();
  const std::string bad = WriteText("bad.product", std::string(CHILLED) + "mkt-limit = 99\n");
  const std::string fifo = bench.dir() + "/fifo.product";
  // Without the FIFO its case would fail over a missing file instead, so the test stops here if it
  // cannot be made.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Leaves its report in fetched.txt, which gives the import case below a real report to name, so
  // that the unknown product is what gets refused.
  VanfetchReport({});
  const std::string report = bench.dir() + "/fetched.txt";
  const struct {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"product", "add", ArchivePath(), bad},
       "vandesk product: " + bad + ":8: mkt-limit given again (first on line 7)"},
      {{"product", "add", ArchivePath(), fifo},
       "vandesk product: " + fifo + ": is not a regular file"},
      {{"product", "add", ArchivePath(), bench.dir()},
       "vandesk product: " + bench.dir() + ": is a directory"},
      {{"product", "add", ArchivePath()}, "vandesk product: add ARCHIVE FILE"},
      {{"product", "remove", ArchivePath()}, "vandesk product: add ARCHIVE FILE or list ARCHIVE"},
      {{"import", ArchivePath(), "--product", "frozen", report},
       "vandesk import: --product 'frozen': no such product in the archive (vandesk product add)"},
      {{"watch", ArchivePath(), "--once", "--product", "frozen"},
       "vandesk watch: --product 'frozen': no such product in the archive (vandesk product add)"},
  };
  // The whole error output is compared, so a second line or a different wording fails as well.
  for (const auto& c : cases) {
    const ProgramRun run = DeskRefuses(c.args);
    EXPECT_EQ(run.err, c.why + "\n") << Words(c.args);
  }
  // The refusals must leave no trace: no product is listed, and the one record is the download
  // MakeArchive took, so neither the refused import nor the refused watch added any.
  EXPECT_EQ(Succeeds({"product", "list", ArchivePath()}).out, "");
  EXPECT_EQ(ListedNames(Succeeds({"list", ArchivePath(), "--csv"}).out).size(), 1u);
}

TEST_F(FleetCommands, ImportAndWatchJudgeAgainstTheProduct) {
  MakeArchive();
  Succeeds({"product", "add", ArchivePath(), WriteText("chilled.product", CHILLED)});
  // A report dated later than the download the archive holds: one the archive holds already is
  // refused, and a download within the same second gives its bytes.
  std::string text = VanfetchReport({});
  // The leading newline ties the match to the start of a line. The position found is that
  // newline's, so the line itself begins at at + 1.
  const std::size_t at = text.find("\nCurrent PC Time: ");
  ASSERT_NE(at, std::string::npos);
  // Replaces the line's text and keeps the newline after it. With at = 100 and the next newline at
  // 140, 39 characters from 101 to 139 are replaced. Had the line not been found, at + 1 would
  // wrap to 0 and the first line would be overwritten, hence the ASSERT before it.
  text.replace(at + 1, text.find('\n', at + 1) - at - 1, "Current PC Time: 07/04/2030  12:34:56");
  ProgramRun run =
      Succeeds({"import", ArchivePath(), "--product", "chilled", WriteText("later.txt", text)});
  // The sample logger spends hours above 20 C, against an hour allowed.
  EXPECT_NE(run.out.find("  chilled: product limits passed: time above"), std::string::npos)
      << run.out;
  // The same limits must be applied to a logger read directly, not just to an imported report.
  run = Succeeds({"watch", ArchivePath(), "--once", "--product", "chilled"});
  EXPECT_NE(run.out.find("  chilled: product limits passed: time above"), std::string::npos)
      << run.out;
  // The record keeps the product's version and the verdict it gave.
  for (const char* id : {"2", "3"}) {
    // Record 1 is MakeArchive's download, 2 the import and 3 the watch, so this order of commands
    // fixes the numbers used here.
    const ProgramRun show = Succeeds({"show", ArchivePath(), id});
    EXPECT_NE(show.out.find("\nproduct: chilled version 1 sha256 "), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("\nproduct verdict: product limits passed: time above; "),
              std::string::npos)
        << show.out;
  }
  // Record 1 was taken before the product was added and without naming one, so it must have no
  // product line. The newline and the colon keep the search from matching a line that merely
  // contains the word.
  EXPECT_EQ(Succeeds({"show", ArchivePath(), "1"}).out.find("\nproduct: "), std::string::npos);
  // A product reference that names a product of the archive applies it; one that names none
  // stays a reference.
  run = Succeeds({"watch", ArchivePath(), "--once", "--reference", "product=chilled"});
  EXPECT_NE(run.out.find("  chilled: product limits passed"), std::string::npos) << run.out;
  // An unknown name is accepted here with exit status 0, whereas --product with an unknown name is
  // refused.
  run = Succeeds({"watch", ArchivePath(), "--once", "--reference", "product=unknown"});
  EXPECT_EQ(run.out.find("product limits"), std::string::npos) << run.out;
  EXPECT_EQ(Desk({"verify", ArchivePath()}).exitCode, 0);
}

TEST_F(FleetCommands, ACalibrationIsKeptWithItsCertificate) {
  MakeArchive();
  // The due date lies far ahead so that the calibration counts as current. The tests of overdue
  // loggers use 2026-11-30 instead.
  const ProgramRun run = Succeeds({"logger", "calibration", ArchivePath(), SAMPLE_SERIAL,
                                   "--certificate", Certificate(), "--calibrated", "2026-01-10",
                                   "--due", "2099-01-10", "--reason", "yearly, lab 4"});
  EXPECT_EQ(run.out.rfind(std::string(SAMPLE_SERIAL) +
                              " calibrated 2026-01-10, due 2099-01-10: "
                              "certificate calibrations/" +
                              SAMPLE_SERIAL + "/",
                          0),
            0u)
      << run.out;
  const ProgramRun show = Succeeds({"logger", "show", ArchivePath(), SAMPLE_SERIAL});
  EXPECT_NE(show.out.find("state: in the archive\n"), std::string::npos) << show.out;
  // The newline right after the date is part of the check: nothing such as ': overdue' may follow
  // it.
  EXPECT_NE(show.out.find("calibration: due 2099-01-10\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("  2026-01-10 due 2099-01-10  certificate calibrations/"),
            std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find("reason: yearly, lab 4"), std::string::npos) << show.out;
  // The certificate is kept as it was given.
  const std::size_t at = show.out.find("certificate calibrations/") + 12;
  // The 12 added to at is the length of 'certificate ', so the name starts at 'calibrations/' and
  // runs up to the two spaces that end the column. It is relative to the archive's folder.
  const std::string name = show.out.substr(at, show.out.find("  ", at) - at);
  // Certificate() writes the same file again, so this compares the kept copy with the bytes that
  // were given.
  EXPECT_EQ(ReadFile(ArchivePath() + "/" + name), ReadFile(Certificate()));
  EXPECT_EQ(Desk({"verify", ArchivePath()}).exitCode, 0);
}

TEST_F(FleetCommands, RefusesEveryBadCalibrationWithNothingChanged) {
  MakeArchive();
  const std::string good = Certificate();
  const std::string large = bench.dir() + "/large.pdf";
  // Five bytes of header and 20 MiB of filling make 20971525 bytes, 5 more than the 20971520
  // allowed. The temporary stream closes at the end of the statement, so the file is complete
  // before the desk reads it.
  std::ofstream(large) << "%PDF-" << std::string(20 * 1024 * 1024, 'x');
  const std::string fifo = bench.dir() + "/fifo.pdf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = bench.dir() + "/none.pdf";
  // Builds a full command in which just the certificate and the two dates vary, so that each case
  // using it can be wrong in one place only.
  auto calibration = [&](const std::string& certificate, const std::string& calibrated,
                         const std::string& due) {
    return std::vector<std::string>{
        "logger",    "calibration",  ArchivePath(), SAMPLE_SERIAL, "--certificate",
        certificate, "--calibrated", calibrated,    "--due",       due};
  };
  // The date cases use the good certificate, so the file cannot be what is refused. 2026-02-30 has
  // the right form but is no day of the calendar, and 2025-12-31 is a valid date that comes before
  // the calibration.
  const struct {
    std::vector<std::string> args;
    std::string why;  // after "vandesk logger: "
  } cases[] = {
      {calibration(missing, "2026-01-10", "2027-01-10"), missing + ": No such file or directory"},
      {calibration(large, "2026-01-10", "2027-01-10"), large + ": is larger than 20 MiB"},
      {calibration(fifo, "2026-01-10", "2027-01-10"), fifo + ": is not a regular file"},
      {calibration(bench.dir(), "2026-01-10", "2027-01-10"), bench.dir() + ": is a directory"},
      {calibration(good, "2026-02-30", "2027-01-10"),
       "--calibrated '2026-02-30': not a date YYYY-MM-DD"},
      {calibration(good, "2026-01-10", "soon"), "--due 'soon': not a date YYYY-MM-DD"},
      {calibration(good, "2026-01-10", "2025-12-31"),
       "--due 2025-12-31 is before the calibration on 2026-01-10"},
      {{"logger", "calibration", ArchivePath(), "5E00", "--certificate", good, "--calibrated",
        "2026-01-10", "--due", "2027-01-10"},
       "'5E00': not a serial of 16 hexadecimal digits"},
      {{"logger", "calibration", ArchivePath(), SAMPLE_SERIAL, "--certificate", good},
       "calibration needs --certificate, --calibrated and --due"},
      {{"logger", "show", ArchivePath(), "5E0000000000FF21"},
       "5E0000000000FF21: no download or calibration of it in the archive"},
      {{"logger", "list", ArchivePath(), "--overdue", "-3"},
       "--overdue '-3': not a number of days, 0 to 36600"},
      {{"logger", "list", ArchivePath(), "--csv", "--json"}, "--csv or --json, not both"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = DeskRefuses(c.args);
    EXPECT_EQ(run.err, "vandesk logger: " + c.why + "\n") << Words(c.args);
  }
  // Checked after all the cases, so a calibration recorded by any one of them would show up here.
  const ProgramRun show = Succeeds({"logger", "show", ArchivePath(), SAMPLE_SERIAL});
  EXPECT_NE(show.out.find("calibration: none recorded\n"), std::string::npos) << show.out;
  // Not even the folder may exist: a refused certificate must not be copied first and rejected
  // afterwards.
  EXPECT_FALSE(std::filesystem::exists(ArchivePath() + "/calibrations"));
}

TEST_F(FleetCommands, AnOverdueLoggerIsNamedAndNotReArmedUnlessAllowed) {
  MakeArchive();
  // Recorded after MakeArchive's download and before the next one, so the next download is the
  // first to be judged against this due date.
  Succeeds({"logger", "calibration", ArchivePath(), SAMPLE_SERIAL, "--certificate", Certificate(),
            "--calibrated", "2025-11-30", "--due", "2026-11-30"});
  const std::string profile = WriteText("desk.profile", CELSIUS_PROFILE);
  // The logger's memory before the watch. The same range is read again after each watch below, and
  // that comparison shows whether the logger was re-armed, whatever the program prints.
  const std::string memory = Memory("0", "0x1800");

  // Called through Desk and not Succeeds, because exit status 1 is expected: the download itself
  // works, but the re-arm asked for is withheld.
  ProgramRun run = Desk({"watch", ArchivePath(), "--once", "--rearm", profile});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("  calibration due 2026-11-30: overdue  "), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(std::string(SAMPLE_SERIAL) +
                         ": not re-armed: calibration due 2026-11-30: overdue (--allow-overdue"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Memory("0", "0x1800"), memory) << "re-armed all the same";
  // MakeArchive's download and this one make two records. A withheld re-arm must not cost the
  // download.
  EXPECT_EQ(ListedNames(Succeeds({"list", ArchivePath(), "--csv"}).out).size(), 2u)
      << "the download is archived all the same";
  EXPECT_NE(
      Succeeds({"show", ArchivePath(), "2"}).out.find("\ncalibration: due 2026-11-30: overdue\n"),
      std::string::npos);

  // The allowance names one logger by its serial and carries a reason; with both given, the same
  // command now exits with 0.
  run = Succeeds({"watch", ArchivePath(), "--once", "--rearm", profile, "--allow-overdue",
                  SAMPLE_SERIAL, "--reason", "the replacement is not back from the lab"});
  // Changed memory is the proof that this time the logger really was re-armed.
  EXPECT_NE(Memory("0", "0x1800"), memory);
  run = Succeeds({"logger", "list", ArchivePath(), "--json"});
  // parse() accepts a single JSON value, so this works because the archive knows one logger and
  // the list is one object.
  const nlohmann::json row = nlohmann::json::parse(run.out);
  EXPECT_EQ(row["serial"], SAMPLE_SERIAL);
  EXPECT_EQ(row["calibration"], "overdue");
  EXPECT_EQ(row["calibrationDue"], "2026-11-30");
  // Re-armed after its last download: out with a shipment until it is downloaded again.
  EXPECT_EQ(row["state"], "sent out");
  EXPECT_EQ(row["whereabouts"].get<std::string>().rfind("sent out on ", 0), 0u) << row;
  // A further download without --rearm brings the logger back, and its state changes from 'sent
  // out' to 'in the archive'.
  Succeeds({"watch", ArchivePath(), "--once"});
  EXPECT_EQ(
      nlohmann::json::parse(Succeeds({"logger", "list", ArchivePath(), "--json"}).out)["state"],
      "in the archive");

  // An allowance without its reason, or for a watch that does not re-arm, is refused.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"watch", ArchivePath(), "--once", "--rearm", profile,
                                 "--allow-overdue", SAMPLE_SERIAL},
        std::vector<std::string>{"watch", ArchivePath(), "--once", "--allow-overdue", SAMPLE_SERIAL,
                                 "--reason", "x"},
        std::vector<std::string>{"watch", ArchivePath(), "--once", "--rearm", profile, "--reason",
                                 "x"}}) {
    // The third command has a reason but no allowance for it to belong to, which is refused too.
    DeskRefuses(args);
  }
}

// Page 1 of a download's PDF and its web page name a logger past its due date; a download from
// before its calibration was recorded names none.
TEST_F(FleetCommands, AnOverdueLoggerIsNamedOnItsPdfAndItsWebPage) {
  MakeArchive();
  // The order matters: record 1 exists before the calibration and record 2 is taken after it, so
  // one archive holds both a download that names the due date and one that does not.
  Succeeds({"logger", "calibration", ArchivePath(), SAMPLE_SERIAL, "--certificate", Certificate(),
            "--calibrated", "2025-11-30", "--due", "2026-11-30"});
  Succeeds({"watch", ArchivePath(), "--once"});
  const std::string overdue = "calibration due 2026-11-30: overdue";
  std::string error;
  const std::unique_ptr<ArchiveSource> source = ArchiveSource::Open(ArchivePath(), error);
  ASSERT_TRUE(source) << error;
  // Both records pass through the same checks. Comparing 'found' with named demands the text for
  // record 2 and its absence for record 1.
  for (const std::int64_t id : {1, 2}) {
    const bool named = id == 2;
    MissionDetail detail;
    ASSERT_EQ(source->ShowMission(id, detail, error), SOURCE_OK) << error;
    std::string html;
    ASSERT_TRUE(RenderMissionPage("archive", detail, html, error)) << error;
    EXPECT_EQ(html.find("<th>Calibration</th><td>" + overdue + "</td>") != std::string::npos, named)
        << id << ": " << html;
    std::string pdf;
    // File names in the detail are relative to the archive, so its path is put in front.
    for (const ArchivedFile& file : detail.files) {
      if (file.kind == SERVED_PDF) pdf = ArchivePath() + "/" + file.name;
    }
    // The options limit the text to page 1, where the notice has to stand, and the final dash
    // sends it to standard output.
    const ProgramRun text = bench.Run("/usr/bin/pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The text may be broken across lines where the page's layout wraps it. Turning every run of
    // white space into one space lets the phrase match all the same.
    const std::string page = std::regex_replace(text.out, std::regex(R"(\s+)"), " ");
    EXPECT_EQ(page.find(overdue) != std::string::npos, named) << id << ": " << page;
  }
}

// The parameter of FleetListing: the test below runs once for each value.
enum Backend : uint8_t { BACKEND_FOLDER, BACKEND_SERVER };

// The loggers' list on a folder archive and on a server's.
class FleetListing : public ServerDeskFixture, public ::testing::WithParamInterface<Backend> {
 protected:
  // The folder case calls DeskFixture's set-up directly and so passes over the server's.
  void SetUp() override {
    if (GetParam() == BACKEND_FOLDER) {
      DeskFixture::SetUp();
    } else {
      ServerDeskFixture::SetUp();
    }
  }

  // What the commands take as their archive. server.uri is used only in the server case, the one
  // for which ServerDeskFixture::SetUp has run.
  std::string Where() const { return GetParam() == BACKEND_FOLDER ? ArchivePath() : server.uri; }

  ProgramRun Succeeds(const std::vector<std::string>& args) const {
    const ProgramRun run = Desk(args);
    EXPECT_EQ(run.exitCode, 0) << Words(args) << ": " << run.err;
    return run;
  }
};

// Each logger sent out names the shipment of the download it was re-armed at, and every logger
// its total sample counter as its last report gives it; back in the archive, no shipment.
TEST_P(FleetListing, GivesTheReArmsShipmentAndTheDevicesTotalSamples) {
  Succeeds({"watch", Where(), "--once"});
  const std::string profile = WriteText("desk.profile", CELSIUS_PROFILE);
  // Two references are given, but only the shipment's value may turn up as the re-arm reference;
  // the batch must not.
  Succeeds({"watch", Where(), "--once", "--rearm", profile, "--reference", "shipment=SH-4711",
            "--reference", "batch=B-7"});
  nlohmann::json row = nlohmann::json::parse(Succeeds({"logger", "list", Where(), "--json"}).out);
  EXPECT_EQ(row["state"], "sent out");
  EXPECT_EQ(row["rearmReference"], "SH-4711");
  EXPECT_NE(row["whereabouts"].get<std::string>().find(" (shipment=SH-4711)"), std::string::npos)
      << row;
  // Compared with the constant first, then used to build the CSV and text expectations, so all
  // three forms of the list must agree on one number.
  const long samples = row["deviceSamples"].get<long>();
  EXPECT_EQ(samples, DEVICE_SAMPLES);
  const std::string csv = Succeeds({"logger", "list", Where(), "--csv"}).out;
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "serial,whereabouts,last_download,last_calibration,calibration_due,calibration,"
            "rearm_reference,device_samples");
  // The end of the logger's row: no calibration recorded, then the shipment, then the counter as
  // the last field, in the order of the header above.
  EXPECT_NE(csv.find(",none,SH-4711," + std::to_string(samples) + "\n"), std::string::npos) << csv;
  const std::string text = Succeeds({"logger", "list", Where()}).out;
  EXPECT_NE(text.find("  device samples " + std::to_string(samples) + "\n"), std::string::npos)
      << text;

  // This download does not re-arm, so the logger is back and the earlier shipment must no longer
  // be given.
  Succeeds({"watch", Where(), "--once"});
  row = nlohmann::json::parse(Succeeds({"logger", "list", Where(), "--json"}).out);
  EXPECT_EQ(row["state"], "in the archive");
  // The key stays in the object with an empty text, so a reader need not handle a missing one.
  EXPECT_EQ(row["rearmReference"], "");
}

INSTANTIATE_TEST_SUITE_P(Archives, FleetListing, ::testing::Values(BACKEND_FOLDER, BACKEND_SERVER),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                           // Names the two runs Folder and Server in the test's output; without it
                           // they would be numbered 0 and 1.
                           return backend.param == BACKEND_FOLDER ? "Folder" : "Server";
                         });

}  // namespace
