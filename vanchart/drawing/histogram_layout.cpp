// The histogram panel's layout: the bins from the coldest to the warmest that hold samples or a
// threshold, with one bin of margin, so that a mission that stayed within a few degrees does not
// shrink to a sliver of the 63 bins; a temperature axis with round ticks in the report's unit
// (the bins' own edges are round only in Celsius) and a count axis.
#include <algorithm>
#include <cmath>
#include <utility>

#include "vanchart/drawing/chart_layout_parts.h"
#include "vanchart/drawing/chart_style.h"
#include "vanchart/drawing/checked_conversion.h"
#include "vanchart/report/text_join.h"

namespace {

constexpr int kCountTicksMax = 6;
constexpr int kTemperatureTicksMax = 14;
constexpr long kMarginBins = 1;

// The bin index a temperature falls into, kept within a bin of either end of the 63 (a width of
// 0 puts every temperature at an end).
long BinOf(double value, double firstLow, double binWidth, long count) {
  return static_cast<long>(FloorWithin((value - firstLow) / binWidth, -1, count));
}

// The bins that hold samples or a threshold, widened by kMarginBins within the 63.
void ShownBins(const ChartReport& report, HistogramLayout& histogram) {
  const long count = static_cast<long>(report.histogram.size());
  const double firstLow = report.histogram.empty() ? 0 : report.histogram.front().low;
  long first = count;
  long last = -1;
  for (long b = 0; b < count; ++b) {
    if (report.histogram[static_cast<std::size_t>(b)].count == 0) continue;
    first = std::min(first, b);
    last = std::max(last, b);
  }
  for (const double threshold : {report.lowThreshold, report.highThreshold}) {
    const long b = std::clamp(BinOf(threshold, firstLow, histogram.binWidth, count), 0L, count - 1);
    first = std::min(first, b);
    last = std::max(last, b);
  }
  histogram.first = static_cast<std::size_t>(std::max(first - kMarginBins, 0L));
  histogram.last = static_cast<std::size_t>(std::clamp(last + kMarginBins, 0L, count - 1));
}

// Round ticks along the temperature axis whose labels have room, the most that fit.
void TemperatureTicks(Canvas& measure, const LayoutUnits& units, const Box& chart,
                      HistogramLayout& histogram, std::vector<ChartText>& labels) {
  const double top = histogram.area.bottom + 0.35 * units.font;
  const double span = histogram.temperature.high - histogram.temperature.low;
  for (int maxTicks = kTemperatureTicksMax; maxTicks >= 1; --maxTicks) {
    histogram.temperatureStep = NiceStep(span, maxTicks);
    histogram.temperatureTicks.clear();
    labels.clear();
    bool fit = true;
    for (const double value : TicksBetween(histogram.temperature.low, histogram.temperature.high,
                                           histogram.temperatureStep)) {
      ChartText label =
          PlaceCentred(measure, TickStyle(units.font), TickLabel(value, histogram.temperatureStep),
                       ScaleAt(histogram.temperature, value), top, chart.left, chart.right);
      // A tick so near the left end that its label would run under the counts goes.
      if (label.box.left < histogram.area.left - units.gap / 2) continue;
      if (!labels.empty() && labels.back().box.right + units.font > label.box.left) fit = false;
      histogram.temperatureTicks.push_back(value);
      labels.push_back(std::move(label));
    }
    if (fit) return;
  }
}

void CountLabels(Canvas& measure, const LayoutUnits& units, const Box& chart,
                 const HistogramLayout& histogram, std::vector<ChartText>& texts) {
  for (const double value : histogram.countTicks) {
    ChartText label = PlaceText(measure, TickStyle(units.font), TickLabel(value, 1), 0, 0);
    const double width = label.box.right - label.box.left;
    const double height = label.box.bottom - label.box.top;
    const double y = ScaleAt(histogram.counts, value);
    label.box = {histogram.area.left - units.gap - width, y - height / 2,
                 histogram.area.left - units.gap, y + height / 2};
    texts.push_back(std::move(label));
  }
  ChartText title = PlaceText(measure, AxisTitleStyle(units.font), "Samples", 0, 0);
  const double thick = (title.box.bottom - title.box.top) / 2;
  const double half = (title.box.right - title.box.left) / 2;
  const double x = chart.left + 0.8 * units.font + thick;
  const double y = (histogram.area.top + histogram.area.bottom) / 2;
  title.box = {x - thick, y - half, x + thick, y + half};
  title.upwards = true;
  texts.push_back(std::move(title));
}

}  // namespace

void LayoutCountAxis(const ChartReport& report, const LayoutUnits& units,
                     HistogramLayout& histogram) {
  long most = 1;
  for (const HistogramBin& bin : report.histogram)
    most = std::max(most, static_cast<long>(bin.count));
  const double height = histogram.area.bottom - histogram.area.top;
  int maxTicks = static_cast<int>(FloorWithin(height / (2.4 * units.textHigh), 1, kCountTicksMax));
  double step = 1;
  double top = 1;
  for (;; --maxTicks) {
    step = std::max(NiceStep(static_cast<double>(most), maxTicks), 1.0);  // counts are whole
    top = std::ceil(static_cast<double>(most) / step) * step;
    if (maxTicks <= 1 || height / (top / step) >= 1.8 * units.textHigh) break;
  }
  histogram.counts = {0, top, histogram.area.bottom, histogram.area.top};
  histogram.countTicks = TicksBetween(0, top, step);
}

void LayoutHistogramPanel(Canvas& measure, const ChartReport& report, const LayoutUnits& units,
                          const Box& chart, HistogramLayout& histogram,
                          std::vector<ChartText>& texts) {
  const std::vector<HistogramBin>& bins = report.histogram;
  histogram.binWidth = bins.size() > 1 ? bins[1].low - bins[0].low : 2;
  ShownBins(report, histogram);
  const double low = bins.empty() ? 0 : bins[histogram.first].low;
  const double high = bins.empty() ? 1 : bins[histogram.last].low + histogram.binWidth;
  histogram.temperature = {low, high, histogram.area.left, histogram.area.right};

  std::vector<ChartText> labels;
  TemperatureTicks(measure, units, chart, histogram, labels);
  CountLabels(measure, units, chart, histogram, texts);
  const double titleTop =
      (labels.empty() ? histogram.area.bottom : labels.front().box.bottom) + 0.2 * units.font;
  texts.insert(texts.end(), labels.begin(), labels.end());
  texts.push_back(PlaceCentred(
      measure, AxisTitleStyle(units.font), Joined({"Temperature (", UnitSymbol(report), ")"}),
      (histogram.area.left + histogram.area.right) / 2, titleTop, chart.left, chart.right));
}
