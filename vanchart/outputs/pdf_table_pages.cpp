// The printed report's pages after the first: the alarm periods as a table that splits across
// pages, then every sample, oldest first, down each column and across the page.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "vanchart/drawing/checked_conversion.h"
#include "vanchart/outputs/pdf_pages.h"
#include "vanchart/report/text_join.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vanchart/statistics/statistics_rows.h"

namespace {

constexpr double kSectionGap = 16;
constexpr int64_t kSampleRowsMin = 3;  // fewer rows at a page's foot go to the next page
constexpr int64_t kRowsMax = 1000;

std::string SampleCell(const LogSample& sample) {
  char temperature[16];
  std::snprintf(temperature, sizeof temperature, " %6.1f", sample.temperature);
  return FormatReportMinute(sample.time) + temperature;
}

// The alarm periods in order of their begin.
PdfTable AlarmTable(Canvas& canvas, const ChartReport& report) {
  std::vector<AlarmPeriod> periods = report.alarms;
  std::stable_sort(periods.begin(), periods.end(), [](const AlarmPeriod& a, const AlarmPeriod& b) {
    return MinutesSince1970(a.begin) < MinutesSince1970(b.begin);
  });
  const double dateWidth = MeasureText(canvas, PdfRowStyle(), "00/00/0000  00:00").width;
  PdfTable table = {"Alarm periods",
                    {"Alarm", "Begin", "End", "Duration"},
                    {MeasureText(canvas, PdfRowStyle(), "HIGH").width, dateWidth, dateWidth},
                    {},
                    "The logger recorded no alarm period."};
  for (const AlarmPeriod& period : periods) {
    table.rows.push_back({period.high ? "HIGH" : "LOW", FormatReportMinute(period.begin),
                          FormatReportMinute(period.end),
                          FormatMinutes(AlarmPeriodMinutes(period, report.sampleRate))});
  }
  return table;
}

double SamplesHeadHeight(Canvas& canvas) {
  return LineHeight(canvas, PdfHeadingStyle()) + 4 + LineHeight(canvas, PdfColumnStyle()) + 2;
}

// The samples' heading and the column titles of every block; the cursor goes below them.
void SamplesHead(PdfFlow& flow, const ChartReport& report, const PdfPlan& plan, bool continued) {
  Canvas& canvas = *flow.canvas;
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

// `count` samples from `first` on, in columns as long as they need to be (a last page that is
// not full keeps its columns even).
void SampleColumns(PdfFlow& flow, const ChartReport& report, const PdfPlan& plan, std::size_t first,
                   std::size_t count) {
  const auto blocks = static_cast<std::size_t>(plan.blocks);
  const std::size_t rows = (count + blocks - 1) / blocks;
  for (std::size_t i = 0; flow.draw && i < count; ++i) {
    const double left =
        PDF_MARGIN + static_cast<double>(i / rows) * (plan.blockWidth + plan.blockGap);
    const double y = flow.y + static_cast<double>(i % rows) * plan.rowHeight;
    ShowText(*flow.canvas, PdfRowStyle(), left, y, SampleCell(report.log[first + i]));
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

std::string TablePagesHeader(const ChartReport& report) {
  return Joined({"VX7140 ", report.serialNumber, ": alarm periods and samples"});
}

void FlowTablePages(PdfFlow& flow, const ChartReport& report, const PdfPlan& plan) {
  FlowTable(flow, AlarmTable(*flow.canvas, report));
  flow.y += kSectionGap;
  FlowSamples(flow, report, plan);
}
