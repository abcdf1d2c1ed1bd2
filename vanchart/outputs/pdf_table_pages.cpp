// The printed report's pages after the first: the alarm periods, with each one's samples, as a
// table that splits across pages, then every sample, oldest first, down each column and across
// the page, a mark on each one beyond a threshold.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "vanchart/drawing/checked_conversion.h"
#include "vanchart/outputs/pdf_pages.h"
#include "vanchart/report/text_join.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vanchart/statistics/readable_time.h"
#include "vanchart/statistics/statistics_rows.h"

namespace {

constexpr double kSectionGap = 16;
constexpr double kNoteGap = 3;
constexpr int64_t kSampleRowsMin = 3;  // fewer rows at a page's foot go to the next page
constexpr int64_t kRowsMax = 1000;
constexpr const char* kAboveMark = "\xE2\x96\xB2";  // a triangle pointing up
constexpr const char* kBelowMark = "\xE2\x96\xBC";  // and one pointing down

// A sample beyond a threshold gets a mark of its own shape for each side (and its side's colour),
// so that it still shows on a page printed in black and white.
const char* SampleMark(const ChartReport& report, const LogSample& sample) {
  if (sample.temperature > report.highThreshold) return kAboveMark;
  if (sample.temperature < report.lowThreshold) return kBelowMark;
  return nullptr;
}

// The time, the room for a mark, and the temperature.
std::string SampleCell(const LogSample& sample) {
  char temperature[16];
  std::snprintf(temperature, sizeof temperature, "  %6.1f", sample.temperature);
  return FormatReadableTime(sample.time) + temperature;
}

// The alarm periods in order of their begin, each with its samples; those that cannot be placed
// in time come last, with the times the report gives, named as inconsistent data rather than
// given a count or a duration.
PdfTable AlarmTable(Canvas& canvas, const ChartReport& report) {
  const DownloadTiming download = WorkOutDownloadTiming(report);
  std::vector<AlarmPeriod> placed;
  std::vector<AlarmPeriod> unplaced;
  for (const AlarmPeriod& period : report.alarms)
    (AlarmPeriodPlaced(period, download, report.sampleRate) ? placed : unplaced).push_back(period);
  std::stable_sort(placed.begin(), placed.end(), [](const AlarmPeriod& a, const AlarmPeriod& b) {
    return MinutesSince1970(a.begin) < MinutesSince1970(b.begin);
  });
  const double dateWidth = MeasureText(canvas, PdfRowStyle(), "0000-00-00 00:00").width;
  PdfTable table = {"Alarm periods",
                    {"Alarm", "Begin", "End", "Samples", "Duration"},
                    {MeasureText(canvas, PdfRowStyle(), "HIGH").width, dateWidth, dateWidth,
                     MeasureText(canvas, PdfColumnStyle(), "Samples").width},
                    {},
                    "The logger recorded no alarm period."};
  for (const AlarmPeriod& period : placed) {
    table.rows.push_back({period.high ? "HIGH" : "LOW", FormatReadableTime(period.begin),
                          FormatReadableTime(period.end),
                          std::to_string(AlarmPeriodSamples(period, report.sampleRate)),
                          FormatMinutes(AlarmPeriodMinutes(period, report.sampleRate))});
  }
  for (const AlarmPeriod& period : unplaced) {
    table.rows.push_back({period.high ? "HIGH" : "LOW", FormatReadableTime(period.begin),
                          FormatReadableTime(period.end), "-",
                          "inconsistent data: not on the mission's times"});
  }
  return table;
}

// Under the alarm periods, once, how their durations are counted.
void DurationNote(PdfFlow& flow, const ChartReport& report) {
  if (report.alarms.empty()) return;
  Canvas& canvas = *flow.canvas;
  const std::string note = DurationCountingNote(report);
  const double width = A4_WIDTH - 2 * PDF_MARGIN;
  const double height = MeasureText(canvas, PdfNameStyle(), note, width).height;
  if (RoomLeft(flow) < kNoteGap + height) TurnPage(flow);
  flow.y += kNoteGap;
  if (flow.draw) ShowText(canvas, PdfNameStyle(), PDF_MARGIN, flow.y, note, width);
  flow.y += height;
}

double SamplesHeadHeight(Canvas& canvas) {
  return LineHeight(canvas, PdfHeadingStyle()) + 4 + LineHeight(canvas, PdfColumnStyle()) + 2;
}

// What the marks of the sample rows mean, at the right end of the samples' heading line.
void MarksLegend(Canvas& canvas, const ChartReport& report, double top) {
  const std::string legend = Joined({kAboveMark, " above the high threshold (",
                                     FormatTemperature(report, report.highThreshold, 1), ")    ",
                                     kBelowMark, " below the low threshold (",
                                     FormatTemperature(report, report.lowThreshold, 1), ")"});
  const double width = MeasureText(canvas, PdfValueStyle(), legend).width;
  ShowText(canvas, PdfValueStyle(), A4_WIDTH - PDF_MARGIN - width, top + 1.5, legend);
}

// The samples' heading and the column titles of every block; the cursor goes below them.
void SamplesHead(PdfFlow& flow, const ChartReport& report, const PdfPlan& plan, bool continued) {
  Canvas& canvas = *flow.canvas;
  if (flow.draw) MarksLegend(canvas, report, flow.y);
  FlowHeading(flow, "Samples", continued);
  const std::string unit = Joined({"(", UnitSymbol(report), ")"});
  const double unitWidth = MeasureText(canvas, PdfColumnStyle(), unit).width;
  for (int block = 0; flow.draw && block < plan.blocks; ++block) {
    const double left = PDF_MARGIN + block * (plan.blockWidth + plan.blockGap);
    ShowText(canvas, PdfColumnStyle(), left, flow.y, "Time");
    ShowText(canvas, PdfColumnStyle(), left + plan.blockWidth - unitWidth, flow.y, unit);
  }
  flow.y += LineHeight(canvas, PdfColumnStyle()) + 2;
}

// One sample's cell at (left, y), its mark drawn over the room left for it.
void SampleRow(Canvas& canvas, const ChartReport& report, const LogSample& sample, double left,
               double y, double markAt) {
  ShowText(canvas, PdfRowStyle(), left, y, SampleCell(sample));
  const char* mark = SampleMark(report, sample);
  if (mark == nullptr) return;
  const TextStyle style = {PdfRowStyle().size, TextFace::kMono,
                           mark == kAboveMark ? COLOUR_HIGH : COLOUR_LOW};
  ShowText(canvas, style, left + markAt, y, mark);
}

// `count` samples from `first` on, in columns as long as they need to be (a last page that is
// not full keeps its columns even).
void SampleColumns(PdfFlow& flow, const ChartReport& report, const PdfPlan& plan, std::size_t first,
                   std::size_t count) {
  const auto blocks = static_cast<std::size_t>(plan.blocks);
  const std::size_t rows = (count + blocks - 1) / blocks;
  const double markAt = MeasureText(*flow.canvas, PdfRowStyle(), "0000-00-00 00:00 ").width;
  for (std::size_t i = 0; flow.draw && i < count; ++i) {
    const double left =
        PDF_MARGIN + static_cast<double>(i / rows) * (plan.blockWidth + plan.blockGap);
    const double y = flow.y + static_cast<double>(i % rows) * plan.rowHeight;
    SampleRow(*flow.canvas, report, report.log[first + i], left, y, markAt);
  }
  flow.y += static_cast<double>(rows) * plan.rowHeight;
}

// Every sample, each page after the first as full as it can be.
void FlowSamples(PdfFlow& flow, const ChartReport& report, const PdfPlan& plan) {
  Canvas& canvas = *flow.canvas;
  if (report.log.empty()) {
    if (RoomLeft(flow) < SamplesHeadHeight(canvas)) TurnPage(flow);
    FlowHeading(flow, "Samples", false);
    if (flow.draw)
      ShowText(canvas, PdfValueStyle(), PDF_MARGIN, flow.y, "The log holds no sample.");
    flow.y += LineHeight(canvas, PdfValueStyle());
    return;
  }
  const double head = SamplesHeadHeight(canvas);
  const auto blocks = static_cast<std::size_t>(plan.blocks);
  for (std::size_t first = 0; first < report.log.size();) {
    const bool continued = first > 0;
    if (RoomLeft(flow) < head + kSampleRowsMin * plan.rowHeight) TurnPage(flow);
    SamplesHead(flow, report, plan, continued);
    const auto rows =
        static_cast<std::size_t>(FloorWithin(RoomLeft(flow) / plan.rowHeight, 1, kRowsMax));
    const std::size_t count = std::min(report.log.size() - first, rows * blocks);
    SampleColumns(flow, report, plan, first, count);
    first += count;
    if (first < report.log.size()) TurnPage(flow);
  }
}

}  // namespace

std::string TablePagesHeader(const ChartReport& report, const std::string& timeZone) {
  return Joined({"VX7140 ", report.serialNumber, ": alarm periods and samples, local time in ",
                 ReadableZoneName(timeZone)});
}

void FlowTablePages(PdfFlow& flow, const ChartReport& report, const PdfPlan& plan) {
  FlowTable(flow, AlarmTable(*flow.canvas, report));
  DurationNote(flow, report);
  flow.y += kSectionGap;
  FlowSamples(flow, report, plan);
}
