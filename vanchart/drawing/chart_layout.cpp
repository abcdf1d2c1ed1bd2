// Lays the chart out from the top down: title, legend, the two panels' heights, the left edge
// that the widest tick label needs, then each panel's own layout.
#include "vanchart/drawing/chart_layout.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "vanchart/drawing/chart_layout_parts.h"
#include "vanchart/drawing/chart_style.h"
#include "vanchart/report/text_join.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vanchart/statistics/readable_time.h"
#include "vanchart/statistics/statistics_rows.h"

namespace {

constexpr double kLogShare = 0.66;  // of the height the two panels share

// The title and subtitle; gives the top of what follows.
double LayoutTitle(Canvas& measure, const ChartReport& report, const Box& box, double f,
                   std::vector<ChartText>& texts) {
  const double left = box.left + 0.8 * f;
  texts.push_back(PlaceText(measure, TitleStyle(f),
                            Joined({"VX7140 ", report.serialNumber,
                                    report.missionInProgress ? " \xE2\x80\x94 mission in progress"
                                                             : " \xE2\x80\x94 mission ended"}),
                            left, box.top + 0.8 * f));
  // Where the report shows no start time, the log still tells when the first sample was taken.
  const DownloadTiming download = WorkOutDownloadTiming(report);
  // Both conditions are needed: the start must be not applicable and the samples must have times.
  // Otherwise the empty string adds nothing to the subtitle.
  const std::string firstSample =
      report.startKind == StartKind::kNotApplicable && download.samplesTimed
          ? Joined({", first sample ", FormatReadableTime(download.missionFirstSample)})
          : "";
  const std::string subtitle =
      Joined({"Sample rate: ", std::to_string(report.sampleRate), " minute(s) \xC2\xB7 ",
              "Mission start: ", FormatMissionStart(report), firstSample, " \xC2\xB7 ",
              std::to_string(report.log.size()), " sample(s) in the log",
              report.rollOverOccurred ? " (rolled over)" : ""});
  // The arguments are worked out before push_back adds anything, so texts.back() is still the
  // title here; in the return below it is the subtitle.
  texts.push_back(
      PlaceText(measure, SubtitleStyle(f), subtitle, left, texts.back().box.bottom + 0.25 * f));
  return texts.back().box.bottom + 0.8 * f;
}

// The legend's entries left to right, wrapped where the box ends; gives the top of what follows.
double LayoutLegend(Canvas& measure, const ChartReport& report, const Box& box, double top,
                    double f, ChartLayout& layout) {
  // All five entries are listed, whether or not the log shows a threshold or an alarm. Each adds a
  // swatch to layout.legend and a label to layout.texts.
  const struct {
    LegendMark mark;
    std::string text;
  } entries[] = {{LegendMark::kLog, Joined({"Temperature (", UnitSymbol(report), ")"})},
                 {LegendMark::kHighThreshold, "High threshold"},
                 {LegendMark::kLowThreshold, "Low threshold"},
                 {LegendMark::kHighAlarm, "High alarm"},
                 {LegendMark::kLowAlarm, "Low alarm"}};
  const double swatch = 1.9 * f;
  double x = box.left + 0.8 * f;
  double y = top;
  double bottom = top;
  for (const auto& entry : entries) {
    const TextSize size = MeasureText(measure, TickStyle(f), entry.text);
    // With f at 10, a label 60 wide needs 19 + 4.5 + 60 = 83.5 units. The second condition keeps
    // an entry that already stands at the line's start where it is: wrapping would gain it no
    // width and only move it down.
    if (x + swatch + 0.45 * f + size.width > box.right - 0.8 * f && x > box.left + 0.8 * f) {
      x = box.left + 0.8 * f;
      y = bottom + 0.3 * f;
    }
    const double middle = y + size.height / 2;
    layout.legend.push_back({entry.mark, {x, middle - 0.45 * f, x + swatch, middle + 0.45 * f}});
    layout.texts.push_back(PlaceText(measure, TickStyle(f), entry.text, x + swatch + 0.45 * f, y));
    // `bottom` is the lowest label so far; the next line starts below it, and so does whatever
    // follows the legend.
    bottom = std::max(bottom, layout.texts.back().box.bottom);
    x = layout.texts.back().box.right + 1.5 * f;
  }
  return bottom + 0.9 * f;
}

// A histogram that counts more samples than the mission took says so where it is shown.
std::string HistogramTitle(const ChartReport& report) {
  // The range also gives the number of samples counted, which the warning sets beside the
  // mission's own number.
  const HistogramRange range = WorkOutHistogramRange(report);
  if (!range.exceedsMission) return "Histogram: every sample of the mission";
  return Joined({"Histogram: inconsistent data, it counts ", std::to_string(range.samples),
                 " samples, the mission took ", std::to_string(report.missionSamples)});
}

// The widest tick label of both panels' vertical axes.
double WidestVerticalLabel(Canvas& measure, const ChartLayout& layout, double f) {
  // Reads the ticks that LayoutTemperatureAxis and LayoutCountAxis set, so both must have run;
  // without ticks the width is 0.
  double widest = 0;
  for (const double value : layout.log.temperatureTicks) {
    const std::string label = TickLabel(value, layout.log.temperatureStep);
    widest = std::max(widest, MeasureText(measure, TickStyle(f), label).width);
  }
  for (const double value : layout.histogram.countTicks)
    widest = std::max(widest, MeasureText(measure, TickStyle(f), TickLabel(value, 1)).width);
  return widest;
}

// The two panels' heights in what is left of the box below `top`.
void SplitHeights(Canvas& measure, const Box& box, double top, const LayoutUnits& units,
                  ChartLayout& layout, double& histogramTitleTop) {
  // Everything of fixed height is added up first, and the panels share the rest. With f at 10,
  // label and axis title heights of 12 and a panel title height of 14, the fixed parts are 54.5,
  // 18 and 29.5. A box ending at 600 with `top` at 90 then leaves 600 - 8 - 90 - 102 = 400: 264
  // for the log and 136 for the histogram.
  const double f = units.font;
  const double belowLog = 0.35 * f + 2 * units.textHigh + 0.3 * f +
                          MeasureText(measure, AxisTitleStyle(f), "T").height + 1.2 * f;
  const double histogramTitle = MeasureText(measure, PanelTitleStyle(f), "H").height + 0.4 * f;
  const double belowHistogram =
      0.35 * f + units.textHigh + 0.2 * f + MeasureText(measure, AxisTitleStyle(f), "T").height;
  // In a box that is too low the panels still share 4 f, so their heights stay positive and the
  // chart runs past the box instead of turning upside down.
  const double shared =
      std::max(box.bottom - 0.8 * f - top - belowLog - histogramTitle - belowHistogram, 4 * f);
  layout.log.area.top = top;
  layout.log.area.bottom = top + shared * kLogShare;
  histogramTitleTop = layout.log.area.bottom + belowLog;
  layout.histogram.area.top = histogramTitleTop + histogramTitle;
  layout.histogram.area.bottom = layout.histogram.area.top + shared * (1 - kLogShare);
}

}  // namespace

// The drawing uses this width for both the log line and its legend swatch, which keeps the two
// alike.
double LogLineWidth(double fontSize) {
  return fontSize / 6;
}

double ThresholdLineWidth(double fontSize) {
  return fontSize / 7.5;
}

double SampleDotRadius(double fontSize) {
  return fontSize / 4.5;
}

ChartText PlaceText(Canvas& measure, const TextStyle& style, std::string text, double left,
                    double top) {
  const TextSize size = MeasureText(measure, style, text);
  return {std::move(text), style, {left, top, left + size.width, top + size.height}, false, false};
}

// Centres the text on x but keeps it between minimum and maximum. With limits 0 and 100, a text 30
// wide centred on 95 would start at 80 and is moved to 70. One 120 wide starts at 0 and runs over
// on the right: the inner max keeps the upper limit from falling below the lower, for which
// std::clamp is undefined.
ChartText PlaceCentred(Canvas& measure, const TextStyle& style, std::string text, double x,
                       double top, double minimum, double maximum) {
  const TextSize size = MeasureText(measure, style, text);
  const double left =
      std::clamp(x - size.width / 2, minimum, std::max(minimum, maximum - size.width));
  return {std::move(text), style, {left, top, left + size.width, top + size.height}, false, false};
}

// The order of steps is fixed by what each needs: the legend's end gives the heights, the axes
// give the ticks, the tick labels give the left edge, and only then are the panels' areas
// complete.
ChartLayout LayoutChart(Canvas& measure, const ChartReport& report, const ChartFrame& frame) {
  ChartLayout layout{};
  layout.box = frame.box;
  layout.fontSize = frame.fontSize;
  const double f = frame.fontSize;
  const LayoutUnits units = {f, MeasureText(measure, TickStyle(f), "0").height, 0.6 * f};
  double top = frame.box.top + 0.8 * f;
  if (frame.withTitle) top = LayoutTitle(measure, report, frame.box, f, layout.texts);
  top = LayoutLegend(measure, report, frame.box, top, f, layout);

  double histogramTitleTop = 0;
  SplitHeights(measure, frame.box, top, units, layout, histogramTitleTop);
  // Only the top and bottom of the areas are set at this point; left and right are still zero, so
  // the axis steps must not use them.
  LayoutTemperatureAxis(report, units, layout.log);
  LayoutCountAxis(report, units, layout.histogram);

  const double axisTitle = MeasureText(measure, AxisTitleStyle(f), "T").height;
  // The axis title counts by its height, the room it takes across when it runs upwards. With f at
  // 10, a title height of 12 and a widest label of 25, the panels start 8 + 12 + 6 + 25 + 6 = 57
  // from the box's left edge.
  const double left = frame.box.left + 0.8 * f + axisTitle + units.gap +
                      WidestVerticalLabel(measure, layout, f) + units.gap;
  const double right = frame.box.right - 1.4 * f;
  // Both panels get the same edges, so they line up one above the other even when their tick
  // labels differ in width.
  layout.log.area.left = layout.histogram.area.left = left;
  layout.log.area.right = layout.histogram.area.right = right;

  // SplitHeights found this title's top earlier, but it can be placed only now that the left edge
  // is known.
  layout.texts.push_back(
      PlaceText(measure, PanelTitleStyle(f), HistogramTitle(report), left, histogramTitleTop));
  LayoutLogPanel(measure, report, units, frame, layout.log, layout.texts);
  LayoutHistogramPanel(measure, report, units, frame.box, layout.histogram, layout.texts);
  return layout;
}
