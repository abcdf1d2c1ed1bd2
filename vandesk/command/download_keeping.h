// Keeping a download in the archive: its name from the pattern, its PDF and JSON made through
// vanchart's libraries, its files and record archived all or nothing, and the desk's line.
#pragma once

#include <string>

#include <ctime>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/command/archive_location.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/kept_download.h"
#include "vandesk/command/mission_outputs.h"
#include "vandesk/command/reference_options.h"
#include "vandesk/desk/logger_download.h"

struct DownloadKeeping {
  Archive archive;
  std::string pattern;
  std::string shownFolder;                   // the archive as the user named it, for the line
  std::vector<MissionReference> references;  // given on the command line, for every download
  bool json = false;                         // the desk's line as one JSON object
  KeptDownload last;                         // the download kept last, for its line
  int64_t lastRecordId = 0;  // the record last kept, which a re-arm's trail row concerns
};

// Opens (or makes) the archive; false with one line in `why`.
bool OpenKeeping(const ArchiveLocation& location, const std::string& pattern,
                 DownloadKeeping& keeping, std::string& why,
                 int32_t busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS);
void CloseKeeping(DownloadKeeping& keeping);

// The desk's KeepDownload and its line (or JSON object): `context` is a DownloadKeeping.
bool KeepDownload(void* context, const LoggerDownload& download, std::string& why);
std::string KeptDownloadLine(void* context, const MissionProfile* rearmed);

// Archives a download's three files and record under a key of its own, with `rows` (its
// verdict, its references) in the record's transaction, asked again while a server's answer is
// lost, so that it is recorded once however the connection fares: a few times at once, or with
// `untilReachable` for as long as it takes (a notice before each wait, the waits growing to a
// bound) until a signal is caught. False with one line in `why`.
bool ArchiveOnce(Archive& archive, const std::string& name, const DownloadFile (&files)[3],
                 const std::vector<ChainRow>& rows, MissionRecord& record, std::string& why,
                 bool untilReachable = false);

// The rows that go with a download's record: its verdict and each reference, each with its row
// of the trail, all concerning the record archived with them.
std::vector<ChainRow> VerdictAndReferenceRows(const std::string& actor,
                                              const MissionVerdict& verdict,
                                              const std::vector<MissionReference>& references);

// One report to keep, read already (ReadMissionReport), and how: the desk's own download, or one
// imported from a file vanfetch wrote.
struct ReportToKeep {
  const std::string& text;  // the report's bytes, archived as they are
  MissionOutputs& outputs;  // the report read; its PDF and JSON are made here
  std::time_t pcTime;       // the PC's time of the download
  bool imported;            // marked as imported in its record
  // Wait for an unreachable server for as long as it takes (the desk, whose logger stays in
  // hand until its record commits) rather than try a few times.
  bool untilReachable;
  // Put before the name's and the archive's faults in `why` ("PATH: "), naming the report.
  std::string faultPrefix;
};

// Keeps one report: named by the pattern, its PDF and JSON made naming their report, its files
// and record archived once with its verdict and the keeping's references, and what the desk
// tells of it in `kept`; false with one line in `why`. Both the desk's downloads and import go
// this way.
bool KeepReport(DownloadKeeping& keeping, const ReportToKeep& report, KeptDownload& kept,
                std::string& why);
