// Archives made directly for tests and benchmarks: made-up downloads of a few dozen loggers, an
// hour apart, appended through the store in large transactions with a small file each, so an
// archive of 100 000 records takes seconds. Each record's facts follow from its number alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/archive/archive.h"

inline constexpr int FIXTURE_LOGGERS = 40;
inline constexpr int64_t FIXTURE_FIRST_DOWNLOAD = 1704067200;  // 2024-01-01 00:00 UTC
inline constexpr int64_t FIXTURE_DOWNLOAD_STEP = 3600;

// The facts of the n-th made-up download (from 1): its logger is one of FIXTURE_LOGGERS, every
// seventh has an excursion, and it is downloaded FIXTURE_DOWNLOAD_STEP after the one before.
MissionRecord FixtureRecord(int64_t n);

// The serial of the fixture's k-th logger (from 0).
std::string FixtureSerial(int k);

struct FixtureOptions {
  bool withFiles = true;  // write each record's report beside it, or record names only
  int32_t batch = 1000;   // records per transaction
};

// Appends records n = first ... first + count - 1 (on a server archive, a record with its file
// in each transaction).
ArchiveResult FillArchive(Archive& archive, int64_t first, int64_t count,
                          const FixtureOptions& options, ArchiveMessage& message);

// Every file under the archive's folder but its database, relative and sorted.
std::vector<std::string> ArchiveFileNames(const std::string& folder);
