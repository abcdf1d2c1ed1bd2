// A certificate read back with pdftotext: every value whole, whatever it holds (markup, a long
// comment wrapped over lines, a section running onto the next page with every page numbered
// and its footer), and the same bytes for the same content and date.
#include "vanchart/outputs/pdf_certificate.h"

#include <gtest/gtest.h>

#include <regex>

#include "vanchart/outputs/tests/sample_document.h"
#include "vanchart/outputs/tests/temp_dir.h"
#include "vanchart/outputs/tests/tool_run.h"

namespace {

CertificateContent Sample(int signatures) {
  CertificateContent content;
  content.title = "Mission certificate";
  content.subtitle = "record 7 of /srv/archive";
  content.source = {"5E00_report.txt", std::string(64, 'a')};
  content.sections.push_back(
      {"Result", {{"Verdict", "within limits"}, {"Shipment", "<b>SH&1</b> \"Kühlkette\""}}, ""});
  CertificateSection signed_{"Signatures", {}, "no signature"};
  for (int i = 0; i < signatures; ++i) {
    signed_.rows.push_back({"Signed by", "Reviewer " + std::to_string(i)});
    signed_.rows.push_back(
        {"Comment", "word" + std::string(i == 0 ? 600 : 1, 'x') + " end" + std::to_string(i)});
  }
  content.sections.push_back(signed_);
  return content;
}

std::string Text(const TempDir& dir, const CertificateContent& content, std::string* bytes) {
  std::string pdf;
  std::string error;
  EXPECT_TRUE(RenderCertificatePdf(content, SampleDocument(), pdf, error)) << error;
  WriteFile(dir.Path("certificate.pdf"), pdf);
  if (bytes != nullptr) *bytes = pdf;
  std::string text;
  EXPECT_EQ(
      RunShell(PDFTOTEXT_PROGRAM " " + ShellQuoted(dir.Path("certificate.pdf")) + " -", &text), 0);
  return text;
}

// The text with every run of white space made one blank.
std::string Squeezed(const std::string& text) {
  return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

TEST(PdfCertificate, KeepsEveryValueWholeAndNumbersItsPages) {
  TempDir dir;
  const std::string text = Text(dir, Sample(60), nullptr);
  const std::string squeezed = Squeezed(text);
  EXPECT_NE(squeezed.find("Mission certificate"), std::string::npos);
  EXPECT_NE(squeezed.find("<b>SH&1</b> \"Kühlkette\""), std::string::npos) << squeezed;
  // The long comment wrapped, nothing of it lost.
  EXPECT_NE(std::regex_replace(text, std::regex(R"(\s+)"), "")
                .find("word" + std::string(600, 'x') + "end0"),
            std::string::npos);
  EXPECT_NE(squeezed.find("Reviewer 59"), std::string::npos);
  EXPECT_NE(squeezed.find("end59"), std::string::npos);
  // Sixty signatures do not fit one page: each page numbered of the count, each with the footer.
  const std::size_t pages = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f'));
  ASSERT_GE(pages, 2u);
  for (std::size_t page = 1; page <= pages; ++page) {
    EXPECT_NE(squeezed.find("page " + std::to_string(page) + " of " + std::to_string(pages)),
              std::string::npos);
  }
  const std::string footer = "Report file: 5E00_report.txt";
  std::size_t footers = 0;
  for (std::size_t at = text.find(footer); at != std::string::npos; at = text.find(footer, at + 1))
    ++footers;
  EXPECT_EQ(footers, pages);
}

TEST(PdfCertificate, SaysSoWhereASectionHasNoRowAndGivesTheSameBytesAgain) {
  TempDir dir;
  std::string first;
  const std::string text = Text(dir, Sample(0), &first);
  EXPECT_NE(Squeezed(text).find("Signatures no signature"), std::string::npos) << text;
  std::string second;
  Text(dir, Sample(0), &second);
  EXPECT_EQ(first, second);
}

}  // namespace
