// The printed report's pages after the first: the alarm periods on page 2 with each one's samples,
// then every sample, oldest first, down each column and across the page, a mark on each one
// beyond a threshold.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "vanchart/outputs/pdf_pages.h"
#include "vanchart/report/text_join.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vanchart/statistics/statistics_rows.h"

namespace {

constexpr double kCellGap = 16;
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
  return FormatReportMinute(sample.time) + temperature;
}

// The alarm periods in order of their begin, as rows of text cells; those that cannot be placed
// in time come last, with the times the report gives, named as inconsistent data rather than
// given a count or a duration.
std::vector<std::vector<std::string>> AlarmRows(const ChartReport& report) {
  const DownloadFacts download = WorkOutDownloadFacts(report);
  std::vector<AlarmPeriod> placed;
  std::vector<AlarmPeriod> unplaced;
  for (const AlarmPeriod& period : report.alarms)
    (AlarmPeriodPlaced(period, download, report.sampleRate) ? placed : unplaced).push_back(period);
  std::stable_sort(placed.begin(), placed.end(), [](const AlarmPeriod& a, const AlarmPeriod& b) {
    return MinutesSince1970(a.begin) < MinutesSince1970(b.begin);
  });
  std::vector<std::vector<std::string>> rows;
  for (const AlarmPeriod& period : placed) {
    rows.push_back({period.high ? "HIGH" : "LOW", FormatReportMinute(period.begin),
                    FormatReportMinute(period.end),
                    std::to_string(AlarmPeriodSamples(period, report.sampleRate)),
                    FormatMinutes(AlarmPeriodMinutes(period, report.sampleRate))});
  }
  for (const AlarmPeriod& period : unplaced) {
    rows.push_back({period.high ? "HIGH" : "LOW", FormatReportMinute(period.begin),
                    FormatReportMinute(period.end), "-",
                    "inconsistent data: not on the mission's times"});
  }
  return rows;
}

// The alarm periods' heading and table; gives the bottom.
double AlarmSection(Canvas& canvas, const ChartReport& report, double top, bool draw) {
  const double left = PDF_MARGIN;
  const std::string heading = "Alarm periods";
  if (draw) ShowText(canvas, PdfHeadingStyle(), left, top, heading);
  double y = top + MeasureText(canvas, PdfHeadingStyle(), heading).height + 4;
  const std::vector<std::vector<std::string>> rows = AlarmRows(report);
  if (rows.empty()) {
    const std::string none = "The logger recorded no alarm period.";
    if (draw) ShowText(canvas, PdfValueStyle(), left, y, none);
    return y + MeasureText(canvas, PdfValueStyle(), none).height;
  }
  const std::string note = DurationCountingNote(report);
  const double width = A4_WIDTH - 2 * PDF_MARGIN;
  if (draw) ShowText(canvas, PdfNameStyle(), left, y, note, width);
  y += MeasureText(canvas, PdfNameStyle(), note, width).height + 3;
  const std::vector<std::string> titles = {"Alarm", "Begin", "End", "Samples", "Duration"};
  const double widths[] = {MeasureText(canvas, PdfRowStyle(), "HIGH").width,
                           MeasureText(canvas, PdfRowStyle(), "00/00/0000  00:00").width,
                           MeasureText(canvas, PdfRowStyle(), "00/00/0000  00:00").width,
                           MeasureText(canvas, PdfColumnStyle(), "Samples").width, 0};
  const double rowHeight = MeasureText(canvas, PdfRowStyle(), "0").height + 1.2;
  std::vector<std::vector<std::string>> table = {titles};
  table.insert(table.end(), rows.begin(), rows.end());
  for (std::size_t r = 0; r < table.size(); ++r) {
    double x = left;
    for (std::size_t c = 0; c < table[r].size(); ++c) {
      if (draw) ShowText(canvas, r == 0 ? PdfColumnStyle() : PdfRowStyle(), x, y, table[r][c]);
      x += widths[c] + kCellGap;
    }
    y += rowHeight;
  }
  return y;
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

// The samples' heading and the column titles of every block; gives where the rows begin.
double SamplesHead(Canvas& canvas, const ChartReport& report, const PdfPlan& plan, double top,
                   bool continued, bool draw) {
  const std::string heading = continued ? "Samples (continued)" : "Samples";
  if (draw) ShowText(canvas, PdfHeadingStyle(), PDF_MARGIN, top, heading);
  if (draw) MarksLegend(canvas, report, top);
  const double y = top + MeasureText(canvas, PdfHeadingStyle(), heading).height + 4;
  const std::string unit = Joined({"(", UnitSymbol(report), ")"});
  for (int block = 0; draw && block < plan.blocks; ++block) {
    const double left = PDF_MARGIN + block * (plan.blockWidth + plan.blockGap);
    ShowText(canvas, PdfColumnStyle(), left, y, "Time");
    const double unitWidth = MeasureText(canvas, PdfColumnStyle(), unit).width;
    ShowText(canvas, PdfColumnStyle(), left + plan.blockWidth - unitWidth, y, unit);
  }
  return y + MeasureText(canvas, PdfColumnStyle(), "Time").height + 2;
}

// The first sample and the count of samples that `page` holds.
void PageSamples(const ChartReport& report, const PdfPlan& plan, int page, std::size_t& first,
                 std::size_t& count) {
  const std::size_t total = report.log.size();
  const auto firstPage = static_cast<std::size_t>(plan.firstPageSamples);
  const auto perPage = static_cast<std::size_t>(plan.pageSamples);
  first = page == 2 ? 0 : firstPage + static_cast<std::size_t>(page - 3) * perPage;
  first = std::min(first, total);
  count = std::min(total - first, page == 2 ? firstPage : perPage);
}

}  // namespace

double TablePageTop(Canvas& canvas, const ChartReport& report, const PdfPlan& plan, int page,
                    bool draw) {
  const std::string header =
      Joined({"VX7140 ", report.serialNumber, ": alarm periods and samples"});
  if (draw) ShowText(canvas, PdfFooterStyle(), PDF_MARGIN, PDF_MARGIN, header);
  double y = PDF_MARGIN + MeasureText(canvas, PdfFooterStyle(), header).height + 10;
  if (page == 2) y = AlarmSection(canvas, report, y, draw) + 16;
  return SamplesHead(canvas, report, plan, y, page > 2, draw);
}

void DrawSampleRows(Canvas& canvas, const ChartReport& report, const PdfPlan& plan, int page) {
  std::size_t first = 0;
  std::size_t count = 0;
  PageSamples(report, plan, page, first, count);
  const double top = page == 2 ? plan.firstSamplesTop : plan.samplesTop;
  if (count == 0) {
    if (page == 2) ShowText(canvas, PdfValueStyle(), PDF_MARGIN, top, "The log holds no sample.");
    return;
  }
  // Columns as long as they need to be: a last page that is not full keeps its columns even.
  const auto blocks = static_cast<std::size_t>(plan.blocks);
  const std::size_t rows = (count + blocks - 1) / blocks;
  const double markAt = MeasureText(canvas, PdfRowStyle(), "00/00/0000  00:00 ").width;
  for (std::size_t i = 0; i < count; ++i) {
    const double left =
        PDF_MARGIN + static_cast<double>(i / rows) * (plan.blockWidth + plan.blockGap);
    const double y = top + static_cast<double>(i % rows) * plan.rowHeight;
    const LogSample& sample = report.log[first + i];
    ShowText(canvas, PdfRowStyle(), left, y, SampleCell(sample));
    const char* mark = SampleMark(report, sample);
    if (mark == nullptr) continue;
    const TextStyle style = {PdfRowStyle().size, TextFace::kMono,
                             mark == kAboveMark ? COLOUR_HIGH : COLOUR_LOW};
    ShowText(canvas, style, left + markAt, y, mark);
  }
}

double SampleRowsBottom(Canvas& canvas, const ChartReport& report, const PdfPlan& plan, int page) {
  std::size_t first = 0;
  std::size_t count = 0;
  PageSamples(report, plan, page, first, count);
  const double top = page == 2 ? plan.firstSamplesTop : plan.samplesTop;
  if (count == 0) return top + MeasureText(canvas, PdfValueStyle(), "T").height;
  const auto blocks = static_cast<std::size_t>(plan.blocks);
  return top + static_cast<double>((count + blocks - 1) / blocks) * plan.rowHeight;
}

void DrawFooter(Canvas& canvas, const ReportSource& source, int page, int pages) {
  const double rule = A4_HEIGHT - PDF_MARGIN - PDF_FOOTER_HEIGHT;
  const double right = A4_WIDTH - PDF_MARGIN;
  StrokeLine(canvas, COLOUR_RULE, 0.5, {PDF_MARGIN, rule}, {right, rule});
  const std::string number = Joined({"page ", std::to_string(page), " of ", std::to_string(pages)});
  const double numberWidth = MeasureText(canvas, PdfFooterStyle(), number).width;
  ShowText(canvas, PdfFooterStyle(), right - numberWidth, rule + 3, number);
  ShowTextWithin(canvas, PdfFooterStyle(), PDF_MARGIN, rule + 3,
                 Joined({"Report file: ", source.name}), right - numberWidth - 20 - PDF_MARGIN);
  const double second = rule + 3 + MeasureText(canvas, PdfFooterStyle(), number).height + 1;
  ShowText(canvas, PdfDigestStyle(), PDF_MARGIN, second, Joined({"SHA-256: ", source.sha256}));
}
