// The one-page slip read back with poppler's tools: one A4 page, its title, every row's name and
// value (a fixed-face line kept whole, a long value broken but all there), its note, and the
// same bytes for the same facts.
#include "vanchart/outputs/pdf_slip.h"

#include <gtest/gtest.h>

#include <regex>

#include "vanchart/outputs/tests/temp_dir.h"
#include "vanchart/outputs/tests/tool_run.h"

namespace {

PdfSlip SampleSlip() {
  PdfSlip slip;
  slip.title = "Head of the archive's chain";
  slip.rows = {
      {"Archive", std::string(60, 'r') + " " + std::string(60, 's'), false},
      {"SHA-256", "3a7bd3e2360a3d29eea436fcfb7e44c735d117c42d1c1835420b6b9942dd4f1b", true},
      {"Head line", "vandesk-head position=17 time=2027-01-05T10:00:00Z", true},
  };
  slip.note = "Keep this slip apart from the archive.";
  slip.madeBy = "vandesk test";
  slip.madeAt = "2027-01-05T10:00:00+00:00";
  return slip;
}

std::string Squeezed(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([ \n]+)"), " ");
}

TEST(PdfSlip, OneA4PageWithEveryRowReadBack) {
  std::string pdf;
  std::string error;
  ASSERT_TRUE(RenderPdfSlip(SampleSlip(), pdf, error)) << error;
  TempDir dir;
  const std::string path = dir.Path("slip.pdf");
  WriteFile(path, pdf);
  std::string info;
  ASSERT_EQ(RunShell(PDFINFO_PROGRAM " " + ShellQuoted(path), &info), 0);
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  std::string text;
  ASSERT_EQ(RunShell(PDFTOTEXT_PROGRAM " -layout " + ShellQuoted(path) + " -", &text), 0);
  const std::string squeezed = Squeezed(text);
  for (const SlipRow& row : SampleSlip().rows) {
    EXPECT_NE(squeezed.find(row.name), std::string::npos) << row.name;
    EXPECT_NE(squeezed.find(row.value), std::string::npos) << row.value;
  }
  // A line to be typed back stands whole on one line of the page.
  EXPECT_NE(text.find("vandesk-head position=17 time=2027-01-05T10:00:00Z"), std::string::npos);
  EXPECT_NE(squeezed.find("Keep this slip apart from the archive."), std::string::npos);

  std::string again;
  ASSERT_TRUE(RenderPdfSlip(SampleSlip(), again, error)) << error;
  EXPECT_EQ(again, pdf) << "the same facts give the same bytes";
}

}  // namespace
