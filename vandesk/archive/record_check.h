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
  FINDING_ROW_CHANGED = 7,       // a row of another kind no longer matches its digest
  FINDING_ROW_MOVED = 8,         // a row matches its digest only with another record's id
  FINDING_ROW_MISSING = 9,       // positions missing in the chain
  FINDING_ACCOUNT_MISSING = 10,  // an account the chain recorded is not in the accounts
  FINDING_ACCOUNT_CHANGED = 11,  // an account differs from its recorded state, or has none
};

struct RecordFinding {
  VerifyFinding finding;
  int16_t kind;         // the file's FileKind; -1 for the record itself
  bool nameRefused;     // the record names its file outside the archive; `why` says how
  FileReading reading;  // how reading the file went
  std::string why;      // the reason a file was not read, or the SHA-256 a server keeps beside it
  char sha256Now[DIGEST_TEXT_SIZE];  // a changed file's SHA-256 as read now
};

struct RecordCheck {
  std::vector<RecordFinding> findings;  // the record's own first, then its files in kind order
  int32_t filesRead;                    // files looked for (a name refused is not looked for)
  std::string bytes[FILE_KINDS];        // each file as read; empty where it was not
};

// `previousDigest` is the digest the record must link to ("" for the first record), or null
// when the record before it is not there: the link then is not checked, the gap is the caller's
// finding.
void CheckArchivedRecord(Archive& archive, const MissionRecord& record, const char* previousDigest,
                         RecordCheck& check);

// The check cheap enough for every row of a listing: the record matches its digest and each of
// its files is there.
bool RecordLooksWhole(Archive& archive, const MissionRecord& record);
