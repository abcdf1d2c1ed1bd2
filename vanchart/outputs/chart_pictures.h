// The chart as a picture file: an SVG (self-contained, its texts as outlines) or a PNG, both
// drawn by DrawChart on a cairo surface of the picture's size.
#pragma once

#include <string>

#include "vanchart/drawing/chart_layout.h"
#include "vanchart/report/chart_report.h"

inline constexpr int CHART_PICTURE_WIDTH = 1000;  // pixels
inline constexpr int CHART_PICTURE_HEIGHT = 800;
inline constexpr double CHART_PICTURE_FONT = 12;

// Where the chart lies in the picture: all of it, with its title; times read in `timeZone`.
ChartFrame PictureFrame(const std::string& timeZone);

// True with the file's bytes; false with a one-line reason.
bool RenderSvgChart(const ChartReport& report, const std::string& timeZone, std::string& svg,
                    std::string& error);
bool RenderPngChart(const ChartReport& report, const std::string& timeZone, std::string& png,
                    std::string& error);
