// A certificate: the signed copy of a result, on A4 pages through cairo's PDF surface. Its
// content comes as plain texts (a title, a line under it, then sections of named values), so
// that the program that signs decides what it repeats; every value is drawn as it is, wrapped
// to the page's width and never cut, whatever characters it holds. Every page carries "page N
// of M" and the footer of the printed report, naming the report file and its SHA-256.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vanchart/outputs/document_facts.h"
#include "vanchart/outputs/report_source.h"

struct CertificateSection {
  std::string heading;
  std::vector<std::pair<std::string, std::string>> rows;  // name and value
  std::string none;  // the line under the heading when there is no row
};

struct CertificateContent {
  std::string title;     // "Mission certificate"
  std::string subtitle;  // under the title: what it is of
  std::vector<CertificateSection> sections;
  ReportSource source;  // the report every page's footer names
};

// True with the document's bytes; false with a one-line reason. The document's date is that of
// `document` (SOURCE_DATE_EPOCH when set), so the same content gives the same bytes.
bool RenderCertificatePdf(const CertificateContent& content, const DocumentFacts& document,
                          std::string& pdf, std::string& error);
