// One record checked against what it holds: its digest, its link to the record before it, and
// each of its files against its SHA-256, read from wherever the archive keeps them. Checking the
// whole archive (archive_verify.h) and the web view's mission page both call it, so both find
// the same; each words the findings its own way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/archive/archive.h"

enum VerifyFinding : int16_t {
  FINDING_RECORD_CHANGED = 0,  // the record's content no longer matches its digest
  FINDING_CHAIN_BROKEN = 1,    // its link does not match the record before it, or the chain's end
  FINDING_RECORD_MISSING = 2,  // ids missing in the chain, or at its end
  FINDING_FILE_MISSING = 3,
  FINDING_FILE_CHANGED = 4,
  FINDING_FILE_UNREADABLE = 5,   // not a regular file, outside the archive, or a read fault
  FINDING_LEFTOVER = 6,          // a leftover of an interrupted download
  FINDING_UNNAMED_FILE = 7,      // a file of the folder that no record names: a record lost
  FINDING_ROW_CHANGED = 8,       // a row of another kind no longer matches its digest
  FINDING_ROW_MOVED = 9,         // a row matches its digest only with another record's id
  FINDING_ROW_MISSING = 10,      // positions missing in the chain
  FINDING_ACCOUNT_MISSING = 11,  // an account the chain recorded is not in the accounts
  FINDING_ACCOUNT_CHANGED = 12,  // an account differs from its recorded state, or has none
};

struct RecordFinding {
  VerifyFinding finding;
  int16_t kind;         // the file's FileKind; -1 for the record itself
  bool nameRefused;     // the record names its file outside the archive; `why` says how
  FileReading reading;  // how reading the file went
  // The reason a file was not read, or the SHA-256 a server keeps beside it; for a changed
  // record, the column whose stored value its field cannot hold, if that is how it changed.
  std::string why;
  char sha256Now[DIGEST_TEXT_SIZE];  // a changed file's SHA-256 as read now
};

struct RecordCheck {
  std::vector<RecordFinding> findings;  // the record's own first, then its files in kind order
  int32_t filesRead;                    // files looked for (a name refused is not looked for)
  // Each file as read, only where it matches its SHA-256: nothing is drawn or worked out from a
  // file that does not. Empty where it was not read or does not match.
  std::string bytes[FILE_KINDS];
  std::size_t sizes[FILE_KINDS];  // each file's size as read, matching or not; 0 where not read
};

// `previousDigest` is the digest the record must link to ("" for the first record), or null
// when the record before it is not there: the link then is not checked, the gap is the caller's
// finding.
void CheckArchivedRecord(Archive& archive, const MissionRecord& record, const char* previousDigest,
                         RecordCheck& check);

// The check cheap enough for every row of a listing: the record matches its digest and each of
// its files is there.
bool RecordLooksWhole(Archive& archive, const MissionRecord& record);

// What a check found, as verify and the web view both say it. The words name what was checked,
// never how the mission went: a record that holds may be of a mission with ten excursions.
enum RecordIntegrity : int16_t {
  INTEGRITY_NOT_CHECKED = 0,
  INTEGRITY_RECORD_ONLY = 1,      // RecordLooksWhole held: the files were not re-read
  INTEGRITY_FILES_UNCHANGED = 2,  // CheckArchivedRecord found nothing, nor a gap before it
  INTEGRITY_CHANGED = 3,          // a finding: the findings say what
};

// "Not checked", "Record only: files not re-read here", "Files unchanged since archived",
// "Changed since archived".
const char* IntegrityWords(RecordIntegrity integrity);
