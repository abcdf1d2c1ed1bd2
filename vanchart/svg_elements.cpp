// SVG element writers for the chart.
#include "vanchart/svg_elements.h"
#include "vanchart/text_join.h"

#include <cmath>
#include <cstdio>

// Formats coordinates and appends single elements to the caller's string. The drawing functions
// pass every number through Px and visible text through XmlEscaped, but write the class, anchor
// and extra attributes as given, so callers must supply valid markup there.
std::string Px(double value) {
  if (std::fabs(value) < 0.005) value = 0;  // never "-0"
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string shown = text;
  // The two decimals guarantee a point, which stops the loop: "300.00" becomes "300." and then
  // "300", keeping the zeros before the point.
  while (shown.back() == '0')
    shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

// One pass over the input, so an added "&" is not escaped again. Quotes stay as they are, which
// suits element content but not attribute values.
std::string XmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

void AppendLine(std::string& svg, std::string_view cls, double x1, double y1, double x2, double y2,
                std::string_view extra) {
  svg += Joined({"<line class=\"", cls, "\" x1=\"", Px(x1), "\" y1=\"", Px(y1), "\" x2=\"", Px(x2),
                 "\" y2=\"", Px(y2), "\""});
  if (!extra.empty()) svg += Joined({" ", extra});
  svg += "/>\n";
}

void AppendRect(std::string& svg, std::string_view cls, double x, double y, double width,
                double height, std::string_view tooltip) {
  svg += Joined({"<rect class=\"", cls, "\" x=\"", Px(x), "\" y=\"", Px(y), "\" width=\"",
                 Px(width), "\" height=\"", Px(height), "\""});
  // A tooltip is a title child, so the rect then needs a closing tag.
  if (tooltip.empty()) {
    svg += "/>\n";
  } else {
    svg += Joined({"><title>", XmlEscaped(tooltip), "</title></rect>\n"});
  }
}

void AppendText(std::string& svg, std::string_view cls, double x, double y, std::string_view anchor,
                std::string_view text) {
  svg += Joined({"<text class=\"", cls, "\" x=\"", Px(x), "\" y=\"", Px(y), "\" text-anchor=\"",
                 anchor, "\">", XmlEscaped(text), "</text>\n"});
}
