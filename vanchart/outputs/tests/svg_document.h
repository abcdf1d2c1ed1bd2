// An SVG text parsed with libxml2 for the chart tests, with XPath look-ups in the SVG namespace
// (prefix "s").
#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <string>
#include <vector>

class SvgDocument {
 public:
  explicit SvgDocument(const std::string& text);
  ~SvgDocument();
  SvgDocument(const SvgDocument&) = delete;
  SvgDocument& operator=(const SvgDocument&) = delete;

  // True when the text parsed as well-formed XML with an <svg> root in the SVG namespace.
  bool Valid() const;

  std::vector<xmlNodePtr> Select(const std::string& xpath) const;

  static std::string Attribute(xmlNodePtr node, const char* name);
  static double Number(xmlNodePtr node, const char* name);
  static std::string Text(xmlNodePtr node);

 private:
  xmlDocPtr doc_ = nullptr;
};

// "x,y x,y ..." of a polyline, as pairs.
std::vector<std::pair<double, double>> PolylinePoints(const std::string& points);
