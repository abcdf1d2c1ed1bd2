// vandesk audit: the archive's trail, oldest first, as lines, CSV or a printed PDF: each event's
// time in UTC and in the zone of the clock that gave it, who, what, the record or account
// concerned, the old and new value and the reason. It only reads: it writes no trail row.
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "vanchart/outputs/table_document.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/record_filter_options.h"
#include "vandesk/command/usage_text.h"

namespace {

// Turns the options into one ChainQuery and sends the matching rows to standard output, a CSV file
// or a PDF. Standard output is fed row by row through WriteRow, while the file forms first collect
// the rows with KeepRow and replace their target in one step. CsvLine and CSV_HEADER are shared by
// the CSV outputs and by the digest in the PDF's footers, so these agree byte for byte on the same
// rows. Callbacks get their state through a void pointer, which must point to the type each one
// casts to.
enum AuditOption : uint8_t { OPT_RECORD, OPT_SINCE, OPT_UNTIL, OPT_CSV, OPT_PDF };

// Kept in the order of AuditOption, whose values name these options to OptionGiven.
const std::vector<OptionSpec> AUDIT_OPTIONS = {
    {"--record", true}, {"--since", true}, {"--until", true}, {"--csv", true}, {"--pdf", true}};

// "2027-01-05T10:00:00+01:00": the moment in the zone that was recorded with it.
std::string ZonedTime(int64_t at, int32_t zoneOffset) {
  // The offset is added first and the sum formatted as if it were UTC, which gives the local clock
  // reading without the machine's own zone. With an offset of 3600, 09:00:00 UTC becomes
  // 10:00:00+01:00.
  const std::time_t local = static_cast<std::time_t>(at + zoneOffset);
  struct tm fields {};
  gmtime_r(&local, &fields);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &fields);
  // The sign is taken off before dividing, so that hours and minutes both come out positive:
  // -12600 seconds gives 210 minutes, printed as -03:30.
  const int32_t minutes = (zoneOffset < 0 ? -zoneOffset : zoneOffset) / 60;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", zoneOffset < 0 ? '-' : '+',
                static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
  return std::string(text) + zone;
}

// A value quoted for CSV when it holds a comma, a quote or a line break.
std::string Csv(const std::string& value) {
  // Plain values stay unquoted. Otherwise the value is wrapped and each inner quote doubled: say
  // "hi" becomes "say ""hi""".
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// A value on one line of the listing: its line breaks shown as \n.
std::string OneLine(const std::string& value) {
  std::string line;
  for (const char c : value) {
    if (c == '\n') {
      // A carriage return is dropped, so a CRLF pair shows as one \n.
      line += "\\n";
    } else if (c != '\r') {
      line += c;
    }
  }
  return line;
}

// The fields beyond the trail's own (a re-arm's profile and clock, a signature's digests ...),
// as "name=value" joined by "; ".
std::string Details(const ChainRow& row) {
  // The fields that have a column of their own. A field given a new column must be added here too,
  // or it would appear twice in the row.
  static const char* const OWN[] = {"account", "event", "concerns", "old", "new", "reason"};
  std::string text;
  for (const ChainField& field : row.fields) {
    bool own = false;
    for (const char* name : OWN)
      own = own || field.name == name;
    if (own) continue;
    if (!text.empty()) text += "; ";
    text += field.name + "=" + field.value;
  }
  return text;
}

// What WriteRow needs for each row. The failed flag lets WriteTrail tell an output that broke from
// an archive that could not be read.
struct Listing {
  std::FILE* out;
  bool csv;
  bool failed = false;
};

// The columns must follow CSV_HEADER in number and order. The desk's time is filled in only when
// it differs from the row's time, and the record only when its id is above 0. Any change here also
// changes the SHA-256 printed in the PDF.
std::string CsvLine(const ChainRow& row) {
  const std::string when = ZonedTime(row.at, row.zoneOffset);
  const std::string record = row.recordId > 0 ? std::to_string(row.recordId) : "";
  return std::to_string(row.position) + "," + when + "," +
         (row.deskAt != row.at ? ZonedTime(row.deskAt, row.zoneOffset) : "") + "," +
         Csv(ChainFieldValue(row, "account")) + "," + Csv(ChainFieldValue(row, "event")) + "," +
         record + "," + Csv(ChainFieldValue(row, "concerns")) + "," +
         Csv(ChainFieldValue(row, "old")) + "," + Csv(ChainFieldValue(row, "new")) + "," +
         Csv(ChainFieldValue(row, "reason")) + "," + Csv(Details(row)) + "\n";
}

// Called by ReadChainRows for each row, with a Listing as context. Returns 1 once a write has
// failed and 0 otherwise.
int16_t WriteRow(const ChainRow& row, void* context) {
  Listing& listing = *static_cast<Listing*>(context);
  const std::string when = ZonedTime(row.at, row.zoneOffset);
  const std::string record = row.recordId > 0 ? std::to_string(row.recordId) : "";
  std::string line;
  if (listing.csv) {
    line = CsvLine(row);
  } else {
    line = when + "  " + OneLine(ChainFieldValue(row, "account")) + "  " +
           OneLine(ChainFieldValue(row, "event"));
    if (!record.empty()) line += "  record " + record;
    const std::string concerns = ChainFieldValue(row, "concerns");
    if (!concerns.empty()) line += "  account " + OneLine(concerns);
    const std::string before = ChainFieldValue(row, "old");
    const std::string after = ChainFieldValue(row, "new");
    // Old and new values read as "old -> new"; a new value alone stands without the arrow, and an
    // old value alone keeps it, to show that nothing took its place.
    if (!before.empty()) line += "  " + OneLine(before) + " ->";
    if (!after.empty()) line += (before.empty() ? "  " : " ") + OneLine(after);
    const std::string reason = ChainFieldValue(row, "reason");
    if (!reason.empty()) line += "  reason: " + OneLine(reason);
    const std::string details = Details(row);
    if (!details.empty()) line += "  (" + OneLine(details) + ")";
    line += "\n";
  }
  // Once set, the flag stays set and nothing more is written.
  listing.failed = listing.failed || std::fputs(line.c_str(), listing.out) < 0;
  return listing.failed ? 1 : 0;
}

constexpr const char* CSV_HEADER =
    "position,time,desk_time,account,event,record,concerns,old,new,reason,details\n";

// Rows go out as they are read, so a failure midway can leave part of the trail on the output.
bool WriteTrail(Archive& archive, const ChainQuery& query, std::FILE* out, bool csv,
                std::string& why) {
  Listing listing{out, csv};
  if (csv && std::fputs(CSV_HEADER, out) < 0) listing.failed = true;
  ArchiveMessage message{};
  if (!listing.failed && ReadChainRows(archive, query, WriteRow, &listing, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  // The flush brings out write errors that the buffer still hides.
  if (listing.failed || std::fflush(out) != 0) {
    why = "the trail cannot be written";
    return false;
  }
  return true;
}

// Bytes to a temporary file beside `path`, synced, then renamed over it.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& why) {
  // In the same directory, so that the rename stays within one file system. The process id keeps
  // two runs at once apart.
  const std::string temporary = path + ".vandesk-" + std::to_string(getpid());
  // The x mode refuses a file that already exists instead of overwriting it.
  std::FILE* out = std::fopen(temporary.c_str(), "wx");
  if (out == nullptr) {
    why = path + ": cannot be written";
    return false;
  }
  // Synced before the rename, so that the final name does not come to stand for data not yet on
  // disk.
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                 std::fflush(out) == 0 && fsync(fileno(out)) == 0;
  // The close comes first in the expression so that it runs even after a failed write; its own
  // failure counts as well.
  written = std::fclose(out) == 0 && written;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  // Only the temporary file is removed; whatever stood at path before is still there.
  std::remove(temporary.c_str());
  why = path + ": cannot be written";
  return false;
}

// ---- The printed trail -----------------------------------------------------------------------

// The characters of the last column a printed row holds; a longer text goes on in the rows
// below it, so that nothing of it is left out.
constexpr std::size_t PRINTED_CHANGE_WIDTH = 38;

// `text` in pieces of at most `width` bytes, cut at spaces where it can be, never inside a
// UTF-8 character.
std::vector<std::string> Pieces(const std::string& text, std::size_t width) {
  // With a width of 5, "ab cdefg" gives "ab " and "cdefg": the cut falls after the last space,
  // which stays with the piece before it. A stretch without a space is cut at the width.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.size(), start + width);
    if (end < text.size()) {
      const std::size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > start) end = space + 1;
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
      // character's first byte. At least one byte is always taken, so the loop ends even on
      // malformed text.
      while (end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  // An empty text still gives one empty piece, because TrailTable reads the first without
  // checking.
  if (pieces.empty()) pieces.emplace_back();
  return pieces;
}

// Copies each row into the vector given as context, so the rows can be used after the read has
// ended.
int16_t KeepRow(const ChainRow& row, void* context) {
  static_cast<std::vector<ChainRow>*>(context)->push_back(row);
  return 0;
}

// The parts are joined before OneLine runs, so line breaks from any of them are shown as \n:
// "active -> closed; reason: left".
std::string ChangeText(const ChainRow& row) {
  std::string change;
  const std::string before = ChainFieldValue(row, "old");
  const std::string after = ChainFieldValue(row, "new");
  if (!before.empty()) change += before + " -> ";
  change += after;
  const std::string reason = ChainFieldValue(row, "reason");
  if (!reason.empty()) change += "; reason: " + reason;
  const std::string details = Details(row);
  if (!details.empty()) change += "; " + details;
  return OneLine(change);
}

PdfTable TrailTable(const std::vector<ChainRow>& rows) {
  PdfTable table;
  table.heading = "The trail";
  table.titles = {"time (its zone)", "account", "event", "concerns", "change"};
  table.widths = {118, 58, 70, 44, 0};
  table.none = "No event.";
  for (const ChainRow& row : rows) {
    // The record goes before the account: the concerns field is used only when the row has no
    // record id.
    std::string concerns = row.recordId > 0 ? "record " + std::to_string(row.recordId) : "";
    if (concerns.empty()) concerns = ChainFieldValue(row, "concerns");
    // An 80-byte text without spaces becomes pieces of 38, 38 and 4 bytes, hence three printed
    // rows. The later two leave the first four cells empty, which marks them as a continuation.
    const std::vector<std::string> change = Pieces(ChangeText(row), PRINTED_CHANGE_WIDTH);
    table.rows.push_back({ZonedTime(row.at, row.zoneOffset), ChainFieldValue(row, "account"),
                          ChainFieldValue(row, "event"), concerns, change[0]});
    for (std::size_t i = 1; i < change.size(); ++i)
      table.rows.push_back({"", "", "", "", change[i]});
  }
  return table;
}

// The printed trail: its rows as a table, every page's footer tied to the CSV of the same rows
// by that CSV's SHA-256; dated by its last row, so that the same trail prints the same bytes.
bool WriteTrailPdf(Archive& archive, const ChainQuery& query, const std::string& path,
                   std::string& why) {
  // Read once, so that the table, the event count and the digest all describe the same rows.
  std::vector<ChainRow> rows;
  ArchiveMessage message{};
  if (ReadChainRows(archive, query, KeepRow, &rows, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  // Must be built just as WriteTrail and WriteTrailFile build it, or the footer's digest would not
  // match a CSV of the same rows.
  std::string csv = CSV_HEADER;
  for (const ChainRow& row : rows)
    csv += CsvLine(row);
  TableDocument document;
  document.title = "Audit trail";
  document.lines = {std::string("Archive: ") + ArchiveLocationText(archive),
                    std::to_string(rows.size()) + " events, oldest first",
                    "The same rows as CSV (vandesk audit --csv) have the SHA-256 in each footer."};
  document.tables = {TrailTable(rows)};
  document.header = std::string("Audit trail of ") + ArchiveLocationText(archive);
  char digest[DIGEST_TEXT_SIZE] = {};
  Sha256Text(csv, digest);
  document.source = ReportSource{"the trail as CSV", digest};
  // The last element of an empty vector must not be read, so an empty trail uses a default row.
  const ChainRow last = rows.empty() ? ChainRow{} : rows.back();
  // With offset 0 the text ends in +00:00; its first 19 characters run up to the seconds, and Z
  // replaces the rest.
  document.createdIso = ZonedTime(last.at, 0).substr(0, 19) + "Z";
  document.creator = VERSION_LINE;
  std::string bytes;
  if (!RenderTableDocument(document, bytes, why)) return false;
  return WriteWholeFile(path, bytes, why);
}

// The CSV is built in memory and written only after the whole read succeeded, so a failed read
// leaves an existing file as it was.
bool WriteTrailFile(Archive& archive, const ChainQuery& query, const std::string& path,
                    std::string& why) {
  std::vector<ChainRow> rows;
  ArchiveMessage message{};
  if (ReadChainRows(archive, query, KeepRow, &rows, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  std::string csv = CSV_HEADER;
  for (const ChainRow& row : rows)
    csv += CsvLine(row);
  return WriteWholeFile(path, csv, why);
}

bool ReadAuditQuery(const ParsedCommand& parsed, ChainQuery& query, std::string& why) {
  query.kind = CHAIN_AUDIT;
  std::string value;
  if (OptionGiven(parsed, OPT_RECORD, &value)) {
    char* end = nullptr;
    const long long id = std::strtoll(value.c_str(), &end, 10);
    // The whole text must be a number above 0: "12x" fails because reading stops at the x, and "0"
    // and "-3" fail on the value.
    if (value.empty() || *end != '\0' || id <= 0) {
      why = "--record '" + value + "': not a record's id";
      return false;
    }
    query.recordId = id;
  }
  // A record filter is borrowed here only because the date readers fill that type; its four date
  // fields are then copied into the query.
  RecordFilter dates{};
  if (OptionGiven(parsed, OPT_SINCE, &value) && !ReadSinceFilter(value, dates, why)) return false;
  if (OptionGiven(parsed, OPT_UNTIL, &value) && !ReadUntilFilter(value, dates, why)) return false;
  query.hasSince = dates.hasSince;
  query.since = dates.since;
  query.hasUntil = dates.hasUntil;
  query.until = dates.until;
  return true;
}

}  // namespace

int RunAuditCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, AUDIT_OPTIONS, parsed, why)) {
    return CommandFailure("audit", why);
  }
  if (parsed.operands.size() != 1) return CommandFailure("audit", "one archive");
  ChainQuery query;
  if (!ReadAuditQuery(parsed, query, why)) return CommandFailure("audit", why);
  std::string csv;
  const bool toCsv = OptionGiven(parsed, OPT_CSV, &csv);
  if (toCsv && csv.empty()) return CommandFailure("audit", "--csv FILE (or - for standard output)");
  std::string pdf;
  const bool toPdf = OptionGiven(parsed, OPT_PDF, &pdf);
  // Unlike the CSV, the PDF is written only to a named file.
  if (toPdf && (pdf.empty() || pdf == "-")) return CommandFailure("audit", "--pdf FILE");
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(parsed.operands[0], location, why) ||
      !OpenArchiveAt(location, ARCHIVE_TO_READ, archive, why)) {
    return CommandFailure("audit", why);
  }
  bool written = true;
  // The PDF comes first, and if it fails no CSV is written.
  if (toPdf) written = WriteTrailPdf(archive, query, pdf, why);
  if (written && toCsv && csv != "-") {
    written = WriteTrailFile(archive, query, csv, why);
  } else if (written && (!toPdf || toCsv)) {
    written = WriteTrail(archive, query, stdout, toCsv, why);
  }
  CloseArchive(archive);
  return written ? 0 : CommandFailure("audit", why);
}
