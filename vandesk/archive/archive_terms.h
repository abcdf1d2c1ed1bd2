// What goes in and out of the archive beside a mission's record: a listing's filter, a
// download's files in memory, its key, and the visitor that is handed each record in turn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vandesk/archive/mission_record.h"

// Which records a listing gives, newest first.
struct RecordFilter {
  char serial[SERIAL_TEXT_SIZE];  // empty: every logger
  bool hasSince;
  int64_t since;  // downloaded at or after, seconds since 1970 UTC
  bool hasUntil;
  int64_t until;  // downloaded before
  bool excursionsOnly;
  int64_t beforeId;  // a page: only ids below it; 0 from the newest
  int32_t limit;     // at most this many; 0 for all
};

// One file of a download, as bytes in memory.
struct DownloadFile {
  int16_t kind;  // FileKind
  const char* bytes;
  std::size_t size;
};

// Names one download among all others: the desk makes one for each logger it takes
// (NewDownloadKey), so that a download archived again after an answer was lost is found, not
// recorded twice. Printable, no longer than DOWNLOAD_KEY_SIZE - 1; empty: no key.
inline constexpr int DOWNLOAD_KEY_SIZE = 65;

// Called for each record in turn; non-zero stops the walk (the operation still gives ARCHIVE_OK).
using RecordVisitor = int16_t (*)(const MissionRecord& record, void* context);
