// The slip drawn through vanchart's outputs room and written out.
#include "vandesk/command/head_slip.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "vanchart/outputs/document_facts.h"
#include "vanchart/outputs/pdf_slip.h"
#include "vandesk/command/usage_text.h"

namespace {

// The time is broken down as UTC, so a slip reads the same whatever zone the machine is set to.
// For example, 0 gives "1970-01-01 00:00:00 UTC", 23 characters and a terminator, which fits the
// 32 bytes.
std::string UtcSecondText(int64_t seconds) {
  const auto value = static_cast<time_t>(seconds);
  std::tm fields{};
  gmtime_r(&value, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &fields);
  return text;
}

// The flush is part of the test because fwrite may only have filled the stream's buffer; a full
// disk or a closed pipe can first show when the buffer is emptied.
bool WriteBytes(std::FILE* out, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

// To a temporary file beside `path`, synced, then renamed over it.
bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string& why) {
  // Kept in the target's own folder, since rename cannot move a file across file systems; the
  // process id keeps two runs writing the same target apart.
  const std::string temporary = path + ".vandesk-" + std::to_string(getpid());
  // The "x" makes fopen fail on a name that already exists instead of emptying that file.
  std::FILE* out = std::fopen(temporary.c_str(), "wx");
  if (out == nullptr) {
    why = path + ": cannot be written";
    return false;
  }
  bool written = WriteBytes(out, bytes) && fsync(fileno(out)) == 0;
  // fclose stands first so that the stream is closed even when an earlier step failed; its own
  // failure counts too.
  written = std::fclose(out) == 0 && written;
  // Until this rename, a file already at `path` keeps its old content.
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  why = path + ": cannot be written";
  return false;
}

}  // namespace

bool WriteHeadSlip(const KeptHead& head, const std::string& position, const std::string& archive,
                   const std::string& target, std::string& why) {
  DocumentFacts facts;
  if (!WorkOutDocumentFacts(facts, why)) return false;
  PdfSlip slip;
  slip.title = "Head of the archive's chain";
  slip.rows = {
      {"Archive", archive, false},
      {"Position", position, false},
      {"Recorded", UtcSecondText(head.time), false},
      {"SHA-256", head.digest, true},
      {"Head line", FormatKeptHead(head), true},
      {"Printed", UtcSecondText(facts.madeAtEpoch), false},
  };
  slip.note =
      "Keep this slip apart from the archive (filed, or with someone who cannot change it). "
      "\"vandesk verify ARCHIVE --head 'LINE'\", the head line typed back, shows whether the "
      "chain still holds this head unchanged: everything recorded up to it is then as it was.";
  slip.madeBy = VERSION_LINE;
  slip.madeAt = FormatIsoMadeAt(facts);
  std::string pdf;
  if (!RenderPdfSlip(slip, pdf, why)) return false;
  if (target == "-") {
    if (WriteBytes(stdout, pdf)) return true;
    why = "standard output could not take the slip";
    return false;
  }
  return WriteFileWhole(target, pdf, why);
}
