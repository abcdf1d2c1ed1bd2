// The verdict on a mission against its own thresholds, worked out from the statistics of its
// report: within limits, excursions (how many on each side and for how long), incomplete (the
// log covers only part of the mission, the alarm memory is full, or the data disagree) or no
// data (no sample). Its kind for programs, its text in ASCII on one line for the desk's line,
// the records and the certificates.
#pragma once

#include <cstdint>
#include <string>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"

enum VerdictKind : uint8_t {
  VERDICT_WITHIN_LIMITS = 0,
  VERDICT_EXCURSIONS = 1,
  VERDICT_INCOMPLETE = 2,  // never within limits: what is missing may hold an excursion
  VERDICT_NO_DATA = 3,     // never within limits: nothing was measured
};

// What the logger counted beyond one threshold: its alarm periods and their time (the log's
// exact time where the log holds the whole mission).
struct VerdictSide {
  int periods = 0;
  int64_t minutes = 0;
};

struct MissionVerdict {
  VerdictKind kind = VERDICT_NO_DATA;
  VerdictSide below;
  VerdictSide above;
  // "within limits", "excursions: 4 below 2.0 C for 6 h 10 min, 3 above 8.0 C for 15 h 30 min",
  // "incomplete: the log holds 2048 of the mission's 2161 samples; 1 above 10.0 C for 45 min",
  // "no data: start delay still running".
  std::string text;
};

// The verdict on the mission of `report`, whose statistics are `stats`.
MissionVerdict JudgeMission(const ChartReport& report, const MissionStatistics& stats);

// "within limits", "excursions", "incomplete", "no data".
const char* VerdictKindName(VerdictKind kind);
