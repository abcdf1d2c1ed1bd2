// Draws a chart that LayoutChart has laid out, on any canvas: the same strokes and texts go to
// the SVG, the PNG and the printed page. Texts come last, so that none lies under the log line.
#pragma once

#include "vanchart/drawing/chart_layout.h"
#include "vanchart/drawing/drawing_canvas.h"
#include "vanchart/report/chart_report.h"

void DrawChart(Canvas& canvas, const ChartReport& report, const ChartLayout& layout);
