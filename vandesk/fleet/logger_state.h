// Where a logger is and whether it may go out again, worked out from what the archive knows of
// it: its last download and its last re-arm (a re-arm sends it out, the next download brings
// it back), and its last calibration's due date against today's date.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/fleet/calendar_date.h"

enum LoggerWhereabouts : int16_t {
  FLEET_IN_ARCHIVE = 0,   // downloaded and not re-armed since (or never seen going out)
  FLEET_SENT_OUT = 1,     // re-armed after its last download: out with a shipment
  FLEET_OUT_OVERDUE = 2,  // sent out longer ago than the days a warehouse allows
};

struct LoggerFacts {
  bool downloaded = false;
  int64_t lastDownloadAt = 0;  // seconds since 1970 UTC
  bool rearmed = false;
  int64_t lastRearmAt = 0;
  int32_t rearmZone = 0;       // the desk's offset from UTC at the re-arm, seconds east
  std::string rearmReference;  // what it went out with ("shipment=4711"), or empty
  bool calibrated = false;
  CalendarDate due;  // the last calibration's
};

struct LoggerState {
  LoggerWhereabouts where = FLEET_IN_ARCHIVE;
  CalendarDate sentOn;  // when sent out: the re-arm's local date
  int64_t daysOut = 0;  // whole days since
  bool calibrationOverdue = false;
};

// The state at `now` (seconds since 1970 UTC, today's date `today` in the desk's zone); a
// logger out more than `overdueDays` days is overdue (`overdueDays` below 0: never).
LoggerState WorkOutLoggerState(const LoggerFacts& facts, int64_t now, const CalendarDate& today,
                               int32_t overdueDays);

// True when `today` is past `due`: on the due date itself a logger may still go out.
bool CalibrationOverdue(const CalendarDate& due, const CalendarDate& today);

// "calibration due 2026-11-30: overdue", as every line and page of a download names it.
std::string CalibrationOverdueNote(const CalendarDate& due);

// "in the archive", "sent out on 2027-01-02 (shipment=4711)", "sent out on 2026-11-20: overdue,
// 46 days out".
std::string WhereaboutsText(const LoggerFacts& facts, const LoggerState& state);
