// The mission page and `vandesk verify` against one table of tampering: records changed,
// removed, swapped or added behind the archive's back, files removed, changed or reached through
// a link. Both run the archive's one check of a record, so for every record they find the same
// number of things wrong; only the chain's end is verify's alone, as the page shows one record.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/web/archive_source.h"
#include "vandesk/web/tests/desk_archive.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t RECORDS = 6;

struct Tampered {
  std::string folder;
  std::string File(const std::string& name) const { return folder + "/" + name; }
  void Sql(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/archive.db").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  MissionRecord Record(std::int64_t id) const {
    Archive archive;
    ArchiveMessage message{};
    MissionRecord record{};
    EXPECT_EQ(OpenArchive(folder.c_str(), ArchiveOptions{}, archive, message), ARCHIVE_OK);
    EXPECT_EQ(ShowRecord(archive, id, record, message), ARCHIVE_OK) << message.text;
    CloseArchive(archive);
    return record;
  }
  // Record `id` changed with a digest that matches its new content: only the next one's link
  // shows it.
  void Rechain(std::int64_t id, const std::string& assignment) const {
    Sql("UPDATE missions SET " + assignment + " WHERE id = " + std::to_string(id));
    MissionRecord record = Record(id);
    ASSERT_TRUE(RecordDigest(record, record.recordDigest));
    Sql("UPDATE missions SET record_digest = '" + std::string(record.recordDigest) +
        "' WHERE id = " + std::to_string(id));
  }
};

struct TamperCase {
  const char* what;
  void (*spoil)(const Tampered&);
  bool found = true;  // false: nothing to find
};

const TamperCase TAMPER_CASES[] = {
    {"nothing", [](const Tampered&) {}, false},
    {"a statistic changed",
     [](const Tampered& t) { t.Sql("UPDATE missions SET maximum = 7.4 WHERE id = 3"); }},
    {"a file's digest changed",
     [](const Tampered& t) { t.Sql("UPDATE missions SET pdf_sha256 = 'ab' WHERE id = 2"); }},
    {"changed with a fresh digest", [](const Tampered& t) { t.Rechain(4, "samples = 1"); }},
    {"the last changed with a fresh digest",
     [](const Tampered& t) { t.Rechain(RECORDS, "samples = 1"); }},
    {"one removed", [](const Tampered& t) { t.Sql("DELETE FROM missions WHERE id = 2"); }},
    {"two removed", [](const Tampered& t) { t.Sql("DELETE FROM missions WHERE id IN (3, 4)"); }},
    {"the first removed", [](const Tampered& t) { t.Sql("DELETE FROM missions WHERE id = 1"); }},
    {"two swapped",
     [](const Tampered& t) {
       t.Sql(
           "UPDATE missions SET id = -2 WHERE id = 2; UPDATE missions SET id = 2 WHERE id = 3;"
           "UPDATE missions SET id = 3 WHERE id = -2");
     }},
    {"a record naming a file outside the archive",
     [](const Tampered& t) {
       t.Sql("UPDATE missions SET pdf_name = '../../etc/passwd' WHERE id = 1");
     }},
    {"a PDF removed", [](const Tampered& t) { fs::remove(t.File(t.Record(4).pdf.name)); }},
    {"a PDF changed by one byte",
     [](const Tampered& t) { std::ofstream(t.File(t.Record(4).pdf.name), std::ios::app) << "x"; }},
    {"a PDF cut short",
     [](const Tampered& t) { fs::resize_file(t.File(t.Record(4).pdf.name), 10); }},
    {"a JSON swapped for a link to the same bytes",
     [](const Tampered& t) {
       const std::string json = t.File(t.Record(5).json.name);
       fs::rename(json, t.folder + "/copy.json");
       fs::create_symlink(t.folder + "/copy.json", json);
     }},
    {"a logger's folder swapped for a link to a copy of it",
     [](const Tampered& t) {
       const std::string folder = t.File(DESK_DRIFTING_SERIAL);
       fs::rename(folder, t.folder + "-moved");
       fs::create_directory_symlink(t.folder + "-moved", folder);
     }},
};

// The problems verify finds that a record's mission page shows: those of the record itself and
// of its link to the position before it. A record gone, the chain's end, the files no record
// names and the rows of other kinds between the records (each download's trail row) are
// verify's alone, counted apart.
std::map<std::int64_t, int> VerifyProblems(const std::string& folder, int& elsewhere) {
  Archive archive;
  ArchiveMessage message{};
  EXPECT_EQ(OpenArchive(folder.c_str(), ArchiveOptions{}, archive, message), ARCHIVE_OK);
  std::vector<VerifyNote> notes;
  VerifySummary summary{};
  VerifyOptions options;
  options.removeLeftovers = 0;
  EXPECT_EQ(VerifyArchive(
                archive, options,
                [](const VerifyNote& note, void* context) {
                  static_cast<std::vector<VerifyNote>*>(context)->push_back(note);
                },
                &notes, summary, message),
            ARCHIVE_OK);
  CloseArchive(archive);
  std::map<std::int64_t, int> problems;
  for (const VerifyNote& note : notes) {
    const std::string text = note.text;
    if (note.problem == 0) continue;
    if (text.find("end of the chain") != std::string::npos ||
        text.find("chain's end") != std::string::npos || text.rfind("position ", 0) == 0 ||
        note.finding == FINDING_RECORD_MISSING || note.finding == FINDING_UNNAMED_FILE) {
      ++elsewhere;
      continue;
    }
    ++problems[note.id];
  }
  return problems;
}

// The problems each record's mission page shows.
std::map<std::int64_t, int> PageProblems(const std::string& folder) {
  std::string error;
  std::unique_ptr<ArchiveSource> source = ArchiveSource::Open(folder, error);
  EXPECT_TRUE(source) << error;
  std::map<std::int64_t, int> problems;
  if (!source) return problems;
  for (std::int64_t id = 1; id <= RECORDS; ++id) {
    MissionDetail detail;
    const SourceResult shown = source->ShowMission(id, detail, error);
    if (shown == SOURCE_NOT_FOUND) continue;
    EXPECT_EQ(shown, SOURCE_OK) << error;
    EXPECT_EQ(detail.verify == VERIFY_FAILS, !detail.problems.empty()) << id;
    if (!detail.problems.empty()) problems[id] = static_cast<int>(detail.problems.size());
  }
  return problems;
}

TEST(VerifyAgreement, ThePageAndVerifyFindTheSameOnEveryCase) {
  testsupport::TempDir dir("agreement");
  ASSERT_TRUE(dir.ok());
  const std::string original = dir.Join("original");
  std::string error;
  ASSERT_TRUE(MakeDeskArchive(original, DeskMissions(), error)) << error;
  int number = 0;  // each case on a fresh copy
  for (const TamperCase& c : TAMPER_CASES) {
    const Tampered t{dir.Join("case" + std::to_string(++number))};
    fs::copy(original, t.folder, fs::copy_options::recursive);
    c.spoil(t);
    int elsewhere = 0;
    const std::map<std::int64_t, int> verify = VerifyProblems(t.folder, elsewhere);
    EXPECT_EQ(PageProblems(t.folder), verify) << c.what;
    EXPECT_EQ(!verify.empty() || elsewhere > 0, c.found) << c.what;
  }
}

}  // namespace
