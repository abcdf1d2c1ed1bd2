// vandesk list: the records a filter takes, newest first, as a table, CSV or JSON; --awaiting
// only those whose review awaits that step.
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/mission_review.h"
#include "vandesk/archive/record_csv.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/record_filter_options.h"
#include "vandesk/command/record_output.h"

namespace {

// Each value is the option's position in LIST_OPTIONS, so the two must be changed together; an
// entry inserted in one alone would make OptionGiven answer for a different option.
enum ListOption : uint8_t {
  OPT_SERIAL,
  OPT_SINCE,
  OPT_UNTIL,
  OPT_EXCURSIONS,
  OPT_CSV,
  OPT_JSON,
  OPT_AWAITING,
};

const std::vector<OptionSpec> LIST_OPTIONS = {
    {"--serial", true}, {"--since", true}, {"--until", true},    {"--excursions", false},
    {"--csv", false},   {"--json", false}, {"--awaiting", true},
};

// The table needs every row before it can be printed, while the other three forms are written row
// by row as the records arrive.
enum ListForm : uint8_t { FORM_TABLE, FORM_TABBED, FORM_CSV, FORM_JSON };

struct Listing {
  ListForm form;
  std::vector<std::vector<std::string>> rows;  // FORM_TABLE: kept to be aligned at the end
  // Rows taken so far, after the --awaiting test; JSON uses it to choose between the opening
  // bracket and a comma.
  int64_t count = 0;
  // Tells a failed write apart from an archive error, which ListRecords reports through its own
  // result.
  bool failed = false;
  // With --awaiting: only the missions in that state, as the archive keeps each one's state.
  bool awaitingOnly = false;
  ReviewState awaiting = REVIEW_AWAITING_REVIEW;
  // Ids of the records in the `awaiting` state, filled before the records are walked and looked up
  // once per record.
  std::set<int64_t> inState;
};

// Called by ListRecords for each record, with the Listing passed through as `context`. A skipped
// or written record returns 0; a row that standard output refused returns 1.
int16_t VisitRecord(const MissionRecord& record, void* context) {
  Listing& listing = *static_cast<Listing*>(context);
  // Skipped before it is counted, so that JSON punctuation follows the rows printed. With records
  // 9, 7, 4 and inState {7, 4}, 9 leaves count at 0, 7 is preceded by "[" and 4 by a comma.
  if (listing.awaitingOnly && listing.inState.count(record.id) == 0) return 0;
  bool written = true;
  if (listing.form == FORM_TABLE) {
    listing.rows.push_back(ListRow(record));
  } else if (listing.form == FORM_TABBED) {
    written = PrintTabbedRow(stdout, ListRow(record));
  } else if (listing.form == FORM_CSV) {
    char row[4096];
    FormatCsvRow(record, row, sizeof row);
    written = std::fputs(row, stdout) >= 0;
  } else {
    written =
        std::printf("%s  %s", listing.count == 0 ? "[\n" : ",\n", RecordJson(record).c_str()) >= 0;
  }
  ++listing.count;
  listing.failed = !written;
  return written ? 0 : 1;
}

// An option that was not given leaves its part of the filter as the caller initialised it. The
// first value that cannot be read ends the reading, with its reason in `why`.
bool ReadFilter(const ParsedCommand& parsed, RecordFilter& filter, std::string& why) {
  std::string value;
  if (OptionGiven(parsed, OPT_SERIAL, &value) && !ReadSerialFilter(value, filter, why)) {
    return false;
  }
  if (OptionGiven(parsed, OPT_SINCE, &value) && !ReadSinceFilter(value, filter, why)) {
    return false;
  }
  if (OptionGiven(parsed, OPT_UNTIL, &value) && !ReadUntilFilter(value, filter, why)) {
    return false;
  }
  filter.excursionsOnly = OptionGiven(parsed, OPT_EXCURSIONS) ? 1 : 0;
  return true;
}

// The listing's beginning and end around the rows.
bool PrintHead(const Listing& listing) {
  // Nothing is printed here for two forms: the table's header waits for PrintTail, and JSON's
  // opening bracket comes with the first row.
  if (listing.form == FORM_TABBED) return PrintTabbedRow(stdout, ListHeader());
  if (listing.form != FORM_CSV) return true;
  char header[2048];
  FormatCsvHeader(header, sizeof header);
  return std::fputs(header, stdout) >= 0;
}

bool PrintTail(Listing& listing) {
  if (listing.form == FORM_JSON) {
    // With no rows the opening bracket was not printed either, so the whole empty array is written
    // here.
    return std::fputs(listing.count == 0 ? "[]\n" : "\n]\n", stdout) >= 0;
  }
  if (listing.form != FORM_TABLE) return true;
  // The header joins the rows before alignment so that its titles count towards the column widths.
  listing.rows.insert(listing.rows.begin(), ListHeader());
  return PrintAlignedRows(stdout, listing.rows);
}

}  // namespace

int RunListCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, LIST_OPTIONS, parsed, why)) {
    return CommandFailure("list", why);
  }
  if (parsed.operands.size() != 1) return CommandFailure("list", "one archive to list");
  if (OptionGiven(parsed, OPT_CSV) && OptionGiven(parsed, OPT_JSON)) {
    return CommandFailure("list", "--csv or --json, not both");
  }
  RecordFilter filter{};
  ArchiveLocation location{};
  // Filter and location are both read before the archive is opened, so a mistyped option ends the
  // command without touching it.
  if (!ReadFilter(parsed, filter, why) || !ReadArchiveLocation(parsed.operands[0], location, why)) {
    return CommandFailure("list", why);
  }
  Listing listing;
  std::string awaiting;
  if (OptionGiven(parsed, OPT_AWAITING, &awaiting)) {
    if (!ParseAwaiting(awaiting, listing.awaiting)) {
      return CommandFailure("list",
                            "--awaiting '" + awaiting + "': review, approval or disposition");
    }
    listing.awaitingOnly = true;
  }
  // An explicit --csv or --json wins over the terminal test; otherwise a person at a terminal gets
  // aligned columns, and a pipe or file gets tabs.
  listing.form = OptionGiven(parsed, OPT_CSV)    ? FORM_CSV
                 : OptionGiven(parsed, OPT_JSON) ? FORM_JSON
                 : isatty(STDOUT_FILENO) == 1    ? FORM_TABLE
                                                 : FORM_TABBED;
  Archive archive;
  if (!OpenArchiveAt(location, ARCHIVE_TO_READ, archive, why)) return CommandFailure("list", why);
  ArchiveMessage message{};
  ArchiveResult result = ARCHIVE_OK;
  // Read before the head is printed, so that a failure here leaves standard output empty.
  if (listing.awaitingOnly) {
    std::vector<KeptReview> missions;
    result = ReadMissionsInState(archive, listing.awaiting, missions, message);
    for (const KeptReview& mission : missions)
      listing.inState.insert(mission.recordId);
  }
  if (result != ARCHIVE_OK) {
    CloseArchive(archive);
    return CommandFailure("list", message.text);
  }
  bool written = PrintHead(listing);
  // When the head could not be written the records are not read; `result` stays ARCHIVE_OK and the
  // last line reports the output failure.
  if (written) result = ListRecords(archive, filter, VisitRecord, &listing, message);
  CloseArchive(archive);
  // Returning before PrintTail leaves a JSON listing that broke off after some rows without its
  // closing bracket, so a parser does not take it for complete.
  if (result != ARCHIVE_OK) return CommandFailure("list", message.text);
  written = written && !listing.failed && PrintTail(listing) && std::fflush(stdout) == 0;
  return written ? 0 : CommandFailure("list", "standard output could not take the listing");
}
