// Puts the chart together: the SVG document with its style sheet, the title with the logger's
// serial number, the sample rate and the mission start, the legend, and the two panels.
#include "vanchart/svg_chart.h"

#include <cmath>
#include <cstdio>

#include "vanchart/chart_panels.h"
#include "vanchart/svg_elements.h"

namespace {

// Builds the chart as one growing string. BuildSvgChart writes the prolog, the root element and
// the style sheet, then hands the same string to each part in turn. SVG paints in document order,
// so the white background comes first and each later part lies over it. Positions come from the
// constants here, while looks come from class names that must match the selectors in kStyle.
// TickLabel and ReportMinute stand outside the anonymous namespace, so other files can link to
// them.
constexpr double kWidth = 1000;
constexpr double kHeight = 800;
// The title at y 34, the subtitle at 58 and the legend at 86 all have to fit above this panel, so
// moving one means checking the others.
constexpr PlotArea kLogArea = {80, 110, 960, 480};
constexpr PlotArea kHistogramArea = {80, 575, 960, 730};

// Two-class selectors such as ".threshold.high" match elements written with the class "threshold
// high". A renamed class falls back to SVG defaults: a rect turns black and a line without a
// stroke vanishes. The log needs fill:none, or its path would be filled as a shape.
constexpr const char* kStyle =
    "text{font-family:sans-serif;fill:#222}"
    ".title{font-size:20px;font-weight:bold}"
    ".subtitle{font-size:14px}"
    ".legend,.tick{font-size:12px}"
    ".tick.date{fill:#555}"
    ".axis-title{font-size:13px}"
    ".panel-title{font-size:15px;font-weight:bold}"
    ".empty{font-size:16px;fill:#777}"
    ".panel{fill:#fff}"
    ".frame{fill:none;stroke:#444;stroke-width:1}"
    ".grid{stroke:#e2e2e2;stroke-width:1}"
    ".tick-mark{stroke:#444;stroke-width:1}"
    ".log{fill:none;stroke:#1a1a1a;stroke-width:1.4;stroke-linejoin:round}"
    ".sample{fill:#1a1a1a}"
    ".threshold{stroke-width:1.6;stroke-dasharray:8 4}"
    ".threshold-mark{stroke-width:1.4;stroke-dasharray:5 3}"
    ".threshold.high,.threshold-mark.high{stroke:#c62828}"
    ".threshold.low,.threshold-mark.low{stroke:#1565c0}"
    ".threshold-label{font-size:12px;paint-order:stroke;stroke:#fff;stroke-width:4px;"
    "stroke-linejoin:round}"
    ".threshold-label.high{fill:#c62828}"
    ".threshold-label.low{fill:#1565c0}"
    ".alarm.high{fill:#c62828;fill-opacity:0.13}"
    ".alarm.low{fill:#1565c0;fill-opacity:0.13}"
    ".alarm-strip.high{fill:#c62828}"
    ".alarm-strip.low{fill:#1565c0}"
    ".bar{fill:#4f7cac}";

// The seconds are added here because ReportMinute stops at the minute. A mission that has not
// started leaves the switch and takes the return at the end.
std::string MissionStartText(const ChartReport& report) {
  char text[96];
  switch (report.startKind) {
    case StartKind::kTime:
      std::snprintf(text, sizeof text, "Mission start: %s:%02d",
                    ReportMinute(report.missionStart).c_str(), report.missionStartSeconds);
      return text;
    case StartKind::kNotApplicable:
      std::snprintf(text, sizeof text, "Mission start: na (start delay %ld minute(s))",
                    report.startDelay);
      return text;
    case StartKind::kNotStarted:
      break;
  }
  return "Mission start: not started yet";
}

void AppendTitle(std::string& svg, const ChartReport& report) {
  AppendText(svg, "title", kLogArea.left, 34, "start",
             "VX7140 " + report.serialNumber +
                 (report.missionInProgress ? " \xE2\x80\x94 mission in progress"
                                           : " \xE2\x80\x94 mission ended"));
  // snprintf cuts a longer subtitle to fit and still ends it with a zero. The temporary string
  // behind c_str() lives until the call is done.
  char subtitle[256];
  std::snprintf(subtitle, sizeof subtitle,
                "Sample rate: %d minute(s) \xC2\xB7 %s \xC2\xB7 %zu sample(s) in the log%s",
                report.sampleRate, MissionStartText(report).c_str(), report.log.size(),
                report.rollOverOccurred ? " (rolled over)" : "");
  AppendText(svg, "subtitle", kLogArea.left, 58, "start", subtitle);
}

// One legend entry: a swatch drawn by `swatch` at x, then its text; gives the next entry's x.
double AppendLegendEntry(std::string& svg, double x, const std::string& swatch,
                         const std::string& text) {
  // Must equal the y in AppendLegend, which places the swatches. The text baseline sits 4 lower so
  // that the words look centred on the swatch.
  const double y = 86;
  svg += swatch;
  AppendText(svg, "legend", x + 28, y + 4, "start", text);
  // The text width is estimated at 7 units per byte, with 22 units of space after it: "High
  // threshold" has 14 bytes, so the next entry starts 28 + 98 + 22 = 148 further right.
  return x + 28 + 7.0 * static_cast<double>(text.size()) + 22;
}

void AppendLegend(std::string& svg, const ChartReport& report) {
  const double y = 86;
  double x = kLogArea.left;
  std::string swatch;
  AppendLine(swatch, "log", x, y, x + 22, y);
  x = AppendLegendEntry(svg, x, swatch, std::string("Temperature (") + UnitSymbol(report) + ")");
  // Each swatch is drawn at the current x before AppendLegendEntry moves x on, so the swatch must
  // be cleared and rebuilt for each entry.
  for (const bool high : {true, false}) {
    const char* side = high ? "high" : "low";
    swatch.clear();
    AppendLine(swatch, std::string("threshold ") + side, x, y, x + 22, y);
    x = AppendLegendEntry(svg, x, swatch, std::string(high ? "High" : "Low") + " threshold");
  }
  for (const bool high : {true, false}) {
    const char* side = high ? "high" : "low";
    swatch.clear();
    AppendRect(swatch, std::string("alarm-strip ") + side, x, y - 6, 22, 12);
    x = AppendLegendEntry(svg, x, swatch, std::string(high ? "High" : "Low") + " alarm");
  }
}

}  // namespace

// Drops the decimal only when both step and value are whole: 21 with step 0.5 gives "21.0", with
// step 1 it gives "21".
std::string TickLabel(double value, double step) {
  const bool whole =
      std::fabs(step - std::round(step)) < 1e-9 && std::fabs(value - std::round(value)) < 1e-9;
  char text[32];
  std::snprintf(text, sizeof text, whole ? "%.0f" : "%.1f", value);
  // A tiny negative value such as -1e-12 on a whole step prints as "-0".
  return std::string(text) == "-0" ? "0" : text;
}

std::string ReportMinute(const LocalMinute& when) {
  char text[24];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d  %02d:%02d", when.month, when.day, when.year,
                when.hour, when.minute);
  return text;
}

std::string BuildSvgChart(const ChartReport& report) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(kWidth) + "\" height=\"" +
         Px(kHeight) + "\" viewBox=\"0 0 " + Px(kWidth) + " " + Px(kHeight) + "\">\n";
  svg += "<title>VX7140 " + report.serialNumber + " mission</title>\n";
  svg += std::string("<style>") + kStyle + "</style>\n";
  AppendRect(svg, "panel", 0, 0, kWidth, kHeight);
  AppendTitle(svg, report);
  AppendLegend(svg, report);
  AppendLogPanel(svg, report, kLogArea);
  AppendText(svg, "panel-title", kHistogramArea.left, kHistogramArea.top - 14, "start",
             "Temperature histogram");
  AppendHistogramPanel(svg, report, kHistogramArea);
  svg += "</svg>\n";
  return svg;
}
