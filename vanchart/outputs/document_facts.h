// What the printed report and the JSON say of themselves: when they were made (the moment that
// SOURCE_DATE_EPOCH gives, else now), by which program, and the time zone that TZ names, in
// which every time of the document is read. The report itself records no zone: its times are
// the local times the logger and the PC kept, so TZ should name the zone of the PC that ran the
// download.
#pragma once

#include <cstdint>
#include <string>

#include "vanchart/report/local_minute.h"

struct DocumentFacts {
  std::string madeBy;                            // "vanchart 1.03"
  int64_t madeAtEpoch = 0;                       // seconds since 1970-01-01 00:00:00 UTC
  LocalSecond madeAt = {{1970, 1, 1, 0, 0}, 0};  // in the zone below
  int64_t utcOffsetSeconds = 0;                  // of madeAt
  std::string zoneAbbreviation;                  // of madeAt: "CET", "UTC"
  std::string timeZone;  // "Europe/Berlin", TZ as given, or the abbreviation and offset
};

// The facts for now, or for SOURCE_DATE_EPOCH when it is set; false with a one-line reason when
// SOURCE_DATE_EPOCH is not a count of seconds.
bool WorkOutDocumentFacts(DocumentFacts& facts, std::string& error);

// The facts for `epoch` in the zone of TZ.
DocumentFacts DocumentFactsAt(int64_t epoch);

// "2026-12-18 14:05:09 +01:00": the moment for a reader, beside the zone named on its own.
std::string FormatMadeAt(const DocumentFacts& facts);

// "2026-12-18T14:05:09+01:00".
std::string FormatIsoMadeAt(const DocumentFacts& facts);

// "UTC+01:00", "UTC-05:30".
std::string FormatUtcOffset(int64_t seconds);
