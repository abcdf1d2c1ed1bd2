// Judging a mission's log against a product's limits, and the verdict in words.
#include "vandesk/product/product_verdict.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "vanchart/statistics/readable_time.h"
#include "vanchart/statistics/statistics_rows.h"

namespace {

// A limit taken into the other unit is off the written value by a rounding at most; a sample
// equal to the limit as written is not beyond it.
constexpr double BEYOND_MARGIN = 1e-9;

double InReportUnit(double value, bool productFahrenheit, bool reportFahrenheit) {
  if (productFahrenheit == reportFahrenheit) return value;
  return reportFahrenheit ? value * 9 / 5 + 32 : (value - 32) * 5 / 9;
}

// "8.0", "25.05", "46.4", never "-0.0": a limit keeps its two decimals where it has them, a
// measured temperature has one.
std::string Degrees(double value, const ChartReport& report, bool limit) {
  char text[32];
  std::snprintf(text, sizeof text, limit ? "%.2f" : "%.1f", value);
  std::string shown = text;
  if (limit && shown.back() == '0') shown.pop_back();
  if (shown == "-0.0") shown = "0.0";
  return shown + (report.fahrenheit ? " F" : " C");
}

std::string Allowed(int64_t minutes) {
  return minutes == 0 ? "none allowed" : FormatMinutes(minutes) + " allowed";
}

std::string Hours(int32_t hours) {
  return std::to_string(hours) + " h";
}

}  // namespace

ProductVerdict JudgeAgainstProduct(const ChartReport& report, const MissionStatistics& stats,
                                   const ProductRules& rules) {
  ProductVerdict verdict;
  verdict.high = InReportUnit(rules.high, rules.fahrenheit, report.fahrenheit);
  verdict.low = InReportUnit(rules.low, rules.fahrenheit, report.fahrenheit);
  verdict.mktLimit = InReportUnit(rules.mktLimit, rules.fahrenheit, report.fahrenheit);
  verdict.wholeMission = stats.wholeMission;
  const int64_t rate = report.sampleRate > 0 ? report.sampleRate : 1;
  verdict.logMinutes = static_cast<int64_t>(report.log.size()) * rate;
  for (const LogSample& sample : report.log) {
    if (sample.temperature > verdict.high + BEYOND_MARGIN) verdict.minutesAbove += rate;
    if (sample.temperature < verdict.low - BEYOND_MARGIN) verdict.minutesBelow += rate;
  }
  verdict.abovePassed = verdict.minutesAbove > rules.allowedMinutesAbove;
  verdict.belowPassed = verdict.minutesBelow > rules.allowedMinutesBelow;
  verdict.window = WorstWindowKinetic(report.log, report.fahrenheit, static_cast<int>(rate),
                                      int64_t{rules.mktWindowHours} * 60, stats.activationEnergy);
  if (verdict.window.filled) {
    verdict.windowStart = report.log[verdict.window.first].time;
    verdict.mktPassed = verdict.window.meanKinetic > verdict.mktLimit + BEYOND_MARGIN;
  }
  if (verdict.abovePassed || verdict.belowPassed || verdict.mktPassed) {
    verdict.kind = PRODUCT_LIMIT_PASSED;
  } else if (report.log.empty() || !verdict.wholeMission || !verdict.window.filled) {
    verdict.kind = PRODUCT_NOT_JUDGED;
  } else {
    verdict.kind = PRODUCT_WITHIN_LIMITS;
  }
  return verdict;
}

std::string ProductVerdictHeadline(const ProductVerdict& verdict) {
  if (verdict.kind == PRODUCT_WITHIN_LIMITS) return "within product limits";
  if (verdict.kind == PRODUCT_NOT_JUDGED) return "not judged against the product";
  std::vector<const char*> passed;
  if (verdict.abovePassed) passed.push_back("time above");
  if (verdict.belowPassed) passed.push_back("time below");
  if (verdict.mktPassed) passed.push_back("MKT");
  std::string headline = "product limits passed: ";
  for (std::size_t i = 0; i < passed.size(); ++i)
    headline += (i > 0 ? ", " : "") + std::string(passed[i]);
  return headline;
}

std::string ProductVerdictText(const ProductVerdict& verdict, const ChartReport& report,
                               const ProductRules& rules) {
  std::string text = ProductVerdictHeadline(verdict);
  if (report.log.empty()) return text + ": no samples";
  text += "; " + FormatMinutes(verdict.minutesAbove) + " above " +
          Degrees(verdict.high, report, true) + " (" + Allowed(rules.allowedMinutesAbove) + "), " +
          FormatMinutes(verdict.minutesBelow) + " below " + Degrees(verdict.low, report, true) +
          " (" + Allowed(rules.allowedMinutesBelow) + "), ";
  const std::string window = Hours(rules.mktWindowHours);
  if (verdict.window.filled) {
    text += "worst " + window + " MKT " + Degrees(verdict.window.meanKinetic, report, false) +
            " from " + FormatReadableTime(verdict.windowStart) + " (limit " +
            Degrees(verdict.mktLimit, report, true) + ")";
  } else {
    text += window + " MKT window not filled: the log spans " + FormatMinutes(verdict.logMinutes);
  }
  if (!verdict.wholeMission) text += "; the log holds only part of the mission";
  return text;
}
