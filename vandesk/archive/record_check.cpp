// The one check of a record and its files.
#include "vandesk/archive/record_check.h"

#include <cstring>

#include "vandesk/archive/record_digest.h"
#include "vandesk/naming/archive_name.h"

namespace {

// Every field not set here is value-initialised, so `nameRefused` starts false and `why` and
// `sha256Now` start empty; a caller changes only what its case needs. FILE_READ stays as the
// reading of findings about the record itself, which involve no file.
RecordFinding Finding(VerifyFinding finding, int16_t kind) {
  RecordFinding found{};
  found.finding = finding;
  found.kind = kind;
  found.reading = FILE_READ;
  return found;
}

// Adds at most one finding per file. The caller clears this kind's bytes and size first, because
// the refused-name path returns without touching them.
void CheckFile(Archive& archive, int16_t kind, const ArchiveFile& file, RecordCheck& check) {
  NameMessage named{};
  if (CheckArchiveName(file.name, named) != NAME_OK) {
    RecordFinding found = Finding(FINDING_FILE_UNREADABLE, kind);
    found.nameRefused = true;
    found.reading = FILE_REFUSED;
    found.why = named.text;
    check.findings.push_back(found);
    return;
  }
  ++check.filesRead;
  std::string& bytes = check.bytes[kind];
  RecordFinding found = Finding(FINDING_FILE_CHANGED, kind);
  found.reading = ReadArchiveFile(archive, file.name, bytes, found.why);
  if (found.reading == FILE_MISSING) {
    found.finding = FINDING_FILE_MISSING;
  } else if (found.reading == FILE_DISAGREES) {
    // The finding stays FINDING_FILE_CHANGED as set above; the digest is worked out only so that
    // the finding can show what was read.
    Sha256Text(bytes, found.sha256Now);
  } else if (found.reading != FILE_READ) {
    found.finding = FINDING_FILE_UNREADABLE;
  } else if (!Sha256Text(bytes, found.sha256Now) ||
             std::strcmp(found.sha256Now, file.sha256) != 0) {
    found.finding = FINDING_FILE_CHANGED;
  } else {
    check.sizes[kind] = bytes.size();
    return;
  }
  // The size is taken before the bytes are dropped; the other way round it would be 0 for every
  // file that failed.
  check.sizes[kind] = bytes.size();
  bytes.clear();
  check.findings.push_back(found);
}

}  // namespace

void CheckArchivedRecord(Archive& archive, const MissionRecord& record, const char* previousDigest,
                         RecordCheck& check) {
  check.findings.clear();
  check.filesRead = 0;
  char digest[DIGEST_TEXT_SIZE] = {};
  // An unfit column settles the matter without a digest, since the field then does not hold what
  // the store holds.
  if (record.unfitColumn != nullptr || !RecordDigest(record, digest) ||
      std::strcmp(digest, record.recordDigest) != 0) {
    RecordFinding changed = Finding(FINDING_RECORD_CHANGED, -1);
    if (record.unfitColumn != nullptr) changed.why = record.unfitColumn;
    check.findings.push_back(changed);
  }
  if (previousDigest != nullptr && std::strcmp(record.previousDigest, previousDigest) != 0) {
    check.findings.push_back(Finding(FINDING_CHAIN_BROKEN, -1));
  }
  for (int16_t kind = 0; kind < FILE_KINDS; ++kind) {
    // Clearing each kind, even one the record names no file for, lets the caller use one
    // RecordCheck for many records.
    check.bytes[kind].clear();
    check.sizes[kind] = 0;
    const ArchiveFile& file = RecordFile(record, kind);
    if (file.name[0] != '\0') CheckFile(archive, kind, file, check);
  }
}

bool RecordLooksWhole(Archive& archive, const MissionRecord& record) {
  if (record.unfitColumn != nullptr) return false;
  char digest[DIGEST_TEXT_SIZE] = {};
  // The digest needs only the record in memory, so a changed record is turned down before any file
  // is looked for.
  if (!RecordDigest(record, digest) || std::strcmp(digest, record.recordDigest) != 0) return false;
  for (int kind = 0; kind < FILE_KINDS; ++kind) {
    const ArchiveFile& file = RecordFile(record, kind);
    if (file.name[0] != '\0' && !ArchiveFileIsThere(archive, file.name)) return false;
  }
  return true;
}

const char* IntegrityWords(RecordIntegrity integrity) {
  switch (integrity) {
    case INTEGRITY_RECORD_ONLY:
      return "Record only: files not re-read here";
    case INTEGRITY_FILES_UNCHANGED:
      return "Files unchanged since archived";
    case INTEGRITY_CHANGED:
      return "Changed since archived";
    case INTEGRITY_NOT_CHECKED:
      break;
  }
  // Placed after the switch, so a value outside the enumerators gets these words too.
  return "Not checked";
}
