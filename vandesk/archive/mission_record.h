// The record of one download, as the archive keeps it: the logger, the times, the mission's
// settings and statistics, the files written for it, and its place in the chain of records.
#pragma once

#include <cstdint>

inline constexpr int SERIAL_TEXT_SIZE = 17;   // 16 hexadecimal digits
inline constexpr int TIME_TEXT_SIZE = 20;     // "YYYY-MM-DDTHH:MM:SS"
inline constexpr int DIGEST_TEXT_SIZE = 65;   // SHA-256 in lower-case hexadecimal
inline constexpr int RECORD_NAME_SIZE = 432;  // a name inside the archive, a number included

// The files of a download, in the order the record holds them.
enum FileKind : int16_t { FILE_REPORT = 0, FILE_PDF = 1, FILE_JSON = 2 };
inline constexpr int FILE_KINDS = 3;

// Each kind's extension, added to the download's name.
inline constexpr const char* FILE_EXTENSIONS[FILE_KINDS] = {".txt", ".pdf", ".json"};

// A file of the archive; an empty name: the download has no file of this kind.
struct ArchiveFile {
  char name[RECORD_NAME_SIZE];  // relative to the archive's folder
  char sha256[DIGEST_TEXT_SIZE];
};

struct MissionRecord {
  int64_t id;                   // from 1, in the order recorded; given by the store
  char name[RECORD_NAME_SIZE];  // the download's name, without extension; unique
  char serial[SERIAL_TEXT_SIZE];
  char missionStart[TIME_TEXT_SIZE];  // local, as the report gives it, or "na"
  char firstSample[TIME_TEXT_SIZE];   // local "YYYY-MM-DDTHH:MM"; empty without samples
  char lastSample[TIME_TEXT_SIZE];
  int64_t downloadedAt;              // the PC's clock, seconds since 1970-01-01 UTC
  int32_t zoneOffset;                // the PC's local time then, seconds east of UTC
  char loggerClock[TIME_TEXT_SIZE];  // the logger's clock at the download, local
  int64_t clockOffset;               // the logger's clock minus the PC's, seconds
  int32_t samples;                   // in the log
  char unit[2];                      // "C" or "F": the unit of every temperature below
  double lowThreshold;
  double highThreshold;
  double minimum;  // the statistics mean something only with samples
  double maximum;
  double mean;
  double meanKinetic;
  int64_t minutesBelow;  // below the low threshold
  int64_t minutesAbove;  // above the high threshold
  int32_t lowAlarms;     // the logger's alarm periods
  int32_t highAlarms;
  int16_t excursion;  // given by the store: any alarm or time beyond
  int16_t imported;   // read from a report written earlier, not downloaded
  ArchiveFile report;
  ArchiveFile pdf;
  ArchiveFile json;
  char previousDigest[DIGEST_TEXT_SIZE];  // of the record before it; empty for the first
  char recordDigest[DIGEST_TEXT_SIZE];    // of this record's content and previousDigest
  // Set by the store on reading: the first column whose stored value is not of its type or
  // does not fit its field whole (the field then holds it narrowed or cut, so the record has
  // changed whatever its digest says); null when every value was read whole.
  const char* unfitColumn;
  // Given by the archive, not stored: the first earlier record of the same mission (the same
  // serial, mission start, samples and log), as a download is archived and a record shown; 0
  // when there is none.
  int64_t sameMissionAs;
};

inline ArchiveFile& RecordFile(MissionRecord& record, int kind) {
  return kind == FILE_REPORT ? record.report : kind == FILE_PDF ? record.pdf : record.json;
}
inline const ArchiveFile& RecordFile(const MissionRecord& record, int kind) {
  return kind == FILE_REPORT ? record.report : kind == FILE_PDF ? record.pdf : record.json;
}
