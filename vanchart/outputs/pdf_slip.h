// A one-page A4 slip for keeping apart from what it describes: a title, rows of a name and its
// value (long values broken, digests in a fixed face), a note under them, and a place to sign
// and date it by hand. Its bytes depend only on what it is given and SOURCE_DATE_EPOCH's date.
#pragma once

#include <string>
#include <vector>

struct SlipRow {
  std::string name;
  std::string value;
  bool fixedFace = false;  // a digest or a line to be typed back exactly
};

struct PdfSlip {
  std::string title;
  std::vector<SlipRow> rows;
  std::string note;    // a paragraph under the rows; empty for none
  std::string madeBy;  // the PDF's creator, "vandesk 1.03"
  std::string madeAt;  // the PDF's date as ISO 8601 ("2027-01-05T10:00:00+00:00")
};

// True with the PDF's bytes; false with a one-line reason.
bool RenderPdfSlip(const PdfSlip& slip, std::string& pdf, std::string& error);
