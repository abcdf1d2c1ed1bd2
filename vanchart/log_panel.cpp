// The log panel: the samples as a polyline over time, the low and high thresholds as lines,
// the alarm periods as shaded bands, a temperature axis in the report's unit and a time axis
// with dates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "vanchart/chart_panels.h"
#include "vanchart/chart_scale.h"
#include "vanchart/svg_elements.h"

namespace {

constexpr int kTemperatureTicks = 6;
constexpr int kTimeTicks = 8;
constexpr std::size_t kMarkedSamplesMax = 120;  // above this, dots would only clutter the line
constexpr double kMinimumSpan = 2;              // degrees: a flat log still gets an axis
constexpr double kThresholdReach = 10;          // degrees: the least reach of ThresholdNearLog
constexpr double kAlarmStrip = 8;               // pixels of the solid band along the time axis

// Minutes since 1970 as a coordinate for the time scale.
double Minutes(const LocalMinute& when) {
  return static_cast<double>(MinutesSince1970(when));
}

struct LogAxes {
  LinearScale time;         // minutes since 1970 -> x
  LinearScale temperature;  // report unit -> y
  double temperatureStep;
  bool showHigh;  // the threshold lies inside the temperature axis
  bool showLow;
};

// A threshold far outside the samples would squeeze them into a thin line; such a threshold is
// named at the panel's edge instead of being drawn.
bool ThresholdNearLog(double threshold, double logLow, double logHigh) {
  const double reach = 2 * std::max(logHigh - logLow, kThresholdReach);
  return threshold >= logLow - reach && threshold <= logHigh + reach;
}

// The range of the samples (or of the thresholds alone when there are none), widened to the
// thresholds that lie near it, to at least kMinimumSpan, and out to whole tick steps.
void TemperatureAxis(const ChartReport& report, const PlotArea& area, LogAxes& axes) {
  double low = std::min(report.lowThreshold, report.highThreshold);
  double high = std::max(report.lowThreshold, report.highThreshold);
  axes.showHigh = axes.showLow = true;
  if (!report.log.empty()) {
    low = high = report.log.front().temperature;
    for (const LogSample& sample : report.log) {
      low = std::min(low, sample.temperature);
      high = std::max(high, sample.temperature);
    }
    axes.showHigh = ThresholdNearLog(report.highThreshold, low, high);
    axes.showLow = ThresholdNearLog(report.lowThreshold, low, high);
    for (const auto& [shown, value] : {std::pair{axes.showHigh, report.highThreshold},
                                       std::pair{axes.showLow, report.lowThreshold}}) {
      if (!shown) continue;
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  if (high - low < kMinimumSpan) {
    const double middle = (low + high) / 2;
    low = middle - kMinimumSpan / 2;
    high = middle + kMinimumSpan / 2;
  }
  const double pad = (high - low) * 0.05;
  axes.temperatureStep = NiceStep(high - low + 2 * pad, kTemperatureTicks);
  const double step = axes.temperatureStep;
  axes.temperature = {std::floor((low - pad) / step) * step, std::ceil((high + pad) / step) * step,
                      area.bottom, area.top};
}

void TimeAxis(const ChartReport& report, const PlotArea& area, LogAxes& axes) {
  int64_t first = 0;
  int64_t last = 0;
  if (!report.log.empty()) {
    first = last = MinutesSince1970(report.log.front().time);
    for (const LogSample& sample : report.log) {
      first = std::min(first, MinutesSince1970(sample.time));
      last = std::max(last, MinutesSince1970(sample.time));
    }
  }
  // Half a sample interval on each side keeps the first and last sample off the frame; a single
  // sample gets an hour around it.
  const double pad = first == last ? std::max(report.sampleRate, 30) : report.sampleRate / 2.0;
  axes.time = {static_cast<double>(first) - pad, static_cast<double>(last) + pad, area.left,
               area.right};
}

void AppendTemperatureTicks(std::string& svg, const ChartReport& report, const PlotArea& area,
                            const LogAxes& axes) {
  for (const double value :
       TicksBetween(axes.temperature.low, axes.temperature.high, axes.temperatureStep)) {
    const double y = ScaleAt(axes.temperature, value);
    AppendLine(svg, "grid", area.left, y, area.right, y,
               "data-value=\"" + TickLabel(value, axes.temperatureStep) + "\"");
    AppendText(svg, "tick", area.left - 8, y + 4, "end", TickLabel(value, axes.temperatureStep));
  }
  const double middle = (area.top + area.bottom) / 2;
  svg +=
      "<text class=\"axis-title\" x=\"0\" y=\"0\" text-anchor=\"middle\" transform=\"translate(" +
      Px(area.left - 52) + "," + Px(middle) + ") rotate(-90)\">Temperature (" + UnitSymbol(report) +
      ")</text>\n";
}

void AppendTimeTicks(std::string& svg, const PlotArea& area, const LogAxes& axes) {
  const auto low = static_cast<int64_t>(std::ceil(axes.time.low));
  const auto high = static_cast<int64_t>(std::floor(axes.time.high));
  const int64_t step = TimeStep(high - low, kTimeTicks);
  int64_t tick = low % step == 0 ? low : (low / step + (low > 0 ? 1 : 0)) * step;
  int previousDay = -1;
  for (; tick <= high; tick += step) {
    const double x = ScaleAt(axes.time, static_cast<double>(tick));
    const LocalMinute when = MinuteFromCount(tick);
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", when.month, when.day, when.year);
    AppendLine(svg, "grid", x, area.top, x, area.bottom);
    if (step >= 1440) {
      AppendText(svg, "tick", x, area.bottom + 18, "middle", date);
      continue;
    }
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", when.hour, when.minute);
    AppendText(svg, "tick", x, area.bottom + 18, "middle", time);
    const int day = static_cast<int>(tick / 1440);
    if (day != previousDay) AppendText(svg, "tick date", x, area.bottom + 33, "middle", date);
    previousDay = day;
  }
}

void AppendAlarmBands(std::string& svg, const ChartReport& report, const PlotArea& area,
                      const LogAxes& axes) {
  const double half = report.sampleRate / 2.0;
  for (const AlarmPeriod& period : report.alarms) {
    const double begin = std::max(axes.time.low, Minutes(period.begin) - half);
    const double end = std::min(axes.time.high, Minutes(period.end) + half);
    const double x = ScaleAt(axes.time, begin);
    const double width = std::max(ScaleAt(axes.time, end) - x, 2.0);
    const std::string tooltip = std::string(period.high ? "HIGH" : "LOW") + " alarm " +
                                ReportMinute(period.begin) + " to " + ReportMinute(period.end);
    const char* side = period.high ? "high" : "low";
    AppendRect(svg, std::string("alarm ") + side, x, area.top, width, area.bottom - area.top,
               tooltip);
    AppendRect(svg, std::string("alarm-strip ") + side, x, area.bottom - kAlarmStrip, width,
               kAlarmStrip, tooltip);
  }
}

void AppendThreshold(std::string& svg, const ChartReport& report, const PlotArea& area,
                     const LogAxes& axes, bool high) {
  const double value = high ? report.highThreshold : report.lowThreshold;
  const char* side = high ? "high" : "low";
  char shown[48];
  std::snprintf(shown, sizeof shown, "%s threshold %.1f %s", side, value, UnitSymbol(report));
  if (high ? axes.showHigh : axes.showLow) {
    const double y = ScaleAt(axes.temperature, value);
    char data[32];
    std::snprintf(data, sizeof data, "data-value=\"%.1f\"", value);
    AppendLine(svg, std::string("threshold ") + side, area.left, y, area.right, y, data);
    AppendText(svg, std::string("threshold-label ") + side, area.right - 6, high ? y - 5 : y + 14,
               "end", shown);
    return;
  }
  const std::string note = std::string(shown) + (high ? ", above the chart" : ", below the chart");
  const double y = high ? area.top + 16 : area.bottom - kAlarmStrip - 6;
  AppendText(svg, std::string("threshold-label ") + side, area.right - 6, y, "end", note);
}

void AppendSamples(std::string& svg, const ChartReport& report, const PlotArea& area,
                   const LogAxes& axes) {
  if (report.log.empty()) {
    AppendText(svg, "empty", (area.left + area.right) / 2, (area.top + area.bottom) / 2, "middle",
               "No samples in the log");
    return;
  }
  std::string points;
  for (const LogSample& sample : report.log) {
    if (!points.empty()) points += ' ';
    points += Px(ScaleAt(axes.time, Minutes(sample.time))) + "," +
              Px(ScaleAt(axes.temperature, sample.temperature));
  }
  svg += "<polyline class=\"log\" points=\"" + points + "\"/>\n";
  if (report.log.size() > kMarkedSamplesMax) return;
  for (const LogSample& sample : report.log) {
    svg += "<circle class=\"sample\" cx=\"" + Px(ScaleAt(axes.time, Minutes(sample.time))) +
           "\" cy=\"" + Px(ScaleAt(axes.temperature, sample.temperature)) + "\" r=\"3\"/>\n";
  }
}

}  // namespace

void AppendLogPanel(std::string& svg, const ChartReport& report, const PlotArea& area) {
  LogAxes axes{};
  TemperatureAxis(report, area, axes);
  TimeAxis(report, area, axes);
  svg += "<g class=\"log-panel\">\n";
  AppendRect(svg, "panel", area.left, area.top, area.right - area.left, area.bottom - area.top);
  AppendAlarmBands(svg, report, area, axes);
  AppendTemperatureTicks(svg, report, area, axes);
  if (!report.log.empty()) AppendTimeTicks(svg, area, axes);
  AppendThreshold(svg, report, area, axes, true);
  AppendThreshold(svg, report, area, axes, false);
  AppendSamples(svg, report, area, axes);
  AppendRect(svg, "frame", area.left, area.top, area.right - area.left, area.bottom - area.top);
  svg += "</g>\n";
}
