// What the archive knows of its loggers, gathered for `logger show` and `logger list` and for
// the desk's line: each logger's downloads, re-arms (each sends it out, the next download brings
// it back) and calibrations, its whereabouts and calibration state today, and the table printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/fleet_rows.h"
#include "vandesk/fleet/logger_state.h"

struct FleetDownload {
  int64_t id = 0;
  std::string when;  // the PC's time with its offset, as people read it
  int32_t samples = 0;
  std::string file;  // the report's name in the archive
};

struct FleetLogger {
  std::string serial;
  LoggerFacts facts;
  LoggerState state;
  std::string lastDownload;   // as `when` above; empty when never downloaded here
  std::string lastReport;     // the last download's report in the archive
  std::string rearmShipment;  // the shipment reference of the download it was re-armed at
  long deviceSamples = -1;    // the logger's total sample counter in its last report; -1 unknown
  std::vector<CalibrationFacts> calibrations;  // oldest first
  std::vector<FleetDownload> downloads;        // newest first; only for one logger
};

struct FleetOverview {
  std::vector<FleetLogger> loggers;  // by serial
};

// Every logger the archive knows (only `serial` when it is not empty, with its downloads), its
// state now; a logger out more than `overdueDays` days is overdue (below 0: never). False with
// one line in `why`.
bool ReadFleetOverview(Archive& archive, const std::string& serial, int32_t overdueDays,
                       FleetOverview& overview, std::string& why);

// The latest calibration's due date of `serial` and whether it is past today; false with one
// line in `why`. `calibrated` false when the logger has none.
bool ReadCalibrationState(Archive& archive, const std::string& serial, bool& calibrated,
                          CalendarDate& due, bool& overdue, std::string& why);

// Today's date on this machine's clock and zone.
CalendarDate Today();

enum FleetFormat : uint8_t { FLEET_TEXT = 0, FLEET_CSV = 1, FLEET_JSON = 2 };

// The loggers' table on standard output: serial, state, last download, last calibration and its
// due date, the calibration's state, the re-arm's shipment reference and the device's total
// samples.
void PrintFleet(const FleetOverview& overview, FleetFormat format);
