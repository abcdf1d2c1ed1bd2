// BuildSvgChart: the picture parses as SVG for every shape of log, the polyline has a point per
// sample inside the panel, the thresholds, alarm periods and histogram bars sit where their
// values say, and the title names the mission.
#include "vanchart/svg_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vanchart/report_reader.h"
#include "vanchart/tests/fixture_file.h"
#include "vanchart/tests/report_text.h"
#include "vanchart/tests/svg_document.h"

namespace {

// Checks the chart by parsing the SVG text and measuring its elements, never by comparing markup.
// A plan or the fixture is read into a ChartReport, BuildSvgChart draws it, and SvgDocument finds
// elements by XPath, where `s:` prefixes the element names. Positions are judged against each
// other: points against the panel's frame, thresholds against samples of equal value and against
// the axis ticks, alarm bands against neighbouring points, and bars against the bar of count 1.
// The tests therefore depend on class names and the data-value attribute, but hardly on the
// layout.
std::string OfClass(const std::string& name) {
  return "//s:*[contains(concat(' ', normalize-space(@class), ' '), ' " + name + " ')]";
}

ChartReport Read(const std::string& text) {
  ChartReport report;
  ReadFailure failure;
  // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
  // one. After a failure the test goes on with whatever was read.
  EXPECT_TRUE(ReadReport(text, report, failure)) << failure.line << ": " << failure.reason;
  return report;
}

ChartReport FromPlan(const ReportPlan& plan) {
  return Read(MakeReportText(plan));
}

struct Frame {
  double left, top, right, bottom;
};

Frame LogFrame(const SvgDocument& svg) {
  const auto frames = svg.Select("//s:g[@class='log-panel']/s:rect[@class='frame']");
  EXPECT_EQ(frames.size(), 1u);
  // The check above does not stop the function, so an absent frame has to be caught before
  // frames[0] is used.
  if (frames.empty()) return {};
  const double x = SvgDocument::Number(frames[0], "x");
  const double y = SvgDocument::Number(frames[0], "y");
  // SVG's y grows downward, so the bottom edge is y plus the height and `top` is the smaller
  // number.
  return {x, y, x + SvgDocument::Number(frames[0], "width"),
          y + SvgDocument::Number(frames[0], "height")};
}

// One form of log with the thresholds drawn around it; `low` and `high` are in the same unit as
// the samples.
struct ShapeCase {
  const char* name;
  std::vector<double> samples;
  double low;
  double high;
  bool fahrenheit;
  int sampleRate;
};

class ChartShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ChartShapes, EverySampleIsAPointInsideTheLogPanel) {
  const ShapeCase& c = GetParam();
  ReportPlan plan;
  plan.samples = c.samples;
  plan.lowThreshold = c.low;
  plan.highThreshold = c.high;
  plan.fahrenheit = c.fahrenheit;
  plan.sampleRate = c.sampleRate;
  const SvgDocument svg(BuildSvgChart(FromPlan(plan)));
  ASSERT_TRUE(svg.Valid());

  const auto polylines = svg.Select("//s:polyline[@class='log']");
  // An empty log has no polyline but exactly one element of class `empty`. The checks below need
  // points, so the test ends here. OfClass finds the name as a whole word among several classes,
  // while [@class='log'] needs the attribute to be just that.
  if (c.samples.empty()) {
    EXPECT_TRUE(polylines.empty());
    EXPECT_EQ(svg.Select(OfClass("empty")).size(), 1u);
    return;
  }
  ASSERT_EQ(polylines.size(), 1u);
  const auto points = PolylinePoints(SvgDocument::Attribute(polylines[0], "points"));
  // Samples may not be thinned out or merged: a full ring of 2048 needs 2048 points.
  ASSERT_EQ(points.size(), c.samples.size());
  const Frame frame = LogFrame(svg);
  // The frame's edges count as inside, so an extreme sample may lie exactly on them.
  for (const auto& [x, y] : points) {
    EXPECT_GE(x, frame.left);
    EXPECT_LE(x, frame.right);
    EXPECT_GE(y, frame.top);
    EXPECT_LE(y, frame.bottom);
  }
  // Time runs to the right; axes have a handful of labelled ticks, never none, never a crowd.
  for (std::size_t i = 1; i < points.size(); ++i)
    EXPECT_GT(points[i].first, points[i - 1].first);
  const auto temperatureTicks = svg.Select("//s:g[@class='log-panel']/s:line[@data-value]");
  EXPECT_GE(temperatureTicks.size(), 3u);
  EXPECT_LE(temperatureTicks.size(), 12u);
  // The union counts date labels anywhere in the picture together with the plain tick labels
  // directly in the log panel, so the limits hold for both kinds added up.
  const auto dates =
      svg.Select("//s:text[@class='tick date'] | //s:g[@class='log-panel']/s:text[@class='tick']");
  EXPECT_GE(dates.size(), 2u);
  EXPECT_LE(dates.size(), 40u);
}

std::vector<double> Flat(std::size_t count, double value) {
  return std::vector<double>(count, value);
}

// The cases aim at the ends of the scaling. OneSample has no time span, and Flat has samples and
// both thresholds at 21.0, so its values have no spread to scale by. At the slowest rate a full
// ring spans 2047 * 255 = 521985 minutes, about 362 days, and still has to keep to the tick
// limits. WholeRange does the same for temperature.
INSTANTIATE_TEST_SUITE_P(
    , ChartShapes,
    ::testing::Values(ShapeCase{"OneSample", {21.5}, 2.5, 30, false, 10},
                      ShapeCase{"FullRing", Ramp(2048, 15, 25), 2.5, 30, false, 10},
                      ShapeCase{"FullRingAtTheSlowestRate", Ramp(2048, 15, 25), 2.5, 30, false,
                                255},
                      ShapeCase{"Flat", Flat(300, 21.0), 21.0, 21.0, false, 1},
                      ShapeCase{"WholeRange", Ramp(2048, -40, 87.5), -40, 85, false, 10},
                      ShapeCase{"WholeRangeFahrenheit", Ramp(500, -40, 189.5), -40, 185, true, 5},
                      ShapeCase{"NoSamples", {}, 2.5, 30, false, 10}),
    [](const auto& test) { return std::string(test.param.name); });

// The y at which the temperature axis puts `value`, from two of its labelled ticks.
double AxisY(const SvgDocument& svg, double value) {
  // The first and last ticks are used because the widest distance makes rounding in their
  // coordinates matter least.
  const auto ticks = svg.Select("//s:g[@class='log-panel']/s:line[@data-value]");
  EXPECT_GE(ticks.size(), 2u);
  const double v0 = SvgDocument::Number(ticks.front(), "data-value");
  const double y0 = SvgDocument::Number(ticks.front(), "y1");
  const double v1 = SvgDocument::Number(ticks.back(), "data-value");
  const double y1 = SvgDocument::Number(ticks.back(), "y1");
  EXPECT_LT(y1, y0) << "warmer ticks lie higher";
  // Linear between the two ticks, whose values must differ: with 0 at y 300 and 30 at y 100, the
  // value 15 lies at 300 + 0.5 * -200 = 200.
  return y0 + (value - v0) / (v1 - v0) * (y1 - y0);
}

TEST(SvgChart, ThresholdLinesSitAtTheirValues) {
  ReportPlan plan;
  // Samples 2 and 3 equal the two thresholds, so each line must run at the height of its sample's
  // point.
  plan.samples = {20.0, 24.0, 30.0, 2.5, 10.0};
  plan.highThreshold = 30.0;
  plan.lowThreshold = 2.5;
  const SvgDocument svg(BuildSvgChart(FromPlan(plan)));
  ASSERT_TRUE(svg.Valid());
  // at(0) throws when there is no polyline, which fails the test instead of reading past an empty
  // list.
  const auto points = PolylinePoints(
      SvgDocument::Attribute(svg.Select("//s:polyline[@class='log']").at(0), "points"));
  const auto high = svg.Select("//s:g[@class='log-panel']/s:line[@class='threshold high']");
  const auto low = svg.Select("//s:g[@class='log-panel']/s:line[@class='threshold low']");
  ASSERT_EQ(high.size(), 1u);
  ASSERT_EQ(low.size(), 1u);
  for (const auto& [line, sample, value] :
       {std::tuple{high[0], 2, 30.0}, std::tuple{low[0], 3, 2.5}}) {
    const double y = SvgDocument::Number(line, "y1");
    EXPECT_DOUBLE_EQ(SvgDocument::Number(line, "y2"), y);
    // The sample has the very same value, so only about 0.01 of difference is allowed. The axis
    // position is interpolated from ticks and gets a wider margin.
    EXPECT_NEAR(y, points[static_cast<std::size_t>(sample)].second, 0.011);
    EXPECT_NEAR(y, AxisY(svg, value), 0.1);
  }
}

TEST(SvgChart, AThresholdFarFromTheLogIsNamedAtTheEdgeNotDrawn) {
  ReportPlan plan;
  // The log covers 20 to 22. The low threshold of 18 is near enough to be drawn; the high one of
  // 85 would squeeze the curve flat if the axis had to reach it.
  plan.samples = Ramp(50, 20, 22);
  plan.highThreshold = 85.0;
  plan.lowThreshold = 18.0;
  const SvgDocument svg(BuildSvgChart(FromPlan(plan)));
  EXPECT_TRUE(svg.Select("//s:g[@class='log-panel']/s:line[@class='threshold high']").empty());
  EXPECT_EQ(svg.Select("//s:g[@class='log-panel']/s:line[@class='threshold low']").size(), 1u);
  // The label remains without its line and has to say both the value and on which side of the
  // chart it lies.
  const auto labels = svg.Select("//s:text[@class='threshold-label high']");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(SvgDocument::Text(labels[0]),
            "high threshold 85.0 \xC2\xB0"
            "C, above the chart");
}

TEST(SvgChart, AlarmPeriodsAreShadedOverTheirSamples) {
  const SvgDocument svg(BuildSvgChart(Read(FixtureText("mission_celsius.txt"))));
  const auto points = PolylinePoints(
      SvgDocument::Attribute(svg.Select("//s:polyline[@class='log']").at(0), "points"));
  // HIGH covers samples 2 and 3 (09:50 to 10:00), LOW sample 5 (10:20) alone.
  for (const auto& [cls, first, last] :
       {std::tuple{"alarm high", 2u, 3u}, std::tuple{"alarm low", 5u, 5u}}) {
    const auto bands = svg.Select(std::string("//s:rect[@class='") + cls + "']");
    ASSERT_EQ(bands.size(), 1u) << cls;
    const double x = SvgDocument::Number(bands[0], "x");
    const double right = x + SvgDocument::Number(bands[0], "width");
    // A band must begin between the sample before the alarm and its first sample, and end between
    // its last sample and the next. This gives an alarm of one sample a visible width without
    // touching its neighbours.
    EXPECT_LT(x, points[first].first) << cls;
    EXPECT_GT(right, points[last].first) << cls;
    // `first` must be above 0 for this index; the two cases use 2 and 5.
    EXPECT_GT(x, points[first - 1].first) << cls;
    // The LOW alarm ends on sample 5, the last of six, so there is no next point to compare with.
    if (last + 1 < points.size()) {
      EXPECT_LT(right, points[last + 1].first) << cls;
    }
  }
}

TEST(SvgChart, TitleNamesTheSerialNumberSampleRateAndMissionStart) {
  const SvgDocument svg(BuildSvgChart(Read(FixtureText("mission_celsius.txt"))));
  const auto title = svg.Select("//s:text[@class='title']");
  const auto subtitle = svg.Select("//s:text[@class='subtitle']");
  ASSERT_EQ(title.size(), 1u);
  ASSERT_EQ(subtitle.size(), 1u);
  EXPECT_NE(SvgDocument::Text(title[0]).find("5E0000000A1B2C21"), std::string::npos);
  const std::string line = SvgDocument::Text(subtitle[0]);
  EXPECT_NE(line.find("Sample rate: 10 minute(s)"), std::string::npos) << line;
  EXPECT_NE(line.find("Mission start: 03/14/2001  09:30:00"), std::string::npos) << line;
  const auto dates = svg.Select("//s:text[@class='tick date']");
  ASSERT_FALSE(dates.empty());
  // The first date label must be the day on which the mission started.
  EXPECT_EQ(SvgDocument::Text(dates[0]), "03/14/2001");
}

TEST(SvgChart, HistogramBarsAreAsTallAsTheirCounts) {
  const SvgDocument svg(BuildSvgChart(Read(FixtureText("mission_celsius.txt"))));
  const auto bars = svg.Select("//s:g[@class='histogram-panel']/s:rect[@class='bar']");
  // Empty bins draw no bar, so an index here counts drawn bars, not bins: bars[2] is bin 31.
  ASSERT_EQ(bars.size(), 4u);  // bins 29 to 32 hold 1, 1, 2 and 2 samples
  // The first bar stands for one sample and serves as the unit for the others.
  const double one = SvgDocument::Number(bars[0], "height");
  EXPECT_GT(one, 0);
  // A count of 2 must be twice as tall. Doubling `one` doubles its rounding error too, hence the
  // small margin.
  EXPECT_NEAR(SvgDocument::Number(bars[2], "height"), 2 * one, 0.02);
  EXPECT_LT(SvgDocument::Number(bars[0], "x"), SvgDocument::Number(bars[3], "x"));
  // The bar's text gives the range of its bin and the count, so it also proves which bin bars[2]
  // is.
  EXPECT_EQ(SvgDocument::Text(bars[2]),
            "22.0 to 23.5 \xC2\xB0"
            "C: 2");
}

}  // namespace
