// The web view on a real archive: records listed and filtered as the store keeps them, a
// mission's page from its report, verify now, and files read only by their records' names,
// never through a link, with the database opened read-only.
#include "vandesk/web/archive_source.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "vandesk/archive/archive_anchors.h"
#include "vandesk/web/tests/desk_archive.h"
#include "vandesk/web/tests/running_server.h"

namespace {

// Tests ArchiveSource on an archive that SetUp builds afresh, so a test may damage files without
// disturbing the next. Lists, mission details and charts are asked of the source directly, while
// what a browser would get is read through a RunningServer on the same source. Tests that damage
// files first ask ShowMission for their names, then change them behind the open source and ask
// again. The expected ids and dates follow from DeskMissions, whose six missions get the ids 1 to
// 6 in order.
class ArchiveSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    std::string error;
    ASSERT_TRUE(MakeDeskArchive(folder_, DeskMissions(), error)) << error;
    source_ = ArchiveSource::Open(folder_, error);
    ASSERT_TRUE(source_) << error;
  }

  // Names in the records are relative to the archive's folder.
  std::string File(const std::string& name) const { return folder_ + "/" + name; }

  // The order of these members matters: folder_ is built from dir_, and source_, declared last, is
  // destroyed before the folder it reads from.
  testsupport::TempDir dir_{"webarchive"};
  std::string folder_ = dir_.Join("archive");
  std::unique_ptr<ArchiveSource> source_;
};

std::vector<std::int64_t> Ids(const std::vector<MissionRow>& rows) {
  std::vector<std::int64_t> ids;
  for (const MissionRow& row : rows)
    ids.push_back(row.id);
  return ids;
}

TEST_F(ArchiveSourceTest, ListsNewestFirstWithTheFiltersOfList) {
  std::vector<MissionRow> rows;
  bool more = false;
  std::string error;
  MissionFilter all;
  ASSERT_EQ(source_->ListMissions(all, rows, more, error), SOURCE_OK) << error;
  EXPECT_EQ(Ids(rows), (std::vector<std::int64_t>{6, 5, 4, 3, 2, 1}));
  EXPECT_FALSE(more);
  EXPECT_EQ(rows[0].serial, DESK_DRIFTING_SERIAL);
  EXPECT_EQ(rows[0].missionStart, "2024-06-24 09:30");
  // The mission's 433 samples span 432 steps of ten minutes, which is three days; the last falls
  // on 2024-06-27 09:30 and the download is a day later.
  EXPECT_EQ(rows[0].downloadedAt, "2024-06-28 09:30 +01:00");
  EXPECT_EQ(rows[0].samples, 433);
  EXPECT_TRUE(rows[0].excursion);
  EXPECT_GT(rows[0].excursions, 0);
  // The list gives this weaker answer for a mission whose own page says VERIFY_HOLDS.
  EXPECT_EQ(rows[0].verify, VERIFY_RECORD_HOLDS);

  struct Case {
    MissionFilter filter;
    std::vector<std::int64_t> ids;
    bool more;
  };
  MissionFilter bySerial;
  bySerial.serial = DESK_CLEAN_SERIAL;
  MissionFilter excursions;
  excursions.excursionsOnly = true;
  MissionFilter april;  // downloads on 2024-04-06 (mission 3) and 2024-04-19 (mission 4)
  april.since = "2024-04-01";
  // The last day counts: mission 4 was downloaded on it and must be listed.
  april.until = "2024-04-19";
  MissionFilter page;
  // Only ids below 5 remain and two of them fit: 4 and 3 are listed, and since 2 and 1 are left
  // over, `more` must be true.
  page.beforeId = 5;
  page.limit = 2;
  const Case cases[] = {{bySerial, {3, 1}, false},
                        {excursions, {6, 5}, false},
                        {april, {4, 3}, false},
                        {page, {4, 3}, true}};
  for (const Case& each : cases) {
    ASSERT_EQ(source_->ListMissions(each.filter, rows, more, error), SOURCE_OK) << error;
    EXPECT_EQ(Ids(rows), each.ids) << each.ids.front();
    EXPECT_EQ(more, each.more);
  }
}

TEST_F(ArchiveSourceTest, MissionFromItsReportAndVerifiedNow) {
  MissionDetail detail;
  std::string error;
  ASSERT_EQ(source_->ShowMission(6, detail, error), SOURCE_OK) << error;
  EXPECT_EQ(detail.verify, VERIFY_HOLDS);
  EXPECT_TRUE(detail.problems.empty());
  ASSERT_EQ(detail.files.size(), 3u);
  // The files come as report text, PDF, JSON; later tests rely on these places 0, 1 and 2.
  EXPECT_EQ(detail.files[1].kind, SERVED_PDF);
  EXPECT_EQ(detail.files[1].name,
            std::string(DESK_DRIFTING_SERIAL) + "/" + DESK_DRIFTING_SERIAL + "_20240624.pdf");
  EXPECT_FALSE(detail.alarms.empty());
  // Looks for a part of the name, so a fact may carry more words than the test gives.
  const auto has = [](const std::vector<Fact>& facts, const std::string& name) {
    for (const Fact& fact : facts) {
      if (fact.name.find(name) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(detail.statistics, "Mean kinetic temperature"));
  EXPECT_TRUE(has(detail.download, "Downloaded"));
  EXPECT_TRUE(has(detail.download, "Sample rate"));

  std::string svg;
  ASSERT_EQ(source_->DrawChart(6, svg, error), SOURCE_OK) << error;
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // The archive has six missions, so this id has no record.
  EXPECT_EQ(source_->ShowMission(99, detail, error), SOURCE_NOT_FOUND);
}

// Whether and since when a mission lies under an anchor, as the archive's tokens say: a token
// kept over mission 3's place covers missions 1 to 3, not those after it.
TEST_F(ArchiveSourceTest, AMissionsPageSaysWhetherItLiesUnderAnAnchor) {
  // Let go before the archive is opened for writing; a new source is opened once the token is in
  // it.
  source_.reset();
  Archive archive;
  ArchiveMessage message{};
  ASSERT_EQ(OpenArchive(folder_.c_str(), ArchiveOptions{}, archive, message), ARCHIVE_OK)
      << message.text;
  int64_t position = 0;
  char previous[DIGEST_TEXT_SIZE] = {};
  // The token is tied to the position of mission 3's link, read from the archive rather than
  // assumed to equal the id.
  ASSERT_EQ(ReadMissionLink(archive, 3, position, previous, message), ARCHIVE_OK);
  AnchorToken token;
  token.position = position;
  token.digest = std::string(64, 'a');
  token.tokenTime = 1735725600;  // 2025-01-01 10:00 UTC
  token.der = "not checked here";
  ASSERT_EQ(KeepAnchorToken(archive, token, message), ARCHIVE_OK) << message.text;
  // Closed before the source opens the same folder again.
  CloseArchive(archive);
  std::string error;
  source_ = ArchiveSource::Open(folder_, error);
  ASSERT_TRUE(source_) << error;
  const auto anchored = [&](std::int64_t id) {
    MissionDetail detail;
    EXPECT_EQ(source_->ShowMission(id, detail, error), SOURCE_OK) << error;
    for (const Fact& fact : detail.download) {
      if (fact.name == "Anchored") return fact.value;
    }
    // A missing fact comes back as a text that no expectation matches, so the failure explains
    // itself.
    return std::string("no such fact");
  };
  EXPECT_EQ(anchored(2), "since 2025-01-01 10:00 UTC (token 1)");
  // The anchored mission itself is covered, not just those before it; mission 4 is the first one
  // outside.
  EXPECT_EQ(anchored(3), "since 2025-01-01 10:00 UTC (token 1)");
  EXPECT_EQ(anchored(4), "not yet (under no time-stamp token)");
}

TEST_F(ArchiveSourceTest, VerifyNamesWhatChanged) {
  MissionDetail detail;
  std::string error;
  ASSERT_EQ(source_->ShowMission(4, detail, error), SOURCE_OK);
  // The names are taken while the files are still whole, as they are needed to damage them.
  const std::string pdf = detail.files[1].name;
  const std::string json = detail.files[2].name;
  // Appending leaves the old bytes as they were, so the change shows only when the whole file is
  // compared with its record.
  std::ofstream(File(pdf), std::ios::app) << "appended";
  std::filesystem::remove(File(json));
  ASSERT_EQ(source_->ShowMission(4, detail, error), SOURCE_OK);
  EXPECT_EQ(detail.verify, VERIFY_FAILS);
  ASSERT_EQ(detail.problems.size(), 2u);
  // Problems follow the order of the files, the PDF at 1 before the JSON at 2.
  EXPECT_EQ(detail.problems[0], pdf + " has changed since it was archived");
  EXPECT_EQ(detail.problems[1], json + " is missing");

  std::vector<MissionRow> rows;
  bool more = false;
  MissionFilter filter;
  // Below 5 with a limit of one leaves mission 4 alone.
  filter.beforeId = 5;
  filter.limit = 1;
  ASSERT_EQ(source_->ListMissions(filter, rows, more, error), SOURCE_OK);
  EXPECT_EQ(rows[0].verify, VERIFY_FAILS);  // the list sees the missing file

  RunningServer server(*source_);
  ASSERT_TRUE(server.Ok());
  httplib::Client client("127.0.0.1", server.Port());
  auto changed = client.Get("/missions/4/report.pdf");
  ASSERT_TRUE(changed);
  // A changed file is answered with 409, and none of its altered content may be in the body.
  EXPECT_EQ(changed->status, 409);
  EXPECT_EQ(changed->body.find("appended"), std::string::npos);
  // The report text of the same mission was not touched and is still served: each file is judged
  // by itself.
  EXPECT_EQ(client.Get("/missions/4/report.txt")->status, 200);
}

// One sample of an archived report changed: nothing is drawn or worked out from the changed
// text; the page says so where the chart would be, and gives the record's own statistics.
TEST_F(ArchiveSourceTest, NothingIsDrawnOrComputedFromAChangedReport) {
  MissionDetail detail;
  std::string error;
  ASSERT_EQ(source_->ShowMission(6, detail, error), SOURCE_OK) << error;
  EXPECT_TRUE(detail.chartWithheld.empty());
  const std::string report = File(detail.files[0].name);
  std::string text;
  {
    std::ifstream in(report);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Starts at the "Log Data" heading so that an earlier match is passed over. Without the heading
  // the inner search gives npos, the outer one then finds nothing either, and the assertion below
  // stops the test.
  const std::size_t sample = text.find(" ,  ", text.find("\nLog Data"));
  ASSERT_NE(sample, std::string::npos);
  // Eight characters take the place of eight, so the file keeps its size and only its content
  // tells. The mission swings around 7.1, so an 80.5 among the statistics would show that they
  // were worked out from the changed text.
  text.replace(sample, 8, " ,  80.5");
  std::ofstream(report, std::ios::trunc) << text;

  ASSERT_EQ(source_->ShowMission(6, detail, error), SOURCE_OK) << error;
  EXPECT_EQ(detail.verify, VERIFY_FAILS);
  EXPECT_NE(detail.chartWithheld.find("SHA-256"), std::string::npos) << detail.chartWithheld;
  EXPECT_FALSE(detail.statistics.empty());
  for (const Fact& fact : detail.statistics) {
    EXPECT_EQ(fact.value.find("80.5"), std::string::npos) << fact.name << ": " << fact.value;
  }
  std::string svg;
  // The chart is refused as well, and the empty text handed in must stay empty.
  EXPECT_EQ(source_->DrawChart(6, svg, error), SOURCE_FILE_CHANGED);
  EXPECT_TRUE(svg.empty());

  RunningServer server(*source_);
  ASSERT_TRUE(server.Ok());
  httplib::Client client("127.0.0.1", server.Port());
  const auto page = client.Get("/missions/6");
  ASSERT_TRUE(page);
  // The page itself still answers, since the record can be shown without the report; only the
  // chart is refused.
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body.find("chart.svg"), std::string::npos);
  EXPECT_NE(page->body.find("nothing is drawn or worked out from a report"), std::string::npos);
  const auto chart = client.Get("/missions/6/chart.svg");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->status, 409);
}

TEST_F(ArchiveSourceTest, LinksInTheArchiveLeadNowhere) {
  testsupport::TempDir outside("outside");
  const std::string secret = outside.Join("secret.txt");
  std::ofstream(secret) << "outside the archive\n";
  MissionDetail detail;
  std::string error;
  ASSERT_EQ(source_->ShowMission(6, detail, error), SOURCE_OK);
  // The report replaced by a link to a file outside; the drifting logger's folder moved away
  // and replaced by a link to a copy of it.
  const std::string report = File(detail.files[0].name);
  // Removed first, because a link cannot be created under a name that exists.
  std::filesystem::remove(report);
  std::filesystem::create_symlink(secret, report);
  const std::string folder = File(DESK_DRIFTING_SERIAL);
  // Moved after the report became a link, so that link goes along and the report now lies behind
  // two. The PDF and JSON are the real, unchanged files behind the folder's link alone: their
  // digests still match, and only the rule about links can refuse them.
  std::filesystem::rename(folder, outside.Join("moved"));
  std::filesystem::create_directory_symlink(outside.Join("moved"), folder);

  RunningServer server(*source_);
  ASSERT_TRUE(server.Ok());
  httplib::Client client("127.0.0.1", server.Port());
  for (const char* path : {"/missions/6/report.txt", "/missions/6/report.pdf",
                           "/missions/5/report.json", "/missions/6/chart.svg"}) {
    auto answer = client.Get(path);
    ASSERT_TRUE(answer) << path;
    EXPECT_NE(answer->status, 200) << path;
    EXPECT_EQ(answer->body.find("outside the archive"), std::string::npos) << path;
    EXPECT_EQ(answer->body.find("%PDF"), std::string::npos) << path;
  }
  ASSERT_EQ(source_->ShowMission(6, detail, error), SOURCE_OK);
  EXPECT_EQ(detail.verify, VERIFY_FAILS);
  // The report is the first file, so its problem is the first one.
  EXPECT_NE(detail.problems[0].find("is a link or lies outside the archive"), std::string::npos)
      << detail.problems[0];
  EXPECT_EQ(client.Get("/missions/1/report.txt")->status, 200);  // the rest is served as before
}

TEST_F(ArchiveSourceTest, HostileFileNameIsShownEscaped) {
  RunningServer server(*source_);
  ASSERT_TRUE(server.Ok());
  httplib::Client client("127.0.0.1", server.Port());
  // Mission 3 is the one archived under DESK_HOSTILE_NAME.
  auto page = client.Get("/missions/3");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  EXPECT_EQ(page->body.find("<script"), std::string::npos);
  EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt;.pdf"), std::string::npos);
  // The download name in its header is percent-encoded (the client library decodes headers, so
  // the answer is read raw).
  const std::string pdf = RawExchange(
      server.Port(),
      "GET /missions/3/report.pdf HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(RawStatus(pdf), 200);
  // The slash in "</script>" parts the stored name like a path, so only "script>.pdf" is left as
  // the download name, and ">" becomes %3E.
  EXPECT_NE(pdf.find("Content-Disposition: inline; filename*=UTF-8''script%3E.pdf\r\n"),
            std::string::npos);
}

TEST_F(ArchiveSourceTest, TheDatabaseIsOpenedReadOnly) {
  MissionRecord record{};
  ArchiveMessage message{};
  // Starts from a record the archive already accepted, so that the refusal below comes from the
  // way the database was opened and not from a bad field.
  ASSERT_EQ(ShowRecord(source_->HeldArchive(), 1, record, message), ARCHIVE_OK);
  // With no id and a new name it stands for a new record, not for mission 1 again.
  record.id = 0;
  std::snprintf(record.name, sizeof record.name, "%s", "written/through/the/web");
  Archive& archive = source_->HeldArchive();
  EXPECT_EQ(AppendRecords(archive, &record, 1, message), ARCHIVE_UNWRITABLE) << message.text;
  std::vector<MissionRow> rows;
  bool more = false;
  std::string error;
  ASSERT_EQ(source_->ListMissions(MissionFilter{}, rows, more, error), SOURCE_OK);
  // Still the six of DeskMissions, so the refused append left nothing behind.
  EXPECT_EQ(rows.size(), 6u);
}

TEST(ArchiveSourceOpen, NoArchiveIsOneLine) {
  testsupport::TempDir dir("webarchive");
  std::string error;
  EXPECT_FALSE(ArchiveSource::Open(dir.Join("none"), error));
  EXPECT_NE(error.find("none"), std::string::npos);
  // The message must fit on one line, as it is given to a person as it is.
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_FALSE(ArchiveSource::Open(dir.path(), error));  // a folder, but no archive in it
  EXPECT_NE(error.find("no archive"), std::string::npos) << error;
}

}  // namespace
