// Scales and columns of the logger chart.
#include "vandesk/web/logger_chart.h"

#include <algorithm>
#include <cmath>

#include "vandesk/web/page_text.h"

namespace {

constexpr double PLOT_RIGHT_MARGIN = 12;
constexpr double PLOT_BOTTOM_MARGIN = 28;

char ChartUnit(const std::vector<MissionRow>& rows) {
  const bool allFahrenheit =
      std::all_of(rows.begin(), rows.end(), [](const MissionRow& row) { return row.unit == 'F'; });
  return allFahrenheit ? 'F' : 'C';
}

double InUnit(double value, char from, char to) {
  return to == 'F' ? value : InCelsius(value, from);
}

std::string ColumnTip(const MissionRow& row) {
  return "No. " + std::to_string(row.id) + ", " + row.missionStart + ": min " +
         TemperatureText(row.minimum, row.unit) + ", max " +
         TemperatureText(row.maximum, row.unit) + ", MKT " +
         TemperatureText(row.kineticMean, row.unit) + ", " + std::to_string(row.excursions) +
         " excursions";
}

}  // namespace

double RoundTickStep(double span) {
  if (!(span > 0)) return 1;
  const double rough = span / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

LoggerChart LayOutLoggerChart(const std::vector<MissionRow>& rows) {
  LoggerChart chart;
  chart.unit = ChartUnit(rows);
  chart.plotWidth = chart.width - chart.plotLeft - PLOT_RIGHT_MARGIN;
  chart.plotHeight = chart.height - chart.plotTop - PLOT_BOTTOM_MARGIN;
  double low = INFINITY;
  double high = -INFINITY;
  for (const MissionRow& row : rows) {
    low = std::min(low, InUnit(row.minimum, row.unit, chart.unit));
    high = std::max(high, InUnit(row.maximum, row.unit, chart.unit));
  }
  if (rows.empty()) low = high = 0;
  const double step = RoundTickStep(high - low);
  double bottom = std::floor(low / step) * step;
  double top = std::ceil(high / step) * step;
  if (top <= bottom) top = bottom + step;
  const auto place = [&](double value) {
    return chart.plotTop + chart.plotHeight * (top - value) / (top - bottom);
  };
  const auto count = static_cast<std::int32_t>(std::lround((top - bottom) / step));
  for (std::int32_t tick = 0; tick <= count; ++tick) {
    double value = bottom + step * tick;
    if (value == 0) value = 0;  // no "-0" label
    chart.ticks.push_back({place(value), DecimalText(value, step < 1 ? 1 : 0)});
  }
  const double pitch = chart.plotWidth / static_cast<double>(std::max<std::size_t>(rows.size(), 1));
  chart.barWidth = std::clamp(pitch * 0.6, 2.0, 14.0);
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const MissionRow& row = rows[at];
    ChartColumn column;
    column.id = row.id;
    column.x = chart.plotLeft + pitch * (static_cast<double>(at) + 0.5);
    column.yMinimum = place(InUnit(row.minimum, row.unit, chart.unit));
    column.yMaximum = place(InUnit(row.maximum, row.unit, chart.unit));
    column.yKineticMean = place(InUnit(row.kineticMean, row.unit, chart.unit));
    column.excursions = row.excursion;
    column.tip = ColumnTip(row);
    chart.columns.push_back(column);
  }
  return chart;
}
