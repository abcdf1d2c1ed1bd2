// The block at the end of the printed report where a reviewer signs: the shipment or other
// reference the mission belongs to, who reviewed it, the decision, comments or a deviation, the
// date and the signature, each an empty field to fill in by hand; below the last samples, or on
// a page of its own when the last page has no room left for it.
#include <string>

#include "vanchart/outputs/pdf_pages.h"
#include "vanchart/report/text_join.h"

namespace {

constexpr double kFieldHeight = 26;  // room for a handwritten line
constexpr double kLabelWidth = 100;
constexpr double kLineLength = 260;
constexpr double kBoxSize = 8;
constexpr double kGap = 24;       // between the last samples and the block
constexpr int kCommentLines = 3;  // room to say why a deviation was accepted or rejected

const char* const kHeading = "Review and sign-off";

double HeadingHeight(Canvas& canvas) {
  return MeasureText(canvas, PdfHeadingStyle(), kHeading).height + 6;
}

// A label with `lines` lines to write on, the label beside the first; the baseline of each at
// the bottom of its field. Gives the top of what follows.
double WritingField(Canvas& canvas, const char* label, double top, int lines = 1) {
  const double base = top + kFieldHeight - 6;
  const double labelTop = base - MeasureText(canvas, PdfValueStyle(), label).height;
  ShowText(canvas, PdfValueStyle(), PDF_MARGIN, labelTop, label);
  for (int line = 0; line < lines; ++line) {
    const double y = base + line * kFieldHeight;
    StrokeLine(canvas, COLOUR_FRAME, 0.6, {PDF_MARGIN + kLabelWidth, y},
               {PDF_MARGIN + kLabelWidth + kLineLength, y});
  }
  return top + lines * kFieldHeight;
}

// "Decision" with a box to tick before each choice.
void DecisionField(Canvas& canvas, double top) {
  const double base = top + kFieldHeight - 6;
  const double textHeight = MeasureText(canvas, PdfValueStyle(), "Decision").height;
  ShowText(canvas, PdfValueStyle(), PDF_MARGIN, base - textHeight, "Decision");
  double x = PDF_MARGIN + kLabelWidth;
  for (const char* choice : {"accepted", "rejected"}) {
    StrokeRect(canvas, COLOUR_FRAME, 0.6, x, base - textHeight / 2 - kBoxSize / 2 - 1, kBoxSize,
               kBoxSize);
    ShowText(canvas, PdfValueStyle(), x + kBoxSize + 5, base - textHeight, choice);
    x += kBoxSize + 5 + MeasureText(canvas, PdfValueStyle(), choice).width + 30;
  }
}

double SignOffHeight(Canvas& canvas) {
  return HeadingHeight(canvas) + (5 + kCommentLines) * kFieldHeight;
}

void DrawSignOff(Canvas& canvas, double top) {
  ShowText(canvas, PdfHeadingStyle(), PDF_MARGIN, top, kHeading);
  double y = top + HeadingHeight(canvas);
  y = WritingField(canvas, "Shipment / reference", y);
  y = WritingField(canvas, "Reviewed by", y);
  DecisionField(canvas, y);
  y = WritingField(canvas, "Comments / deviation", y + kFieldHeight, kCommentLines);
  y = WritingField(canvas, "Date", y);
  WritingField(canvas, "Signature", y);
}

}  // namespace

void FlowSignOff(PdfFlow& flow, const ChartReport& report) {
  Canvas& canvas = *flow.canvas;
  const double height = SignOffHeight(canvas);
  if (RoomLeft(flow) < kGap + height) {
    flow.header = Joined({"VX7140 ", report.serialNumber, ": review and sign-off"});
    TurnPage(flow);
  } else {
    flow.y += kGap;
  }
  if (flow.draw) DrawSignOff(canvas, flow.y);
  flow.y += height;
}
