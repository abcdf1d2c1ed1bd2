// The chart as pictures: the PNG decoded (its size, the log's colour where the samples are and
// not where they are not), the SVG parsed (well-formed, its size, self-contained: every
// reference points inside the file).
#include "vanchart/outputs/chart_pictures.h"

#include <gtest/gtest.h>

#include "vanchart/drawing/chart_style.h"
#include "vanchart/outputs/tests/png_image.h"
#include "vanchart/outputs/tests/svg_document.h"
#include "vanchart/report/tests/chart_samples.h"

namespace {

ChartLayout PictureLayout(const ChartReport& report) {
  Canvas measure;
  EXPECT_TRUE(OpenMeasuringCanvas(measure));
  ChartLayout layout = LayoutChart(measure, report, PictureFrame("UTC"));
  CloseCanvas(measure);
  return layout;
}

// The samples worth a look: first, last, coldest, warmest and one between.
std::vector<std::size_t> TellingSamples(const ChartReport& report) {
  std::size_t coldest = 0;
  std::size_t warmest = 0;
  for (std::size_t i = 0; i < report.log.size(); ++i) {
    if (report.log[i].temperature < report.log[coldest].temperature) coldest = i;
    if (report.log[i].temperature > report.log[warmest].temperature) warmest = i;
  }
  return {0, report.log.size() - 1, coldest, warmest, report.log.size() / 3};
}

class PngChart : public ::testing::TestWithParam<std::string> {};

TEST_P(PngChart, ShowsTheLogWhereTheSamplesAre) {
  const ChartReport report = ReadPlan(ChartCasePlan(GetParam()));
  std::string png;
  std::string error;
  ASSERT_TRUE(RenderPngChart(report, "UTC", png, error)) << error;
  PngImage image;
  ASSERT_TRUE(DecodePng(png, image));
  EXPECT_EQ(image.width, CHART_PICTURE_WIDTH);
  EXPECT_EQ(image.height, CHART_PICTURE_HEIGHT);
  const ChartLayout layout = PictureLayout(report);
  for (const std::size_t i : TellingSamples(report)) {
    const Point& point = layout.log.points[i];
    EXPECT_TRUE(ColourNear(image, point.x, point.y, COLOUR_LOG)) << "sample " << i;
  }
  // Across the panel from the warmest sample, at its time, the log is not.
  const std::size_t warmest = TellingSamples(report)[3];
  const Point& top = layout.log.points[warmest];
  const double across = layout.log.area.bottom - (top.y - layout.log.area.top) - 12;
  if (report.log.size() > 1) {
    EXPECT_FALSE(ColourNear(image, top.x, across, COLOUR_LOG, 2));
  }
}

INSTANTIATE_TEST_SUITE_P(, PngChart,
                         ::testing::Values("DemoMission", "OneSample", "WholeRange", "Fahrenheit",
                                           "FullRingAtTheSlowestRate"),
                         [](const auto& test) { return test.param; });

TEST(SvgChart, IsOneSelfContainedDocumentOfThePicturesSize) {
  const ChartReport report = ReadPlan(ChartCasePlan("DemoMission"));
  std::string text;
  std::string error;
  ASSERT_TRUE(RenderSvgChart(report, "UTC", text, error)) << error;
  const SvgDocument svg(text);
  ASSERT_TRUE(svg.Valid());
  const auto root = svg.Select("/s:svg");
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(SvgDocument::Attribute(root[0], "width"), "1000px");
  EXPECT_EQ(SvgDocument::Attribute(root[0], "height"), "800px");
  // The texts are outlines kept in the file; nothing is fetched from elsewhere.
  EXPECT_GT(svg.Select("//s:symbol | //s:g[starts-with(@id, 'glyph')]").size(), 10u);
  const auto references = svg.Select("//@*[local-name()='href']");
  EXPECT_FALSE(references.empty());
  for (const xmlNodePtr reference : references) {
    const std::string value = SvgDocument::Text(reference);
    EXPECT_TRUE(value.starts_with("#") || value.starts_with("data:")) << value;
  }
  EXPECT_TRUE(svg.Select("//s:image[not(starts-with(@*[local-name()='href'], 'data:'))]").empty());
}

}  // namespace
