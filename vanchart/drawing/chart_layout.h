// Where everything of the chart goes, worked out before anything is drawn: the panels and their
// scales, the ticks, and every text with the box it covers, placed by its measured size. The log
// panel shows temperature over time with the thresholds and alarm periods; the histogram panel
// shows every sample of the mission by temperature. One layout serves every surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vanchart/drawing/chart_scale.h"
#include "vanchart/drawing/drawing_canvas.h"
#include "vanchart/drawing/label_placement.h"
#include "vanchart/report/chart_report.h"

// Where the chart goes and the size of its smallest type.
struct ChartFrame {
  Box box;
  double fontSize;
  bool withTitle;        // a title and a subtitle above the legend (a printed page has its own)
  std::string timeZone;  // the zone the report's times are read in, for the time axis's title
};

struct ChartText {
  std::string text;
  TextStyle style;
  Box box;
  bool upwards;  // turned a quarter left, centred in `box`
  bool halo;     // laid on a light ground, because no place off the log line was free
};

enum class LegendMark { kLog, kHighThreshold, kLowThreshold, kHighAlarm, kLowAlarm };

struct LegendSwatch {
  LegendMark mark;
  Box box;
};

// An alarm period's band over the log panel: from half a sample interval before its first
// sample to half one after its last, cut to the panel.
struct AlarmBand {
  bool high;
  double left;
  double right;
};

struct LogPanelLayout {
  Box area;
  LinearScale time;         // minutes since 1970 -> x
  LinearScale temperature;  // the report's unit -> y
  std::vector<double> temperatureTicks;
  double temperatureStep;
  std::vector<int64_t> timeTicks;  // minutes since 1970
  bool showHigh;  // the threshold is drawn as a line; otherwise it is named at the panel's edge
  bool showLow;
  std::vector<Point> points;     // one per sample, oldest first
  bool markSamples;              // few enough samples for a dot on each
  double alarmStrip;             // height of the solid band of an alarm period along the bottom
  std::vector<AlarmBand> bands;  // the periods that lie in the log's time and can be placed
};

struct HistogramLayout {
  Box area;
  std::size_t first;  // the bins shown, first to last
  std::size_t last;
  double binWidth;          // from one bin's lower bound to the next one's
  LinearScale temperature;  // the report's unit -> x
  LinearScale counts;       // samples -> y
  std::vector<double> temperatureTicks;
  double temperatureStep;
  std::vector<double> countTicks;
};

struct ChartLayout {
  Box box;
  double fontSize;
  std::vector<ChartText> texts;  // every text of the chart
  std::vector<LegendSwatch> legend;
  LogPanelLayout log;
  HistogramLayout histogram;
};

// `measure` measures the texts; it may be the canvas that will draw them, or any other.
ChartLayout LayoutChart(Canvas& measure, const ChartReport& report, const ChartFrame& frame);

// The line widths of the log and of the thresholds, for a chart of this font size.
double LogLineWidth(double fontSize);
double ThresholdLineWidth(double fontSize);
double SampleDotRadius(double fontSize);
