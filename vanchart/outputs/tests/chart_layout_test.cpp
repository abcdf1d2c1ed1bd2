// LayoutChart for missions of every shape, in the picture's frame and in the printed page's:
// no two texts overlap, every text lies within the chart, none lies under the log line, the
// ticks fall on round values in both units and both panels, every sample is a point of the log
// panel, the time axis has its title with the zone and a date under every midnight tick, the
// histogram spans its occupied bins and the thresholds with at most a bin to spare, and only the
// alarm periods that lie in the log's time get a band.
#include "vanchart/drawing/chart_layout.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>

#include "vanchart/drawing/chart_scale.h"
#include "vanchart/outputs/chart_pictures.h"
#include "vanchart/outputs/pdf_report.h"
#include "vanchart/report/tests/chart_samples.h"

namespace {

class MeasuringCanvas {
 public:
  MeasuringCanvas() { EXPECT_TRUE(OpenMeasuringCanvas(canvas_)); }
  ~MeasuringCanvas() { CloseCanvas(canvas_); }
  MeasuringCanvas(const MeasuringCanvas&) = delete;
  MeasuringCanvas& operator=(const MeasuringCanvas&) = delete;
  Canvas& canvas() { return canvas_; }

 private:
  Canvas canvas_{};
};

// The printed page's chart frame for this report.
ChartFrame PageFrame(Canvas& measure, const ChartReport& report) {
  PdfContext context = {{"report.txt", "00"}, DocumentFactsAt(0), true};
  context.document.timeZone = "UTC";
  return PlanPdf(measure, report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY), context)
      .chart;
}

bool IsRoundStep(double step) {
  const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  return std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
         std::fabs(mantissa - 5) < 1e-9;
}

void ExpectRoundTicks(const std::vector<double>& ticks, double step, const char* axis) {
  EXPECT_TRUE(IsRoundStep(step)) << axis << " step " << step;
  EXPECT_GE(ticks.size(), 2u) << axis;
  for (const double tick : ticks)
    EXPECT_NEAR(tick / step, std::round(tick / step), 1e-6) << axis << " tick " << tick;
}

std::string Describe(const ChartText& text) {
  return "\"" + text.text + "\"";
}

const ChartText* TextEqualTo(const ChartLayout& layout, const std::string& wanted) {
  for (const ChartText& text : layout.texts) {
    if (text.text == wanted) return &text;
  }
  return nullptr;
}

// Below the log panel: the axis's title with its zone, and, where the ticks are times of day,
// under every tick at midnight its date.
void ExpectTimeAxis(const ChartLayout& layout, const ChartReport& report) {
  if (report.log.empty()) return;
  const ChartText* title = TextEqualTo(layout, "Time (local time, UTC)");
  ASSERT_NE(title, nullptr);
  EXPECT_GT(title->box.top, layout.log.area.bottom);
  const std::vector<int64_t>& ticks = layout.log.timeTicks;
  if (ticks.size() < 2 || ticks[1] - ticks[0] >= 1440) return;
  for (const int64_t tick : ticks) {
    if (tick % 1440 != 0) continue;
    const LocalMinute day = MinuteFromCount(tick);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.year, day.month, day.day);
    const ChartText* text = TextEqualTo(layout, date);
    ASSERT_NE(text, nullptr) << "no date under the midnight of " << date;
    const double x = ScaleAt(layout.log.time, static_cast<double>(tick));
    EXPECT_LE(text->box.left, x) << date;
    EXPECT_GE(text->box.right, x) << date;
    EXPECT_LT(text->box.bottom, title->box.top) << date;
  }
}

// The histogram's temperature axis covers every occupied bin and the bins both thresholds fall
// into, with no more than one bin beyond the outermost of them on either side.
void ExpectHistogramSpan(const HistogramLayout& histogram, const ChartReport& report) {
  const auto binOf = [&](double value) {
    const double at = std::floor((value - report.histogram.front().low) / histogram.binWidth);
    return std::clamp(static_cast<long>(at), 0L, static_cast<long>(report.histogram.size()) - 1);
  };
  long lowest = std::min(binOf(report.lowThreshold), binOf(report.highThreshold));
  long highest = std::max(binOf(report.lowThreshold), binOf(report.highThreshold));
  for (std::size_t b = 0; b < report.histogram.size(); ++b) {
    if (report.histogram[b].count == 0) continue;
    lowest = std::min(lowest, static_cast<long>(b));
    highest = std::max(highest, static_cast<long>(b));
  }
  const auto first = static_cast<long>(histogram.first);
  const auto last = static_cast<long>(histogram.last);
  EXPECT_LE(first, lowest);
  EXPECT_GE(first, lowest - 1);
  EXPECT_GE(last, highest);
  EXPECT_LE(last, highest + 1);
  EXPECT_DOUBLE_EQ(histogram.temperature.low, report.histogram[histogram.first].low);
  EXPECT_NEAR(histogram.temperature.high, report.histogram[histogram.last].low + histogram.binWidth,
              1e-9);
}

class ChartLayouts : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(ChartLayouts, TextsApartWithinTheChartAndOffTheLogLineTicksRound) {
  const auto [index, printed] = GetParam();
  const ChartCase chartCase = ChartCases()[index];
  const ChartReport report = ReadPlan(chartCase.plan);
  MeasuringCanvas measure;
  const ChartFrame frame = printed ? PageFrame(measure.canvas(), report) : PictureFrame("UTC");
  const ChartLayout layout = LayoutChart(measure.canvas(), report, frame);

  for (std::size_t i = 0; i < layout.texts.size(); ++i) {
    const ChartText& text = layout.texts[i];
    EXPECT_TRUE(BoxInside(text.box, frame.box)) << Describe(text) << " leaves the chart";
    EXPECT_FALSE(text.halo) << Describe(text) << " found no free place";
    EXPECT_FALSE(LineCrossesBox(layout.log.points, text.box)) << Describe(text) << " on the log";
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_FALSE(BoxesOverlap(text.box, layout.texts[j].box))
          << Describe(text) << " overlaps " << Describe(layout.texts[j]);
    }
  }
  ASSERT_EQ(layout.log.points.size(), report.log.size());
  for (const Point& point : layout.log.points)
    EXPECT_TRUE(BoxInside({point.x, point.y, point.x, point.y}, layout.log.area));
  for (std::size_t i = 1; i < layout.log.points.size(); ++i)
    EXPECT_GT(layout.log.points[i].x, layout.log.points[i - 1].x);
  if (!report.log.empty()) {
    EXPECT_GE(layout.log.timeTicks.size(), 2u);
  }

  ExpectTimeAxis(layout, report);
  ExpectHistogramSpan(layout.histogram, report);
  ExpectRoundTicks(layout.log.temperatureTicks, layout.log.temperatureStep, "log temperature");
  ExpectRoundTicks(layout.histogram.temperatureTicks, layout.histogram.temperatureStep,
                   "histogram temperature");
  ExpectRoundTicks(layout.histogram.countTicks,
                   layout.histogram.countTicks.size() > 1
                       ? layout.histogram.countTicks[1] - layout.histogram.countTicks[0]
                       : 0,
                   "histogram count");
}

INSTANTIATE_TEST_SUITE_P(, ChartLayouts,
                         ::testing::Combine(::testing::Range<std::size_t>(0, ChartCases().size()),
                                            ::testing::Bool()),
                         [](const auto& test) {
                           return ChartCases()[std::get<0>(test.param)].name +
                                  (std::get<1>(test.param) ? "OnThePage" : "InThePicture");
                         });

const ChartText* TextStartingWith(const ChartLayout& layout, const std::string& start) {
  for (const ChartText& text : layout.texts) {
    if (text.text.starts_with(start)) return &text;
  }
  return nullptr;
}

TEST(ChartLayout, AThresholdLabelMovesOffTheLogLine) {
  // The log runs just above the high threshold over the last third, where the label's first
  // place (the right end, above its line) lies.
  ReportPlan plan;
  plan.fahrenheit = true;
  plan.samples = std::vector<double>(60, 59.9);
  plan.samples.insert(plan.samples.end(), 30, 80.6);
  plan.lowThreshold = 39.2;
  plan.highThreshold = 78.8;
  RecordAlarmsAndHistogram(plan);
  const ChartReport report = ReadPlan(plan);
  MeasuringCanvas measure;
  const ChartLayout layout = LayoutChart(measure.canvas(), report, PictureFrame("UTC"));
  const ChartText* label = TextStartingWith(layout, "high threshold 78.8");
  ASSERT_NE(label, nullptr);

  const double f = layout.fontSize;
  const double width = label->box.right - label->box.left;
  const double height = label->box.bottom - label->box.top;
  const double y = ScaleAt(layout.log.temperature, 78.8);
  const Box firstPlace = {layout.log.area.right - 0.5 * f - width, y - 0.3 * f - height,
                          layout.log.area.right - 0.5 * f, y - 0.3 * f};
  ASSERT_TRUE(LineCrossesBox(layout.log.points, firstPlace)) << "the fixture misses its mark";
  EXPECT_FALSE(LineCrossesBox(layout.log.points, Grown(label->box, 0.25 * f)));
  EXPECT_FALSE(label->halo);
}

TEST(ChartLayout, ALabelWithNoFreePlaceLiesOnALightGround) {
  // Every sample alternates between the ends of the range, and the chart is too narrow for a
  // label between them.
  ReportPlan plan;
  for (int i = 0; i < 2048; ++i)
    plan.samples.push_back(i % 2 == 0 ? 0.0 : 40.0);
  plan.lowThreshold = 10;
  plan.highThreshold = 30;
  RecordAlarmsAndHistogram(plan);
  MeasuringCanvas measure;
  const ChartLayout layout =
      LayoutChart(measure.canvas(), ReadPlan(plan), {{0, 0, 180, 300}, 12, false, "UTC"});
  const ChartText* label = TextStartingWith(layout, "high threshold 30.0");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->halo);
}

TEST(ChartLayout, FahrenheitTicksAreRoundNotConvertedBinEdges) {
  // Bins are 2 C wide: their edges in Fahrenheit run 39.2, 42.8, 46.4 ...
  const ChartReport report = ReadPlan(ChartCasePlan("Fahrenheit"));
  MeasuringCanvas measure;
  const ChartLayout layout = LayoutChart(measure.canvas(), report, PictureFrame("UTC"));
  ASSERT_GE(layout.histogram.temperatureTicks.size(), 3u);
  for (const double tick : layout.histogram.temperatureTicks)
    EXPECT_NEAR(tick, std::round(tick), 1e-9) << "tick " << tick;
  const ChartText* tick = TextStartingWith(layout, "39.2");
  EXPECT_EQ(tick, nullptr);
}

TEST(ChartLayout, AFarThresholdIsNamedAtTheEdgeInsteadOfDrawn) {
  MeasuringCanvas measure;
  const ChartLayout layout =
      LayoutChart(measure.canvas(), ReadPlan(ChartCasePlan("FarThresholds")), PictureFrame("UTC"));
  EXPECT_FALSE(layout.log.showHigh);
  EXPECT_FALSE(layout.log.showLow);
  const ChartText* high = TextStartingWith(layout, "high threshold 85.0");
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(high->text,
            "high threshold 85.0 \xC2\xB0"
            "C, above the chart");
  // The samples keep the panel's height: their axis spans a few degrees, not 125.
  EXPECT_LT(layout.log.temperature.high - layout.log.temperature.low, 10);
}

TEST(ChartLayout, OnlyAlarmPeriodsInTheLogsTimeGetABand) {
  MeasuringCanvas measure;
  const ChartReport demo = ReadPlan(ChartCasePlan("DemoMission"));
  const ChartLayout shown = LayoutChart(measure.canvas(), demo, PictureFrame("UTC"));
  ASSERT_EQ(shown.log.bands.size(), demo.alarms.size());
  for (const AlarmBand& band : shown.log.bands) {
    EXPECT_GE(band.left, shown.log.area.left);
    EXPECT_LE(band.right, shown.log.area.right + 1.5);
  }
  // Every period of the rolled mission lies before its log's first sample, and one period of
  // the other cannot be placed in time at all: no sliver at the panel's edge for either.
  const ChartReport rolled = ReadPlan(ChartCasePlan("RolledOverFullAlarmMemory"));
  ASSERT_EQ(rolled.alarms.size(), 24u);
  EXPECT_TRUE(LayoutChart(measure.canvas(), rolled, PictureFrame("UTC")).log.bands.empty());
  const ChartReport unplaced = ReadPlan(ChartCasePlan("UnplacedAlarm"));
  EXPECT_EQ(LayoutChart(measure.canvas(), unplaced, PictureFrame("UTC")).log.bands.size(),
            unplaced.alarms.size() - 1);
}

TEST(ChartLayout, TheHistogramsTitleNamesACountBeyondTheMission) {
  MeasuringCanvas measure;
  const ChartLayout layout = LayoutChart(
      measure.canvas(), ReadPlan(ChartCasePlan("HistogramTooHigh")), PictureFrame("UTC"));
  EXPECT_NE(TextEqualTo(layout,
                        "Histogram: inconsistent data, it counts 150 samples, the mission took 50"),
            nullptr);
  EXPECT_EQ(TextStartingWith(layout, "Histogram: every sample"), nullptr);
}

TEST(ChartLayout, TheSubtitleGivesTheFirstSampleBehindAStartDelay) {
  MeasuringCanvas measure;
  const ChartLayout layout =
      LayoutChart(measure.canvas(), ReadPlan(ChartCasePlan("DelayedStart")), PictureFrame("UTC"));
  const ChartText* subtitle = TextStartingWith(layout, "Sample rate:");
  ASSERT_NE(subtitle, nullptr);
  EXPECT_NE(subtitle->text.find("Mission start: na (start delay 30 minute(s)), first sample "
                                "2001-03-14 10:00"),
            std::string::npos)
      << subtitle->text;
}

// A record as no report reader would give it: the values an edited report held before the
// reader refused them, so that the layout's own bounds are what is tried.
struct ExtremeCase {
  const char* name;
  std::vector<double> temperatures;  // one sample a minute from 2026-03-02
  double low;
  double high;
  int farYear;  // > 0: the middle sample moved to this year
  double binWidth;
};

ChartReport ExtremeRecord(const ExtremeCase& c) {
  ChartReport report{};
  report.serialNumber = "5E0000000A1B2C21";
  report.sampleRate = 1;
  report.lowThreshold = c.low;
  report.highThreshold = c.high;
  for (int b = 0; b < 63; ++b)
    report.histogram.push_back({-40 + c.binWidth * b, -38.5 + c.binWidth * b, 10});
  const int64_t start = MinutesSince1970({2026, 3, 2, 8, 0});
  for (std::size_t i = 0; i < c.temperatures.size(); ++i)
    report.log.push_back({MinuteFromCount(start + static_cast<int64_t>(i)), c.temperatures[i]});
  if (c.farYear > 0) report.log[report.log.size() / 2].time.year = c.farYear;
  report.missionSamples = static_cast<long>(report.log.size());
  return report;
}

// Runs `body` in a child process under a limit of address space (but where AddressSanitizer
// needs far more) and of time, so that work without bound fails the test instead of the
// machine; the child's exit code, or 128 + the signal that ended it.
int InBoundedChild(const std::function<bool()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit memory = {rlim_t{1} << 31, rlim_t{1} << 31};
    setrlimit(RLIMIT_AS, &memory);
#endif
    alarm(120);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Check(bool holds, const char* what) {
  if (!holds) std::fprintf(stderr, "not so: %s\n", what);
  return holds;
}

bool BoundedLayoutAndOutputs(const ChartReport& report) {
  Canvas measure{};
  if (!OpenMeasuringCanvas(measure)) return false;
  const ChartLayout layout = LayoutChart(measure, report, PictureFrame("UTC"));
  CloseCanvas(measure);
  const auto most = static_cast<std::size_t>(AXIS_TICKS_MAX);
  bool ok = Check(layout.log.temperatureTicks.size() <= most, "few temperature ticks") &&
            Check(layout.log.timeTicks.size() <= 12, "at most 12 time ticks") &&
            Check(layout.histogram.temperatureTicks.size() <= most, "few histogram ticks") &&
            Check(layout.histogram.countTicks.size() <= most, "few count ticks") &&
            Check(layout.texts.size() <= 4 * most + 20, "few texts");
  std::string bytes;
  std::string error;
  ok = Check(RenderSvgChart(report, "UTC", bytes, error), "an SVG") &&
       Check(RenderPngChart(report, "UTC", bytes, error), "a PNG") &&
       Check(RenderPdfReport(report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY),
                             {{"report.txt", std::string(64, '0')}, DocumentFactsAt(0), true},
                             bytes, error),
             "a PDF") &&
       ok;
  return ok;
}

TEST(ChartLayout, WorkIsBoundedByTheChartWhateverTheRecordHolds) {
  const std::vector<double> ring(2026, 20.0);
  std::vector<double> far = ring;
  far[1013] = 1e16;
  const ExtremeCase cases[] = {
      {"SamplesOf1e16", std::vector<double>(50, 1e16), 2.5, 30, 0, 2},
      {"OneSampleOf1e16", far, 2.5, 30, 0, 2},
      {"ThresholdOf1e16AndNoSample", {}, 2.5, 1e16, 0, 2},
      {"SamplesOfPlusAndMinus1e300", {1e300, -1e300, 20.0}, 2.5, 30, 0, 2},
      {"ASampleInTheYear9999", ring, 2.5, 30, 9999, 2},
      {"ASampleInTheYear2526", ring, 2.5, 30, 2526, 2},
      {"BinsOfNoWidthAndAThresholdOf1e24", {20.0, 21.0}, -1e24, 1e24, 0, 0},
  };
  for (const ExtremeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ChartReport report = ExtremeRecord(c);
    EXPECT_EQ(InBoundedChild([&] { return BoundedLayoutAndOutputs(report); }), 0);
  }
}

TEST(ChartLayout, TicksStopAtTheirBoundForAStepTooFineForTheSpan) {
  EXPECT_TRUE(TicksBetween(0, 1e16, 1).empty());
  EXPECT_TRUE(TicksBetween(1e16, 1e16 + 8, 1).empty()) << "steps that do not change the value";
  EXPECT_TRUE(TicksBetween(0, 1, 0).empty());
  EXPECT_TRUE(TicksBetween(0, HUGE_VAL, 1).empty());
  EXPECT_EQ(TicksBetween(0, 31, 1).size(), 32u);
  EXPECT_TRUE(TicksBetween(0, 32, 1).empty());
  for (const double span : {0.0, -1.0, HUGE_VAL, std::nan(""), 5e-324, 1e300})
    EXPECT_TRUE(std::isfinite(NiceStep(span, 10)) && NiceStep(span, 10) > 0) << span;
}

}  // namespace

namespace {

// Without samples the panel says so in its middle band, where no threshold line runs through
// the words: thresholds apart, on one value (a logger never started), or near the middle.
TEST(ChartLayout, TheEmptyLogsNoteIsNotCrossedByAThresholdLine) {
  const std::pair<double, double> thresholds[] = {{2.5, 30}, {-40, -40}, {14, 16}, {2, 8}};
  for (const auto& [low, high] : thresholds) {
    ReportPlan plan;
    plan.lowThreshold = low;
    plan.highThreshold = high;
    RecordAlarmsAndHistogram(plan);
    const ChartReport report = ReadPlan(plan);
    MeasuringCanvas measure;
    for (const bool printed : {false, true}) {
      const ChartFrame frame = printed ? PageFrame(measure.canvas(), report) : PictureFrame("UTC");
      const ChartLayout layout = LayoutChart(measure.canvas(), report, frame);
      const ChartText* note = TextEqualTo(layout, "No samples in the log");
      ASSERT_NE(note, nullptr);
      EXPECT_TRUE(BoxInside(note->box, layout.log.area)) << low << " " << high;
      for (const double value : {low, high}) {
        const double y = ScaleAt(layout.log.temperature, value);
        EXPECT_FALSE(y >= note->box.top && y <= note->box.bottom)
            << "the line of " << value << " crosses the note (" << low << ", " << high << ")";
      }
    }
  }
}

}  // namespace
