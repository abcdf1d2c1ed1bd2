// The parts of the printed report that pdf_report.cpp puts together: the looks and lengths of a
// page, page 1, the table pages, the sign-off block and the footer. Each part is laid out by the
// same code that draws it (with `draw` false it only measures), so that plan and pages cannot
// disagree.
#pragma once

#include <string>

#include "vanchart/drawing/chart_style.h"
#include "vanchart/outputs/pdf_report.h"

inline constexpr double PDF_MARGIN = 40;
inline constexpr double PDF_FOOTER_HEIGHT = 24;  // below the footer rule
inline constexpr double PDF_CHART_FONT = 7.5;

inline TextStyle PdfTitleStyle() {
  return {15, TextFace::kSansBold, COLOUR_TEXT};
}
inline TextStyle PdfHeadingStyle() {
  return {10, TextFace::kSansBold, COLOUR_TEXT};
}
inline TextStyle PdfNameStyle() {
  return {8, TextFace::kSans, COLOUR_QUIET_TEXT};
}
inline TextStyle PdfValueStyle() {
  return {8, TextFace::kSans, COLOUR_TEXT};
}
inline TextStyle PdfColumnStyle() {
  return {7.5, TextFace::kSansBold, COLOUR_TEXT};
}
inline TextStyle PdfRowStyle() {
  return {7.5, TextFace::kMono, COLOUR_TEXT};
}
inline TextStyle PdfFooterStyle() {
  return {7, TextFace::kSans, COLOUR_QUIET_TEXT};
}
inline TextStyle PdfDigestStyle() {
  return {7, TextFace::kMono, COLOUR_QUIET_TEXT};
}

// The lowest a table row may reach: above the footer.
inline double PdfBodyBottom() {
  return A4_HEIGHT - PDF_MARGIN - PDF_FOOTER_HEIGHT - 8;
}

// Page 1 above the chart: title, the document's facts, settings, alarm summary, statistics and
// the download's facts. Gives the bottom of what it laid out.
double FirstPageTop(Canvas& canvas, const ChartReport& report, const MissionStatistics& stats,
                    const PdfContext& context, bool draw);

// The head of a table page: its header line, on page 2 the alarm periods, then the samples'
// heading and column titles. Gives where the sample rows begin.
double TablePageTop(Canvas& canvas, const ChartReport& report, const PdfPlan& plan, int page,
                    bool draw);

// The sample rows that `page` (2 or later) holds.
void DrawSampleRows(Canvas& canvas, const ChartReport& report, const PdfPlan& plan, int page);

// The bottom of what DrawSampleRows puts on `page`.
double SampleRowsBottom(Canvas& canvas, const ChartReport& report, const PdfPlan& plan, int page);

// The sign-off block's height, and the block with its top at `top`: reviewed by, decision,
// date and signature, as fields to fill in by hand.
double SignOffHeight(Canvas& canvas);
void DrawSignOff(Canvas& canvas, double top);

// The head of a page that holds only the sign-off block; gives where the block begins.
double SignOffPageTop(Canvas& canvas, const ChartReport& report, bool draw);

// The rule, the report file's name, its SHA-256 and "page N of M".
void DrawFooter(Canvas& canvas, const ReportSource& source, int page, int pages);
