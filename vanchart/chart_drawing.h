// Draws a chart that LayoutChart has laid out, on any canvas: the same strokes and texts go to
// the SVG, the PNG and the printed page. Texts come last, so that none lies under the log line.
#pragma once

#include "vanchart/chart_layout.h"
#include "vanchart/chart_report.h"
#include "vanchart/drawing_canvas.h"

void DrawChart(Canvas& canvas, const ChartReport& report, const ChartLayout& layout);
