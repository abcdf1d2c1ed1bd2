// The log panel's layout: the temperature axis (the samples' range, widened to the thresholds
// near it), the time axis with its dates and its title in the report's time zone, a point per
// sample, the bands of the alarm periods that fall in the log's time, and the threshold labels,
// each put in the first free place along its line, off the log line and clear of the other
// labels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "vanchart/drawing/chart_layout_parts.h"
#include "vanchart/drawing/chart_style.h"
#include "vanchart/drawing/checked_conversion.h"
#include "vanchart/report/text_join.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vanchart/statistics/readable_time.h"

namespace {

constexpr int kTemperatureTicksMax = 10;
constexpr int kTimeTicksMax = 12;
constexpr std::size_t kMarkedSamplesMax = 120;  // above this, dots would only clutter the line
constexpr double kMinimumSpan = 2;              // degrees: a flat log still gets an axis
constexpr double kThresholdReach = 10;          // degrees: the least reach of ThresholdNearLog
constexpr int64_t kDay = 1440;
// Minutes far beyond any year a report can show, and yet far from int64_t's end.
constexpr int64_t kMinutesBound = int64_t{1} << 40;
constexpr int kLongStepDoublings = 8;

double Minutes(const LocalMinute& when) {
  return static_cast<double>(MinutesSince1970(when));
}

int64_t FloorDiv(int64_t value, int64_t step) {
  return value / step - (value % step < 0 ? 1 : 0);
}

// A threshold far outside the samples would squeeze them into a thin line; such a threshold is
// named at the panel's edge instead of being drawn.
bool ThresholdNearLog(double threshold, double logLow, double logHigh) {
  const double reach = 2 * std::max(logHigh - logLow, kThresholdReach);
  return threshold >= logLow - reach && threshold <= logHigh + reach;
}

// The range of the samples (or of the thresholds alone when there are none), widened to the
// thresholds near it and to at least kMinimumSpan.
void TemperatureRange(const ChartReport& report, LogPanelLayout& log, double& low, double& high) {
  low = std::min(report.lowThreshold, report.highThreshold);
  high = std::max(report.lowThreshold, report.highThreshold);
  log.showHigh = log.showLow = true;
  if (!report.log.empty()) {
    low = high = report.log.front().temperature;
    for (const LogSample& sample : report.log) {
      low = std::min(low, sample.temperature);
      high = std::max(high, sample.temperature);
    }
    log.showHigh = ThresholdNearLog(report.highThreshold, low, high);
    log.showLow = ThresholdNearLog(report.lowThreshold, low, high);
    for (const auto& [shown, value] : {std::pair{log.showHigh, report.highThreshold},
                                       std::pair{log.showLow, report.lowThreshold}}) {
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
}

// Half a sample interval on each side keeps the first and last sample off the frame; a single
// sample gets an hour around it.
void TimeScale(const ChartReport& report, LogPanelLayout& log) {
  int64_t first = 0;
  int64_t last = 0;
  if (!report.log.empty()) {
    first = last = MinutesSince1970(report.log.front().time);
    for (const LogSample& sample : report.log) {
      first = std::min(first, MinutesSince1970(sample.time));
      last = std::max(last, MinutesSince1970(sample.time));
    }
  }
  const double pad = first == last ? std::max(report.sampleRate, 30) : report.sampleRate / 2.0;
  log.time = {static_cast<double>(first) - pad, static_cast<double>(last) + pad, log.area.left,
              log.area.right};
}

std::string TimeLabel(int64_t tick, bool dates) {
  const LocalMinute when = MinuteFromCount(tick);
  char text[16];
  if (dates) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", when.year, when.month, when.day);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", when.hour, when.minute);
  }
  return text;
}

// The labels of the ticks every `step` minutes, or false when they would crowd or collide. A
// step that puts more than twice the most ticks in the span cannot fit (only the ticks under the
// temperatures' labels, a few at the left end, are left out), so no label is measured for it.
bool TimeLabelsFit(Canvas& measure, const LayoutUnits& units, const Box& chart,
                   const LogPanelLayout& log, int64_t step, std::vector<int64_t>& ticks,
                   std::vector<ChartText>& labels) {
  const int64_t low = FloorWithin(std::ceil(log.time.low), -kMinutesBound, kMinutesBound);
  const int64_t high = FloorWithin(log.time.high, -kMinutesBound, kMinutesBound);
  const double top = log.area.bottom + 0.35 * units.font;
  ticks.clear();
  labels.clear();
  const int64_t first = FloorDiv(low + step - 1, step) * step;
  if (high < first || (high - first) / step >= 2 * kTimeTicksMax) return false;
  for (int64_t tick = first; tick <= high; tick += step) {
    ChartText label =
        PlaceCentred(measure, TickStyle(units.font), TimeLabel(tick, step >= kDay),
                     ScaleAt(log.time, static_cast<double>(tick)), top, chart.left, chart.right);
    // A tick so near the left end that its label would run under the temperatures goes.
    if (label.box.left < log.area.left - units.gap / 2) continue;
    if (ticks.size() == kTimeTicksMax) return false;
    if (!labels.empty() && labels.back().box.right + 1.6 * units.font > label.box.left) {
      return false;
    }
    ticks.push_back(tick);
    labels.push_back(std::move(label));
  }
  return true;
}

// A step of whole days for a span beyond what the steps of TimeSteps() can tick: a round number
// of days that gives at most kTimeTicksMax ticks, doubled `doublings` times.
int64_t LongTimeStep(const LogPanelLayout& log, int doublings) {
  const double days = (log.time.high - log.time.low) / kDay;
  const int64_t step = FloorWithin(NiceStep(days, kTimeTicksMax), 1, kMinutesBound / kDay);
  return std::min(step << doublings, kMinutesBound / kDay) * kDay;
}

bool AtMidnight(int64_t tick) {
  return tick - FloorDiv(tick, kDay) * kDay == 0;
}

// Under times of day, the date under every midnight tick, and under the first tick when that is
// not a midnight and its date has room before the first midnight's.
void DateLabels(Canvas& measure, const LayoutUnits& units, const Box& chart,
                const LogPanelLayout& log, double top, std::vector<ChartText>& texts) {
  const auto dateAt = [&](int64_t tick) {
    return PlaceCentred(measure, DateStyle(units.font), TimeLabel(tick, true),
                        ScaleAt(log.time, static_cast<double>(tick)), top, chart.left, chart.right);
  };
  std::vector<ChartText> dates;
  for (const int64_t tick : log.timeTicks) {
    if (AtMidnight(tick)) dates.push_back(dateAt(tick));
  }
  if (!log.timeTicks.empty() && !AtMidnight(log.timeTicks.front())) {
    // Kept off the temperature labels: moved right to the panel's edge rather than dropped.
    const int64_t tick = log.timeTicks.front();
    ChartText first = PlaceCentred(measure, DateStyle(units.font), TimeLabel(tick, true),
                                   ScaleAt(log.time, static_cast<double>(tick)), top,
                                   log.area.left - units.gap / 2, chart.right);
    const double room = dates.empty() ? HUGE_VAL : dates.front().box.left - 0.8 * units.font;
    if (first.box.right <= room) dates.insert(dates.begin(), std::move(first));
  }
  texts.insert(texts.end(), dates.begin(), dates.end());
}

// "Time (local time, Europe/Berlin)": the report's times carry no zone of their own.
std::string TimeAxisTitle(const std::string& timeZone) {
  if (timeZone.empty()) return "Time (local time)";
  return Joined({"Time (local time, ", ReadableZoneName(timeZone), ")"});
}

void TimeAxis(Canvas& measure, const LayoutUnits& units, const ChartFrame& frame,
              LogPanelLayout& log, std::vector<ChartText>& texts) {
  std::vector<ChartText> labels;
  int64_t step = 0;
  bool fit = false;
  for (const int64_t candidate : TimeSteps()) {
    step = candidate;
    fit = TimeLabelsFit(measure, units, frame.box, log, step, log.timeTicks, labels);
    if (fit) break;
  }
  for (int doublings = 0; !fit && doublings < kLongStepDoublings; ++doublings) {
    step = LongTimeStep(log, doublings);
    fit = TimeLabelsFit(measure, units, frame.box, log, step, log.timeTicks, labels);
  }
  if (!fit) {
    log.timeTicks.clear();
    labels.clear();
  }
  const double labelTop = log.area.bottom + 0.35 * units.font;
  const double dateTop = labelTop + units.textHigh + 0.1 * units.font;
  texts.insert(texts.end(), labels.begin(), labels.end());
  if (!labels.empty() && step < kDay) DateLabels(measure, units, frame.box, log, dateTop, texts);
  // Below the dates, whether or not there are any, so that the title stays in one place.
  texts.push_back(PlaceCentred(measure, AxisTitleStyle(units.font), TimeAxisTitle(frame.timeZone),
                               (log.area.left + log.area.right) / 2,
                               dateTop + units.textHigh + 0.2 * units.font, frame.box.left,
                               frame.box.right));
}

// The bands of the alarm periods that can be placed in time and fall, at least in part, in the
// log's time: periods before a rolled-over log's first sample have no place on its axis.
void AlarmBands(const ChartReport& report, LogPanelLayout& log) {
  const DownloadTiming download = WorkOutDownloadTiming(report);
  const double half = report.sampleRate / 2.0;
  log.bands.clear();
  for (const AlarmPeriod& period : report.alarms) {
    if (!AlarmPeriodPlaced(period, download, report.sampleRate)) continue;
    const double begin = Minutes(period.begin) - half;
    const double end = Minutes(period.end) + half;
    if (end <= log.time.low || begin >= log.time.high) continue;
    const double left = ScaleAt(log.time, std::max(begin, log.time.low));
    const double right = ScaleAt(log.time, std::min(end, log.time.high));
    log.bands.push_back({period.high, left, std::max(right, left + 1.5)});
  }
}

void TemperatureLabels(Canvas& measure, const ChartReport& report, const LayoutUnits& units,
                       const Box& chart, const LogPanelLayout& log, std::vector<ChartText>& texts) {
  for (const double value : log.temperatureTicks) {
    ChartText label =
        PlaceText(measure, TickStyle(units.font), TickLabel(value, log.temperatureStep), 0, 0);
    const double width = label.box.right - label.box.left;
    const double height = label.box.bottom - label.box.top;
    const double y = ScaleAt(log.temperature, value);
    label.box = {log.area.left - units.gap - width, y - height / 2, log.area.left - units.gap,
                 y + height / 2};
    texts.push_back(std::move(label));
  }
  ChartText title = PlaceText(measure, AxisTitleStyle(units.font),
                              Joined({"Temperature (", UnitSymbol(report), ")"}), 0, 0);
  const double x = chart.left + 0.8 * units.font + (title.box.bottom - title.box.top) / 2;
  const double y = (log.area.top + log.area.bottom) / 2;
  const double half = (title.box.right - title.box.left) / 2;
  const double thick = (title.box.bottom - title.box.top) / 2;
  title.box = {x - thick, y - half, x + thick, y + half};
  title.upwards = true;
  texts.push_back(std::move(title));
}

// A row of places whose tops lie at `top` (and, when given, at `otherTop` too, tried at each
// place in turn), from the right end of the panel to the left one.
void AddRow(std::vector<Box>& places, const Box& area, double width, double height, double f,
            double top, const double* otherTop = nullptr) {
  for (double x = area.right - 0.5 * f - width; x >= area.left + 0.5 * f;
       x -= std::max(width / 3, f)) {
    places.push_back({x, top, x + width, top + height});
    if (otherTop != nullptr) places.push_back({x, *otherTop, x + width, *otherTop + height});
  }
}

// Where a threshold's label may go, nearest its line first: beside the line, on its own side
// (above for the high threshold) and then the other, a row or two further away; then against
// the panel's edge on its own side, in the band the temperature axis leaves free above the
// warmest sample and below the coldest; then further rows. Places outside the panel are dropped
// by the caller.
std::vector<Box> ThresholdPlaces(const LogPanelLayout& log, double y, bool high, double width,
                                 double height, double f) {
  static constexpr int kNearRows = 3;
  static constexpr int kRowsAway = 40;
  const Box& area = log.area;
  const auto tops = [&](int row, double& over, double& under) {
    const double gap = 0.6 * f + row * (height + 0.3 * f);  // more than the log's clearance
    over = y - gap - height;
    under = y + gap;
  };
  std::vector<Box> places;
  for (int row = 0; row < kNearRows; ++row) {
    double over = 0;
    double under = 0;
    tops(row, over, under);
    AddRow(places, area, width, height, f, high ? over : under, high ? &under : &over);
  }
  AddRow(places, area, width, height, f,
         high ? area.top + 0.3 * f : area.bottom - log.alarmStrip - 0.3 * f - height);
  for (const bool ownSide : {true, false}) {
    for (int row = kNearRows; row < kRowsAway; ++row) {
      double over = 0;
      double under = 0;
      tops(row, over, under);
      AddRow(places, area, width, height, f, (high == ownSide) ? over : under);
    }
  }
  return places;
}

// One threshold's label: beside its line when the line is drawn, else at the panel's edge.
void ThresholdLabel(Canvas& measure, const ChartReport& report, const LayoutUnits& units,
                    const LogPanelLayout& log, bool high, std::vector<Box>& taken,
                    std::vector<ChartText>& texts) {
  const double f = units.font;
  const double value = high ? report.highThreshold : report.lowThreshold;
  const bool shown = high ? log.showHigh : log.showLow;
  char text[96];
  std::snprintf(text, sizeof text, "%s threshold %.1f %s%s", high ? "high" : "low", value,
                UnitSymbol(report),
                shown  ? ""
                : high ? ", above the chart"
                       : ", below the chart");
  ChartText label = PlaceText(measure, ThresholdStyle(f, high), text, 0, 0);
  const double width = label.box.right - label.box.left;
  const double height = label.box.bottom - label.box.top;
  const Box bounds = {log.area.left, log.area.top, log.area.right,
                      log.area.bottom - log.alarmStrip};
  std::vector<Box> places;
  if (shown) {
    places = ThresholdPlaces(log, ScaleAt(log.temperature, value), high, width, height, f);
  } else {
    AddRow(places, log.area, width, height, f,
           high ? log.area.top + 0.3 * f : bounds.bottom - 0.3 * f - height);
  }
  const double clearance =
      std::max(LogLineWidth(f) / 2, log.markSamples ? SampleDotRadius(f) : 0) + 0.25 * f;
  int chosen = FirstFreePlace(places, bounds, log.points, clearance, taken);
  label.halo = chosen < 0;
  if (places.empty())
    places.push_back({log.area.right - width, log.area.top, log.area.right, log.area.top + height});
  label.box = places[static_cast<std::size_t>(std::max(chosen, 0))];
  taken.push_back(label.box);
  texts.push_back(std::move(label));
}

// The height of the empty log's note: the middle of the widest band between the panel's top,
// the threshold lines drawn and the alarm strip, so no line runs through its words.
double EmptyNoteMiddle(const ChartReport& report, const LogPanelLayout& log) {
  std::vector<double> edges = {log.area.top, log.area.bottom - log.alarmStrip};
  if (log.showHigh) edges.push_back(ScaleAt(log.temperature, report.highThreshold));
  if (log.showLow) edges.push_back(ScaleAt(log.temperature, report.lowThreshold));
  std::sort(edges.begin(), edges.end());
  double middle = (edges.front() + edges.back()) / 2;
  double widest = -1;
  for (std::size_t i = 1; i < edges.size(); ++i) {
    if (edges[i] - edges[i - 1] > widest) {
      widest = edges[i] - edges[i - 1];
      middle = (edges[i] + edges[i - 1]) / 2;
    }
  }
  return middle;
}

void ThresholdLabels(Canvas& measure, const ChartReport& report, const LayoutUnits& units,
                     const LogPanelLayout& log, std::vector<ChartText>& texts) {
  std::vector<Box> taken;
  for (const bool high : {true, false}) {
    if (!(high ? log.showHigh : log.showLow)) continue;
    const double y = ScaleAt(log.temperature, high ? report.highThreshold : report.lowThreshold);
    taken.push_back({log.area.left, y - 0.5, log.area.right, y + 0.5});
  }
  if (report.log.empty()) {
    ChartText note = PlaceText(measure, EmptyNoteStyle(units.font), "No samples in the log", 0, 0);
    const double halfWidth = (note.box.right - note.box.left) / 2;
    const double halfHeight = (note.box.bottom - note.box.top) / 2;
    const double x = (log.area.left + log.area.right) / 2;
    const double y = EmptyNoteMiddle(report, log);
    note.box = {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
    taken.push_back(note.box);
    texts.push_back(std::move(note));
  }
  // Each label keeps off both threshold lines as well as the log line and the other label.
  ThresholdLabel(measure, report, units, log, true, taken, texts);
  ThresholdLabel(measure, report, units, log, false, taken, texts);
}

}  // namespace

void LayoutTemperatureAxis(const ChartReport& report, const LayoutUnits& units,
                           LogPanelLayout& log) {
  double low = 0;
  double high = 0;
  TemperatureRange(report, log, low, high);
  // Room for a row of labels above the warmest sample and below the coldest (and the alarm
  // strip), so that a threshold label always has a free place somewhere in the panel.
  const double height = log.area.bottom - log.area.top;
  const double room = units.textHigh + 1.4 * units.font;
  const double roomBelow = room + 0.65 * units.font;
  const double perPixel = (high - low) / std::max(height - room - roomBelow, height / 2);
  const double padAbove = room * perPixel;
  const double padBelow = roomBelow * perPixel;
  const double pad = (padAbove + padBelow) / 2;
  int maxTicks =
      static_cast<int>(FloorWithin(height / (2.4 * units.textHigh), 2, kTemperatureTicksMax));
  for (;; --maxTicks) {
    log.temperatureStep = NiceStep(high - low + 2 * pad, maxTicks);
    const double step = log.temperatureStep;
    log.temperature = {std::floor((low - padBelow) / step) * step,
                       std::ceil((high + padAbove) / step) * step, log.area.bottom, log.area.top};
    const double parts = (log.temperature.high - log.temperature.low) / step;
    if (maxTicks <= 1 || height / parts >= 1.8 * units.textHigh) break;
  }
  log.temperatureTicks =
      TicksBetween(log.temperature.low, log.temperature.high, log.temperatureStep);
}

void LayoutLogPanel(Canvas& measure, const ChartReport& report, const LayoutUnits& units,
                    const ChartFrame& frame, LogPanelLayout& log, std::vector<ChartText>& texts) {
  const Box& chart = frame.box;
  TimeScale(report, log);
  AlarmBands(report, log);
  log.markSamples = report.log.size() <= kMarkedSamplesMax;
  log.alarmStrip = 0.65 * units.font;
  log.points.clear();
  for (const LogSample& sample : report.log) {
    log.points.push_back(
        {ScaleAt(log.time, Minutes(sample.time)), ScaleAt(log.temperature, sample.temperature)});
  }
  TemperatureLabels(measure, report, units, chart, log, texts);
  if (!report.log.empty()) TimeAxis(measure, units, frame, log, texts);
  ThresholdLabels(measure, report, units, log, texts);
}
