// Scales, bands, columns and dates of the logger chart.
#include "vandesk/web/logger_chart.h"

#include <algorithm>
#include <cmath>

#include "vandesk/web/page_text.h"

namespace {

// Computes the coordinates of a logger's chart from its missions. LayOutLoggerChart first takes
// the value range in the wanted unit, widens it to whole tick steps, and from that fixes the
// mapping that places ticks and columns alike. Columns and dates share one pitch, so a date stands
// under its mission even where missions without samples leave gaps.
constexpr double PLOT_RIGHT_MARGIN = 12;
constexpr double PLOT_BOTTOM_MARGIN = 38;
constexpr double DATE_WIDTH = 76;  // a "2024-03-04" label and the gap to the next

// Passes `known` as true to FigureText, which holds because LayOutLoggerChart skips rows without
// samples before asking for a tip.
std::string ColumnTip(const MissionRow& row, char unit) {
  const auto figure = [&](double value) {
    return FigureText(value, row.unit, unit, true) + " " + UnitHeading(unit);
  };
  return "No. " + std::to_string(row.id) + ", " + row.missionStart + ": min " +
         figure(row.minimum) + ", max " + figure(row.maximum) + ", MKT " + figure(row.kineticMean) +
         ", thresholds " + figure(row.lowThreshold) + " to " + figure(row.highThreshold) + ", " +
         std::to_string(row.excursions) + " excursions";
}

// The values the scale must hold: every plotted mission's figures and thresholds.
void ValueRange(const std::vector<MissionRow>& rows, char unit, double& low, double& high) {
  // Starting from reversed infinities lets the first plotted value set both ends; if they are
  // still reversed after the loop, no row had samples.
  low = INFINITY;
  high = -INFINITY;
  for (const MissionRow& row : rows) {
    if (row.samples <= 0) continue;
    for (const double value : {row.minimum, row.maximum, row.lowThreshold, row.highThreshold}) {
      low = std::min(low, InUnit(value, row.unit, unit));
      high = std::max(high, InUnit(value, row.unit, unit));
    }
  }
  if (low > high) low = high = 0;  // nothing plotted: an empty scale around zero
}

// A date under every few places, so the labels keep apart; the last mission's always.
void PlaceDates(const std::vector<MissionRow>& rows, double pitch, LoggerChart& chart) {
  const std::size_t every =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(DATE_WIDTH / pitch)));
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const bool last = at + 1 == rows.size();
    if (at % every != 0 && !last) continue;
    const double x = chart.plotLeft + pitch * (static_cast<double>(at) + 0.5);
    // The last date wins over a close neighbour. With 20 missions on a plot 832 wide the pitch is
    // 41.6 and every second place gets a date; place 19 is only 41.6 from place 18, so 18's date
    // is removed.
    if (last && !chart.dates.empty() && x - chart.dates.back().x < DATE_WIDTH) {
      chart.dates.pop_back();
    }
    chart.dates.push_back({x, rows[at].missionStart.substr(0, 10)});
  }
}

}  // namespace

// Takes a fifth of the span and rounds it up to the next 1, 2, 5 or 10 times a power of ten: span
// 23 gives 4.6 and so 5, span 40 gives 8 and so 10. A span of zero or NaN gives 1, which keeps
// log10 away from them.
double RoundTickStep(double span) {
  if (!(span > 0)) return 1;
  const double rough = span / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

LoggerChart LayOutLoggerChart(const std::vector<MissionRow>& rows, char unit) {
  LoggerChart chart;
  chart.unit = unit;
  chart.plotWidth = chart.width - chart.plotLeft - PLOT_RIGHT_MARGIN;
  chart.plotHeight = chart.height - chart.plotTop - PLOT_BOTTOM_MARGIN;
  double low = 0;
  double high = 0;
  ValueRange(rows, unit, low, high);
  const double step = RoundTickStep(high - low);
  // Both ends move outwards to multiples of the step: values from -3 to 20 with step 5 give a
  // scale from -5 to 20.
  double bottom = std::floor(low / step) * step;
  double top = std::ceil(high / step) * step;
  // When all values are equal and already on a tick, both ends coincide; one extra step keeps
  // `place` from dividing by zero.
  if (top <= bottom) top = bottom + step;
  const auto place = [&](double value, char from) {
    // SVG's y grows downwards, so `top` lands on plotTop and lower values get larger y.
    return chart.plotTop + chart.plotHeight * (top - InUnit(value, from, unit)) / (top - bottom);
  };
  const auto count = static_cast<std::int32_t>(std::lround((top - bottom) / step));
  // Counting in whole ticks, instead of adding the step repeatedly, keeps rounding errors from
  // dropping the last tick.
  for (std::int32_t tick = 0; tick <= count; ++tick) {
    double value = bottom + step * tick;
    if (value == 0) value = 0;  // no "-0" label
    chart.ticks.push_back({place(value, unit), DecimalText(value, step < 1 ? 1 : 0)});
  }
  const double pitch = chart.plotWidth / static_cast<double>(std::max<std::size_t>(rows.size(), 1));
  chart.barWidth = std::clamp(pitch * 0.6, 2.0, 14.0);
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const MissionRow& row = rows[at];
    if (row.samples <= 0) continue;  // its figures mean nothing: its place stays empty
    ChartColumn column;
    column.id = row.id;
    column.x = chart.plotLeft + pitch * (static_cast<double>(at) + 0.5);
    column.yMinimum = place(row.minimum, row.unit);
    column.yMaximum = place(row.maximum, row.unit);
    column.yKineticMean = place(row.kineticMean, row.unit);
    column.yLowThreshold = place(row.lowThreshold, row.unit);
    column.yHighThreshold = place(row.highThreshold, row.unit);
    // At most 0.45 of the pitch on either side, so neighbouring bands stay apart however many
    // missions there are.
    const double halfBand = std::min(pitch * 0.45, chart.barWidth * 1.5);
    column.bandLeft = column.x - halfBand;
    column.bandRight = column.x + halfBand;
    column.excursions = row.excursion;
    column.tip = ColumnTip(row, unit);
    chart.columns.push_back(column);
  }
  PlaceDates(rows, pitch, chart);
  return chart;
}
