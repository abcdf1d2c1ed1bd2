// The steps of the chart's layout that the panel files carry out for LayoutChart. Each panel is
// laid out in two steps: its vertical axis first (it needs only the panel's height), then, once
// the widest tick label has fixed the panels' left edge, everything else.
#pragma once

#include <string>
#include <vector>

#include "vanchart/drawing/chart_layout.h"

// The common lengths of one chart, all from its font size.
struct LayoutUnits {
  double font;      // the tick font's size
  double textHigh;  // the height of a line of tick text
  double gap;       // between a tick label and its axis
};

// A text with its box, its top left corner at (left, top).
ChartText PlaceText(Canvas& measure, const TextStyle& style, std::string text, double left,
                    double top);

// The same, centred on x and kept within [minimum, maximum] sideways.
ChartText PlaceCentred(Canvas& measure, const TextStyle& style, std::string text, double x,
                       double top, double minimum, double maximum);

// Ticks of the log panel's temperature axis and of the histogram's count axis.
void LayoutTemperatureAxis(const ChartReport& report, const LayoutUnits& units,
                           LogPanelLayout& log);
void LayoutCountAxis(const ChartReport& report, const LayoutUnits& units,
                     HistogramLayout& histogram);

// The rest of each panel, with area.left and area.right set.
void LayoutLogPanel(Canvas& measure, const ChartReport& report, const LayoutUnits& units,
                    const ChartFrame& frame, LogPanelLayout& log, std::vector<ChartText>& texts);
void LayoutHistogramPanel(Canvas& measure, const ChartReport& report, const LayoutUnits& units,
                          const Box& chart, HistogramLayout& histogram,
                          std::vector<ChartText>& texts);
