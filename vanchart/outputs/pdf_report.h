// The printable report: A4 pages through cairo's PDF surface. Page 1 holds the title (device,
// serial number, mission state), when, by what and in which time zone the document was made,
// the mission settings, the alarm summary, the statistics, the download's facts and the chart;
// the pages after it hold the alarm periods and every sample, in columns of time and
// temperature, each sample beyond a threshold marked, and at the end a block where a reviewer
// signs. Every page carries "page N of M" and a footer with the report file's name and SHA-256,
// so that a printed page can be tied to the downloaded report.
#pragma once

#include <string>
#include <vector>

#include "vanchart/drawing/chart_layout.h"
#include "vanchart/drawing/drawing_canvas.h"
#include "vanchart/outputs/document_facts.h"
#include "vanchart/outputs/report_source.h"
#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vanchart/statistics/statistics_rows.h"

inline constexpr double A4_WIDTH = 595.276;  // points
inline constexpr double A4_HEIGHT = 841.89;

// Everything the printed report tells beside the mission: where the report came from, the
// document's own facts, whether it ends with the sign-off block, and rows a program that keeps
// the report adds below page 1's download facts (an archive's word on the logger, say).
struct PdfContext {
  ReportSource source;
  DocumentFacts document;
  bool signOff;
  std::vector<NamedValue> downloadNotes = {};
};

// How the report falls into pages; worked out before a page is drawn, since every page names
// the count of them.
struct PdfPlan {
  ChartFrame chart;   // page 1's chart, in points from the page's top left corner
  double rowHeight;   // of a sample row
  double blockWidth;  // of one column of samples (time and temperature)
  double blockGap;
  int blocks;  // columns of samples side by side
  int pages;   // as the pages after the first come out when laid out without drawing
};

PdfPlan PlanPdf(Canvas& measure, const ChartReport& report, const MissionStatistics& stats,
                const PdfContext& context);

// True with the document's bytes; false with a one-line reason.
bool RenderPdfReport(const ChartReport& report, const MissionStatistics& stats,
                     const PdfContext& context, std::string& pdf, std::string& error);
