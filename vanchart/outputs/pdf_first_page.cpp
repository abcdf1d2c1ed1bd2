// Page 1 of the printed report above its chart: the title and, under it, when, by what, from
// which report and in which time zone the document was made; the mission settings with the alarm
// summary below them on the left, the statistics and the download's facts on the right.
#include <algorithm>
#include <vector>

#include "vanchart/outputs/pdf_pages.h"
#include "vanchart/report/text_join.h"
#include "vanchart/statistics/readable_time.h"
#include "vanchart/statistics/statistics_rows.h"

namespace {

constexpr double kColumnGap = 18;
constexpr double kNameGap = 8;
constexpr double kRowGap = 1.6;

// A flagged row stands out from the quiet names and plain values around it, in print in black
// and white too: bold, and a mark before its value.
TextStyle NameStyle(const NamedValue& row) {
  return row.flagged ? PdfFlaggedNameStyle() : PdfNameStyle();
}
TextStyle ValueStyle(const NamedValue& row) {
  return row.flagged ? PdfFlaggedValueStyle() : PdfValueStyle();
}
std::string ShownValue(const NamedValue& row) {
  return row.flagged ? PDF_FLAG_MARK + row.value : row.value;
}

// A heading and its rows of name and value, the values aligned after the widest name and
// wrapped within the column. Gives the bottom of the table.
double Table(Canvas& canvas, const std::string& heading, const std::vector<NamedValue>& rows,
             double left, double top, double width, bool draw) {
  if (draw) ShowText(canvas, PdfHeadingStyle(), left, top, heading);
  double y = top + MeasureText(canvas, PdfHeadingStyle(), heading).height + 3;
  double nameWidth = 0;
  for (const NamedValue& row : rows)
    nameWidth = std::max(nameWidth, MeasureText(canvas, NameStyle(row), row.name).width);
  const double valueLeft = left + nameWidth + kNameGap;
  const double valueWidth = std::max(left + width - valueLeft, width / 3);
  for (const NamedValue& row : rows) {
    const std::string value = ShownValue(row);
    const double nameHeight = MeasureText(canvas, NameStyle(row), row.name).height;
    const double valueHeight = MeasureText(canvas, ValueStyle(row), value, valueWidth).height;
    if (draw) {
      ShowText(canvas, NameStyle(row), left, y, row.name);
      ShowText(canvas, ValueStyle(row), valueLeft, y, value, valueWidth);
    }
    y += std::max(nameHeight, valueHeight) + kRowGap;
  }
  return y;
}

// The width a table takes with no value wrapped.
double NaturalWidth(Canvas& canvas, const std::vector<NamedValue>& rows) {
  double names = 0;
  double values = 0;
  for (const NamedValue& row : rows) {
    names = std::max(names, MeasureText(canvas, NameStyle(row), row.name).width);
    values = std::max(values, MeasureText(canvas, ValueStyle(row), ShownValue(row)).width);
  }
  return names + kNameGap + values;
}

// The document's own facts in a sentence or two.
std::string DocumentLine(const PdfContext& context) {
  return Joined({"Made ", FormatMadeAt(context.document), " by ", context.document.madeBy,
                 " from the report ", context.source.name,
                 " (its SHA-256 in every page's footer). Every time in this document is local "
                 "time in ",
                 ReadableZoneName(context.document.timeZone),
                 ", as the logger's clock and the PC kept it; the report itself records no zone."});
}

}  // namespace

double FirstPageTop(Canvas& canvas, const ChartReport& report, const MissionStatistics& stats,
                    const PdfContext& context, bool draw) {
  const double left = PDF_MARGIN;
  const double width = A4_WIDTH - 2 * PDF_MARGIN;
  const std::string title =
      Joined({"VX7140 ", report.serialNumber,
              report.missionInProgress ? ": mission in progress" : ": mission ended"});
  if (draw) ShowText(canvas, PdfTitleStyle(), left, PDF_MARGIN, title);
  const double factsTop =
      PDF_MARGIN + MeasureText(canvas, PdfTitleStyle(), title, width).height + 2;
  const std::string facts = DocumentLine(context);
  if (draw) ShowText(canvas, PdfNameStyle(), left, factsTop, facts, width);
  const double tablesTop = factsTop + MeasureText(canvas, PdfNameStyle(), facts, width).height + 10;
  // The left column as wide as its tables need (up to half), the statistics the rest.
  const std::vector<NamedValue> settings = MissionSettingsRows(report);
  const std::vector<NamedValue> alarms = AlarmSummaryRows(stats);
  const double column =
      std::min(std::max(NaturalWidth(canvas, settings), NaturalWidth(canvas, alarms)),
               (width - kColumnGap) / 2);
  const double settingsBottom =
      Table(canvas, "Mission settings", settings, left, tablesTop, column, draw);
  const double alarmsBottom =
      Table(canvas, "Alarm summary", alarms, left, settingsBottom + 8, column, draw);
  const double right = left + column + kColumnGap;
  const double rightWidth = width - column - kColumnGap;
  const double statisticsBottom =
      Table(canvas, "Statistics of the log", LogStatisticsRows(report, stats), right, tablesTop,
            rightWidth, draw);
  std::vector<NamedValue> download = DownloadRows(report, stats);
  download.insert(download.end(), context.downloadNotes.begin(), context.downloadNotes.end());
  const double downloadBottom =
      Table(canvas, "Download", download, right, statisticsBottom + 8, rightWidth, draw);
  return std::max(alarmsBottom, downloadBottom);
}
