// The strokes and fills of the two panels and the legend, then every text of the layout.
#include "vanchart/drawing/chart_drawing.h"

#include <algorithm>

#include "vanchart/drawing/chart_style.h"

namespace {

// Grid lines, frames and tick marks.
double RuleWidth(double f) {
  // At a font size of 12 a rule is 1 unit wide, against 2 for the log line and 1.6 for a threshold
  // line, so the grid stays the thinnest stroke.
  return f / 12;
}

double Width(const Box& box) {
  return box.right - box.left;
}

// Vertical positions grow downwards, so bottom is the larger value and the height comes out
// positive.
double Height(const Box& box) {
  return box.bottom - box.top;
}

// Each band is filled twice: over the panel's full height with ALARM_BAND_ALPHA, then at full
// opacity as a strip of height log.alarmStrip that stands on the panel's lower edge.
void AlarmBands(Canvas& canvas, const LogPanelLayout& log) {
  for (const AlarmBand& band : log.bands) {
    const double width = band.right - band.left;
    const Colour colour = band.high ? COLOUR_HIGH : COLOUR_LOW;
    FillRect(canvas, colour, ALARM_BAND_ALPHA, band.left, log.area.top, width, Height(log.area));
    FillRect(canvas, colour, 1, band.left, log.area.bottom - log.alarmStrip, width, log.alarmStrip);
  }
}

// Later strokes cover earlier ones, so the order matters: ground, grid, alarm bands, thresholds,
// log line, sample dots. The frame comes last, so that it covers the ends of the lines and the
// edges of the bands.
void LogPanel(Canvas& canvas, const ChartReport& report, const LogPanelLayout& log, double f) {
  const Box& area = log.area;
  FillRect(canvas, COLOUR_PAPER, 1, area.left, area.top, Width(area), Height(area));
  for (const double value : log.temperatureTicks) {
    const double y = ScaleAt(log.temperature, value);
    StrokeLine(canvas, COLOUR_GRID, RuleWidth(f), {area.left, y}, {area.right, y});
  }
  for (const int64_t tick : log.timeTicks) {
    const double x = ScaleAt(log.time, static_cast<double>(tick));
    StrokeLine(canvas, COLOUR_GRID, RuleWidth(f), {x, area.top}, {x, area.bottom});
    StrokeLine(canvas, COLOUR_FRAME, RuleWidth(f), {x, area.bottom}, {x, area.bottom + 0.3 * f});
  }
  AlarmBands(canvas, log);
  for (const bool high : {true, false}) {
    // The layout decides for each threshold whether its line is drawn; the position is not checked
    // again here, unlike in HistogramPanel.
    if (!(high ? log.showHigh : log.showLow)) continue;
    const double y = ScaleAt(log.temperature, high ? report.highThreshold : report.lowThreshold);
    StrokeLine(canvas, high ? COLOUR_HIGH : COLOUR_LOW, ThresholdLineWidth(f), {area.left, y},
               {area.right, y}, 0.7 * f);
  }
  StrokePolyline(canvas, COLOUR_LOG, LogLineWidth(f), log.points);
  if (log.markSamples) {
    for (const Point& point : log.points)
      FillCircle(canvas, COLOUR_LOG, point, SampleDotRadius(f));
  }
  StrokeRect(canvas, COLOUR_FRAME, RuleWidth(f), area.left, area.top, Width(area), Height(area));
}

void HistogramPanel(Canvas& canvas, const ChartReport& report, const HistogramLayout& histogram,
                    double f) {
  const Box& area = histogram.area;
  FillRect(canvas, COLOUR_PAPER, 1, area.left, area.top, Width(area), Height(area));
  for (const double value : histogram.countTicks) {
    const double y = ScaleAt(histogram.counts, value);
    StrokeLine(canvas, COLOUR_GRID, RuleWidth(f), {area.left, y}, {area.right, y});
  }
  // `last` is included in the range. The check against the size keeps an empty histogram, or a
  // range that reaches past its end, from reading a bin that is not there.
  for (std::size_t b = histogram.first; b <= histogram.last && b < report.histogram.size(); ++b) {
    const HistogramBin& bin = report.histogram[b];
    if (bin.count == 0) continue;
    const double left = ScaleAt(histogram.temperature, bin.low);
    const double right = ScaleAt(histogram.temperature, bin.low + histogram.binWidth);
    const double top = ScaleAt(histogram.counts, static_cast<double>(bin.count));
    // The gap beside a bar is at most 1 unit and at most a quarter of the bin, so a bar keeps at
    // least half of its bin's width. A bin 20 wide is painted 18 wide, one 2 wide is painted 1
    // wide.
    const double inset = std::min(1.0, (right - left) / 4);
    FillRect(canvas, COLOUR_BAR, 1, left + inset, top, right - left - 2 * inset, area.bottom - top);
  }
  for (const bool high : {true, false}) {
    const double x =
        ScaleAt(histogram.temperature, high ? report.highThreshold : report.lowThreshold);
    // Nothing clips the line to the panel, so a threshold outside the temperatures shown is left
    // out; one exactly on an edge is still drawn.
    if (x < area.left || x > area.right) continue;
    StrokeLine(canvas, high ? COLOUR_HIGH : COLOUR_LOW, ThresholdLineWidth(f), {x, area.top},
               {x, area.bottom}, 0.5 * f);
  }
  for (const double value : histogram.temperatureTicks) {
    const double x = ScaleAt(histogram.temperature, value);
    StrokeLine(canvas, COLOUR_FRAME, RuleWidth(f), {x, area.bottom}, {x, area.bottom + 0.3 * f});
  }
  StrokeRect(canvas, COLOUR_FRAME, RuleWidth(f), area.left, area.top, Width(area), Height(area));
}

// The swatches take the colours and line widths of the log panel, so a change to a stroke there
// has to be made here too. Their labels are among layout.texts and are drawn by Texts.
void Legend(Canvas& canvas, const ChartLayout& layout) {
  const double f = layout.fontSize;
  for (const LegendSwatch& swatch : layout.legend) {
    const Box& b = swatch.box;
    const double middle = (b.top + b.bottom) / 2;
    switch (swatch.mark) {
      case LegendMark::kLog:
        StrokeLine(canvas, COLOUR_LOG, LogLineWidth(f), {b.left, middle}, {b.right, middle});
        break;
      case LegendMark::kHighThreshold:
      case LegendMark::kLowThreshold:
        StrokeLine(canvas, swatch.mark == LegendMark::kHighThreshold ? COLOUR_HIGH : COLOUR_LOW,
                   ThresholdLineWidth(f), {b.left, middle}, {b.right, middle}, 0.7 * f);
        break;
      case LegendMark::kHighAlarm:
      case LegendMark::kLowAlarm:
        FillRect(canvas, swatch.mark == LegendMark::kHighAlarm ? COLOUR_HIGH : COLOUR_LOW, 1,
                 b.left, b.top, Width(b), Height(b));
        break;
    }
  }
}

void Texts(Canvas& canvas, const ChartLayout& layout) {
  for (const ChartText& text : layout.texts) {
    // The ground is filled before its text, a little larger than the text's box, so that lines
    // running behind the label do not disturb it.
    if (text.halo) {
      const Box ground = Grown(text.box, 0.15 * layout.fontSize);
      FillRect(canvas, COLOUR_PAPER, HALO_ALPHA, ground.left, ground.top, Width(ground),
               Height(ground));
    }
    // A text that runs upwards is placed by the centre of its box, any other by the upper left
    // corner.
    if (text.upwards) {
      ShowTextUpwards(canvas, text.style, (text.box.left + text.box.right) / 2,
                      (text.box.top + text.box.bottom) / 2, text.text);
    } else {
      ShowText(canvas, text.style, text.box.left, text.box.top, text.text);
    }
  }
}

}  // namespace

// The paper fills the whole box and would hide anything drawn before it. The layout must have been
// made from this same report: positions come from its scales, while thresholds and bins are read
// from the report.
void DrawChart(Canvas& canvas, const ChartReport& report, const ChartLayout& layout) {
  const Box& box = layout.box;
  FillRect(canvas, COLOUR_PAPER, 1, box.left, box.top, Width(box), Height(box));
  LogPanel(canvas, report, layout.log, layout.fontSize);
  HistogramPanel(canvas, report, layout.histogram, layout.fontSize);
  Legend(canvas, layout);
  Texts(canvas, layout);
}
