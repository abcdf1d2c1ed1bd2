// The histogram panel: one bar per bin of the report's histogram, a count axis, the bins'
// temperatures below, and the thresholds marked where they fall among the bins. The panel shows
// the bins from the coldest to the warmest that hold samples or a threshold, with a margin, so
// that a mission that stayed in a few degrees does not shrink to a sliver of the 63 bins.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vanchart/chart_panels.h"
#include "vanchart/chart_scale.h"
#include "vanchart/svg_elements.h"

namespace {

constexpr int kCountTicks = 4;
constexpr int kLabelEveryBins = 5;
constexpr int kLabelEachBinUpTo = 21;  // shown bins; more would crowd their labels
constexpr int kMarginBins = 2;
constexpr int kShownBinsMin = 15;

struct HistogramAxes {
  std::size_t first;  // the shown bins, first to last
  std::size_t last;
  double slot;         // pixels per bin
  double firstLow;     // lower bound of the first bin
  double binWidth;     // temperature from one bin's lower bound to the next one's
  LinearScale counts;  // count -> y
  double countStep;
};

// The bin index a temperature falls into, which may lie outside the 63 bins.
long BinOf(double value, double firstLow, double binWidth) {
  return static_cast<long>(std::floor((value - firstLow) / binWidth));
}

// The bins that hold samples or a threshold, widened by a margin and to kShownBinsMin; all bins
// when none holds a sample.
void ShownBins(const ChartReport& report, HistogramAxes& axes) {
  const long count = static_cast<long>(report.histogram.size());
  long first = count;
  long last = -1;
  for (long b = 0; b < count; ++b) {
    if (report.histogram[static_cast<std::size_t>(b)].count == 0) continue;
    first = std::min(first, b);
    last = std::max(last, b);
  }
  if (last < 0) {
    first = 0;
    last = count - 1;
  }
  for (const double threshold : {report.lowThreshold, report.highThreshold}) {
    const long b = std::clamp(BinOf(threshold, axes.firstLow, axes.binWidth), 0L, count - 1);
    first = std::min(first, b);
    last = std::max(last, b);
  }
  first -= kMarginBins;
  last += kMarginBins;
  while (last - first + 1 < kShownBinsMin)
    --first, ++last;
  if (first < 0) last -= first, first = 0;
  if (last > count - 1) first -= last - (count - 1), last = count - 1;
  axes.first = static_cast<std::size_t>(std::max(first, 0L));
  axes.last = static_cast<std::size_t>(std::max(last, 0L));
}

HistogramAxes MakeAxes(const ChartReport& report, const PlotArea& area) {
  const std::vector<HistogramBin>& bins = report.histogram;
  HistogramAxes axes{};
  axes.firstLow = bins.empty() ? 0 : bins.front().low;
  axes.binWidth = bins.size() > 1 ? bins[1].low - bins[0].low : 2;
  ShownBins(report, axes);
  axes.slot = (area.right - area.left) / static_cast<double>(axes.last - axes.first + 1);
  long most = 0;
  for (const HistogramBin& bin : bins)
    most = std::max(most, bin.count);
  axes.countStep = NiceStep(static_cast<double>(std::max(most, 1L)), kCountTicks);
  axes.countStep = std::max(axes.countStep, 1.0);  // counts are whole numbers
  const double top = std::ceil(static_cast<double>(std::max(most, 1L)) / axes.countStep);
  axes.counts = {0, top * axes.countStep, area.bottom, area.top};
  return axes;
}

void AppendCountTicks(std::string& svg, const PlotArea& area, const HistogramAxes& axes) {
  for (const double value : TicksBetween(0, axes.counts.high, axes.countStep)) {
    const double y = ScaleAt(axes.counts, value);
    AppendLine(svg, "grid", area.left, y, area.right, y);
    AppendText(svg, "tick", area.left - 8, y + 4, "end", TickLabel(value, axes.countStep));
  }
  const double middle = (area.top + area.bottom) / 2;
  svg +=
      "<text class=\"axis-title\" x=\"0\" y=\"0\" text-anchor=\"middle\" transform=\"translate(" +
      Px(area.left - 52) + "," + Px(middle) + ") rotate(-90)\">Samples</text>\n";
}

void AppendBars(std::string& svg, const ChartReport& report, const PlotArea& area,
                const HistogramAxes& axes) {
  const bool labelEach = axes.last - axes.first + 1 <= kLabelEachBinUpTo;
  for (std::size_t b = axes.first; b <= axes.last && b < report.histogram.size(); ++b) {
    const HistogramBin& bin = report.histogram[b];
    const double x = area.left + static_cast<double>(b - axes.first) * axes.slot;
    if (labelEach || b % kLabelEveryBins == 0) {
      AppendLine(svg, "tick-mark", x, area.bottom, x, area.bottom + 5);
      AppendText(svg, "tick", x, area.bottom + 18, "middle", TickLabel(bin.low, 1));
    }
    if (bin.count == 0) continue;
    const double y = ScaleAt(axes.counts, static_cast<double>(bin.count));
    char tooltip[96];
    std::snprintf(tooltip, sizeof tooltip, "%.1f to %.1f %s: %ld", bin.low, bin.high,
                  UnitSymbol(report), bin.count);
    AppendRect(svg, "bar", x + 1, y, std::max(axes.slot - 2, 1.0), area.bottom - y, tooltip);
  }
}

void AppendThresholdMarks(std::string& svg, const ChartReport& report, const PlotArea& area,
                          const HistogramAxes& axes) {
  for (const bool high : {true, false}) {
    const double value = high ? report.highThreshold : report.lowThreshold;
    const double shownLow = axes.firstLow + static_cast<double>(axes.first) * axes.binWidth;
    const double x = area.left + (value - shownLow) / axes.binWidth * axes.slot;
    if (x < area.left || x > area.right) continue;
    AppendLine(svg, std::string("threshold-mark ") + (high ? "high" : "low"), x, area.top, x,
               area.bottom);
  }
}

}  // namespace

void AppendHistogramPanel(std::string& svg, const ChartReport& report, const PlotArea& area) {
  const HistogramAxes axes = MakeAxes(report, area);
  svg += "<g class=\"histogram-panel\">\n";
  AppendRect(svg, "panel", area.left, area.top, area.right - area.left, area.bottom - area.top);
  AppendCountTicks(svg, area, axes);
  AppendBars(svg, report, area, axes);
  AppendThresholdMarks(svg, report, area, axes);
  AppendRect(svg, "frame", area.left, area.top, area.right - area.left, area.bottom - area.top);
  AppendText(svg, "axis-title", (area.left + area.right) / 2, area.bottom + 36, "middle",
             std::string("Temperature (") + UnitSymbol(report) + "), lower bound of each bin");
  svg += "</g>\n";
}
