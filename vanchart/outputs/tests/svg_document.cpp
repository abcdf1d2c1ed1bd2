// libxml2 parsing and XPath look-ups for the chart tests.
#include "vanchart/outputs/tests/svg_document.h"

#include <cstdlib>
#include <sstream>

// Parses a text into a libxml2 tree that the object owns, and answers XPath queries with pointers
// into that tree. Text that is not well-formed leaves doc_ null, which Valid reports as false and
// Select as an empty list. The static helpers read attributes and text from the selected nodes, so
// the document must outlive them.
SvgDocument::SvgDocument(const std::string& text) {
  doc_ = xmlReadMemory(text.data(), static_cast<int>(text.size()), "chart.svg", nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

SvgDocument::~SvgDocument() {
  if (doc_ != nullptr) xmlFreeDoc(doc_);
}

bool SvgDocument::Valid() const {
  if (doc_ == nullptr) return false;
  const xmlNodePtr root = xmlDocGetRootElement(doc_);
  // The null checks come first because the comparisons read through both pointers.
  return root != nullptr && root->ns != nullptr &&
         std::string(reinterpret_cast<const char*>(root->name)) == "svg" &&
         std::string(reinterpret_cast<const char*>(root->ns->href)) == "http://www.w3.org/2000/svg";
}

std::vector<xmlNodePtr> SvgDocument::Select(const std::string& xpath) const {
  std::vector<xmlNodePtr> nodes;
  if (doc_ == nullptr) return nodes;
  xmlXPathContextPtr context = xmlXPathNewContext(doc_);
  // XPath 1.0 ignores a document's default namespace, so queries must write "//s:rect"; a plain
  // "//rect" finds nothing in an SVG.
  xmlXPathRegisterNs(context, reinterpret_cast<const xmlChar*>("s"),
                     reinterpret_cast<const xmlChar*>("http://www.w3.org/2000/svg"));
  xmlXPathObjectPtr result =
      xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context);
  // A malformed expression ends up as an empty list, just like a query without matches.
  if (result != nullptr && result->nodesetval != nullptr) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      nodes.push_back(result->nodesetval->nodeTab[i]);
    }
  }
  // This frees the list of matches, not the elements, which belong to doc_.
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(context);
  return nodes;
}

std::string SvgDocument::Attribute(xmlNodePtr node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return "";
  std::string text = reinterpret_cast<const char*>(value);
  xmlFree(value);
  return text;
}

double SvgDocument::Number(xmlNodePtr node, const char* name) {
  // A missing attribute gives 0, and a trailing unit is ignored: "12px" reads as 12.
  return std::strtod(Attribute(node, name).c_str(), nullptr);
}

std::string SvgDocument::Text(xmlNodePtr node) {
  xmlChar* value = xmlNodeGetContent(node);
  if (value == nullptr) return "";
  std::string text = reinterpret_cast<const char*>(value);
  xmlFree(value);
  return text;
}

std::vector<std::pair<double, double>> PolylinePoints(const std::string& points) {
  std::vector<std::pair<double, double>> pairs;
  std::istringstream stream(points);
  std::string pair;
  // Pairs are split at white space, so x and y must be joined by a bare comma: "10,20 30,40" gives
  // (10, 20) and (30, 40).
  while (stream >> pair) {
    const std::size_t comma = pair.find(',');
    pairs.emplace_back(std::strtod(pair.substr(0, comma).c_str(), nullptr),
                       std::strtod(pair.substr(comma + 1).c_str(), nullptr));
  }
  return pairs;
}
