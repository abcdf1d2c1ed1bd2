// Small writers for the SVG elements the chart is made of; each appends one element to `svg`.
// Looks come from the classes of the chart's style sheet, so the elements carry only geometry.
#pragma once

#include <string>
#include <string_view>

// A coordinate or length with two decimals, trailing zeros dropped ("12.5", "300").
std::string Px(double value);

// `text` with &, < and > escaped for XML.
std::string XmlEscaped(std::string_view text);

void AppendLine(std::string& svg, std::string_view cls, double x1, double y1, double x2, double y2,
                std::string_view extra = "");

void AppendRect(std::string& svg, std::string_view cls, double x, double y, double width,
                double height, std::string_view tooltip = "");

// `anchor` is "start", "middle" or "end".
void AppendText(std::string& svg, std::string_view cls, double x, double y, std::string_view anchor,
                std::string_view text);
