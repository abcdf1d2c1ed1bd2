// A mission judged against a product's own limits: the log's time above and below the product's
// range against what it allows, and the worst mean kinetic temperature over any window of the
// product's length against its limit. Only a log that holds the whole mission, and one long
// enough to fill the window, can be within the product's limits; a limit passed in any log is
// passed.
#pragma once

#include <cstdint>
#include <string>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vandesk/product/product_rules.h"
#include "vandesk/product/window_kinetic.h"

enum ProductVerdictKind : int16_t {
  PRODUCT_WITHIN_LIMITS = 0,  // every limit kept, over the whole mission
  PRODUCT_LIMIT_PASSED = 1,   // at least one limit passed
  PRODUCT_NOT_JUDGED = 2,     // no limit passed, but the log cannot show every one kept
};

struct ProductVerdict {
  ProductVerdictKind kind = PRODUCT_NOT_JUDGED;
  // The product's limits in the report's unit, as they were applied.
  double high = 0;
  double low = 0;
  double mktLimit = 0;
  int64_t minutesAbove = 0;  // the log's samples strictly beyond, times the sample rate
  int64_t minutesBelow = 0;
  bool abovePassed = false;
  bool belowPassed = false;
  WindowKinetic window;       // the worst window, when the log fills one
  LocalMinute windowStart{};  // its first sample's time
  bool mktPassed = false;
  int64_t logMinutes = 0;  // what the log spans: its samples times the sample rate
  bool wholeMission = false;
};

// The mission of `report` (with its `stats`, whose activation energy the window's mean kinetic
// temperature uses) against `rules`, whose temperatures are taken into the report's unit.
ProductVerdict JudgeAgainstProduct(const ChartReport& report, const MissionStatistics& stats,
                                   const ProductRules& rules);

// "within product limits", "product limits passed: time above, MKT" or "not judged against the
// product": the verdict's first words, in ASCII.
std::string ProductVerdictHeadline(const ProductVerdict& verdict);

// The headline, then every limit against what the log showed, in ASCII (temperatures with the
// report's unit letter):
//   "within product limits; 0 min above 8.0 C (1 h 0 min allowed), 20 min below 2.0 C
//    (30 min allowed), worst 24 h MKT 6.1 C from 2027-01-03 10:00 (limit 8.0 C)"
std::string ProductVerdictText(const ProductVerdict& verdict, const ChartReport& report,
                               const ProductRules& rules);
