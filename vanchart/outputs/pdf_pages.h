// The parts of the printed report that pdf_report.cpp puts together: the looks and lengths of a
// page, page 1, the table pages and the sign-off block. Each part is laid out by the same code
// that draws it (with `draw` false it only measures), so that plan and pages cannot disagree.
#pragma once

#include <string>

#include "vanchart/drawing/chart_style.h"
#include "vanchart/outputs/pdf_page_flow.h"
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
// A row that must not be missed (a logger clock off the PC's): its name in bold, its value bold
// in the warning colour behind PDF_FLAG_MARK.
inline TextStyle PdfFlaggedNameStyle() {
  return {8, TextFace::kSansBold, COLOUR_TEXT};
}
inline TextStyle PdfFlaggedValueStyle() {
  return {8, TextFace::kSansBold, COLOUR_HIGH};
}
inline constexpr const char* PDF_FLAG_MARK = "\xE2\x9A\xA0 ";  // U+26A0 WARNING SIGN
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

// The line at the top of every page after the first, naming the zone of the page's times.
std::string TablePagesHeader(const ChartReport& report, const std::string& timeZone);

// From the cursor on: the alarm periods, then every sample, turning pages as they need.
void FlowTablePages(PdfFlow& flow, const ChartReport& report, const PdfPlan& plan);

// From the cursor on: the block where a reviewer signs (reviewed by, decision, date and
// signature, as fields to fill in by hand), on a page of its own when the rest of this one is
// too short for it.
void FlowSignOff(PdfFlow& flow, const ChartReport& report);
