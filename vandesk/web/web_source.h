// What the web view reads from an archive, as plain records, and the small interface an archive
// answers it through. Nothing here knows how the archive stores anything; it holds no HTML.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Whether a mission's files and record still hold what was archived.
enum VerifyState : std::uint8_t {
  VERIFY_NOT_CHECKED,
  VERIFY_RECORD_HOLDS,  // the list's check: the record matches its digest and its files are there
  VERIFY_HOLDS,         // the mission page's: every file matches its SHA-256, the record its chain
  VERIFY_FAILS,         // something does not match: `problems` says what
};

// One line of the missions table. Times are read as people read them ("2027-01-05 02:47", local
// as the report and the desk write them; the download's with its offset from UTC); temperatures
// are in `unit` ('C' or 'F'), and the figures mean something only with samples.
struct MissionRow {
  std::int64_t id = 0;
  std::string serial;        // 16 hexadecimal digits
  std::string missionStart;  // e.g. 2024-05-01 10:20, or na
  std::string downloadedAt;  // the PC's time with its zone offset
  std::int32_t samples = 0;
  double minimum = 0;
  double maximum = 0;
  double kineticMean = 0;  // mean kinetic temperature
  char unit = 'C';
  double lowThreshold = 0;
  double highThreshold = 0;
  std::int32_t excursions = 0;  // alarm periods, below and above together
  bool excursion = false;       // any alarm period or any time beyond a threshold
  VerifyState verify = VERIFY_NOT_CHECKED;
};

// Which missions a page shows, as `vandesk list` selects them. Empty texts filter nothing; dates
// are YYYY-MM-DD and bound the local day of the download, both ends included. Keyset paging:
// only ids below `beforeId` (0: from the newest), newest first, at most `limit` rows.
struct MissionFilter {
  std::string serial;
  std::string since;
  std::string until;
  bool excursionsOnly = false;
  std::int64_t beforeId = 0;
  std::int32_t limit = 100;
};

// One alarm period as the logger recorded it.
struct AlarmRow {
  char side = 'H';  // 'L' below the low threshold, 'H' above the high one
  std::string begin;
  std::string end;
  std::int64_t minutes = 0;
};

// The files archived for one mission; their bytes are read by the mission's id and `kind`,
// never by a name.
enum ServedFile : std::uint8_t { SERVED_REPORT, SERVED_PDF, SERVED_JSON };

struct ArchivedFile {
  ServedFile kind = SERVED_REPORT;
  std::string name;    // as archived, relative to the archive: shown, never opened from a request
  std::string sha256;  // 64 lowercase hexadecimal digits
  std::int64_t bytes = 0;
};

// A name and its value, for the tables of statistics and download facts: the archive's adapter
// words and formats them, the page only shows them.
struct Fact {
  std::string name;
  std::string value;
};

// Everything one mission page shows.
struct MissionDetail {
  MissionRow row;
  std::vector<Fact> statistics;
  std::vector<Fact> download;
  std::vector<AlarmRow> alarms;
  std::vector<ArchivedFile> files;
  VerifyState verify = VERIFY_NOT_CHECKED;  // checked now, for this page
  std::vector<std::string> problems;        // what verify found, one line each
  // Why no chart is drawn and nothing worked out from the report (it no longer matches its
  // SHA-256), in words the page shows where the chart would be; empty when the chart is drawn.
  std::string chartWithheld;
};

// The results of a source's calls.
enum SourceResult : std::uint8_t {
  SOURCE_OK,
  SOURCE_NOT_FOUND,     // no such mission, logger or file
  SOURCE_FAILED,        // the archive could not answer; `error` says why
  SOURCE_FILE_CHANGED,  // the file no longer matches its record's SHA-256: nothing drawn from it
};

// An archive as the web view reads it. Calls come from several server threads at once; an
// implementation serialises what it must. None of them writes anything.
class WebSource {
 public:
  virtual ~WebSource() = default;

  // A name for the archive, shown in page titles.
  virtual std::string Name() const = 0;

  // The rows `filter` selects, newest first; `more` tells whether older rows follow.
  virtual SourceResult ListMissions(const MissionFilter& filter, std::vector<MissionRow>& rows,
                                    bool& more, std::string& error) = 0;

  // One mission, its verify state checked now.
  virtual SourceResult ShowMission(std::int64_t id, MissionDetail& detail, std::string& error) = 0;

  // The bytes of one archived file of a mission, and its record (name, SHA-256).
  virtual SourceResult ReadFile(std::int64_t id, ServedFile kind, ArchivedFile& file,
                                std::string& bytes, std::string& error) = 0;

  // The mission's chart, one SVG document drawn from its report.
  virtual SourceResult DrawChart(std::int64_t id, std::string& svg, std::string& error) = 0;

  // Every mission of one logger, in the order archived (oldest first).
  virtual SourceResult LoggerHistory(const std::string& serial, std::vector<MissionRow>& rows,
                                     std::string& error) = 0;
};
