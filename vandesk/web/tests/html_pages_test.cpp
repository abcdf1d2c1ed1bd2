// The pages as rendered text: every archive text escaped wherever it lands, the links each page
// must hold, and the logger chart's scale.
#include "vandesk/web/html_pages.h"

#include <gtest/gtest.h>

#include "vandesk/web/logger_chart.h"
#include "vandesk/web/tests/sample_archive.h"

namespace {

// Renders pages from hand-made missions and from the sample archive, then searches the HTML text
// for what must and must not be there; no server runs. The escaping tests pair this markup with
// its escaped form below: the raw one must be absent and the escaped one present, so a page that
// merely dropped the text would fail too. The last test skips HTML and checks the chart's computed
// coordinates instead.
constexpr const char* MARKUP = "<b onclick=\"x()\">'&'</b>";
constexpr const char* ESCAPED = "&lt;b onclick=&quot;x()&quot;&gt;&apos;&amp;&apos;&lt;/b&gt;";

// A mission whose every text field holds markup.
MissionDetail HostileDetail() {
  MissionDetail detail = SampleMission(9, MARKUP, MARKUP, 1, 2, 1).detail;
  detail.row.downloadedAt = MARKUP;
  detail.statistics = {{MARKUP, MARKUP}};
  detail.download = {{MARKUP, MARKUP}};
  detail.alarms = {{'L', MARKUP, MARKUP, 5}};
  for (ArchivedFile& file : detail.files) {
    file.name = MARKUP;
    file.sha256 = MARKUP;
  }
  detail.verify = VERIFY_FAILS;
  detail.problems = {MARKUP};
  return detail;
}

// Each search resumes one character after the last match, so overlapping matches count as well.
// The loop ends when nothing more is found; an empty `text` gives 0 for the parts used here.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(HtmlPages, EveryArchiveTextIsEscaped) {
  const MissionDetail detail = HostileDetail();
  std::string html;
  std::string error;
  MissionFilter filter;
  filter.since = "2024-01-01";

  ASSERT_TRUE(RenderMissionPage(MARKUP, detail, html, error)) << error;
  // This is a lower bound, so a page may show a text in more places without breaking the test,
  // while losing one of the expected places can bring the count below it.
  EXPECT_EQ(html.find(MARKUP), std::string::npos);
  // Title, heading, lead, facts, alarms, files, problems: every place it is shown.
  EXPECT_GE(Count(html, ESCAPED), 12u);

  ASSERT_TRUE(RenderMissionsPage(MARKUP, filter, {detail.row}, false, 'C', html, error)) << error;
  EXPECT_EQ(html.find(MARKUP), std::string::npos);
  EXPECT_GE(Count(html, ESCAPED), 4u);

  ASSERT_TRUE(RenderLoggerPage(MARKUP, MARKUP, {detail.row}, 'C', html, error)) << error;
  EXPECT_EQ(html.find(MARKUP), std::string::npos);
  EXPECT_GE(Count(html, ESCAPED), 5u);  // the chart's title and tip among them

  ASSERT_TRUE(RenderErrorPage(MARKUP, MARKUP, MARKUP, html, error)) << error;
  EXPECT_EQ(html.find(MARKUP), std::string::npos);
}

TEST(HtmlPages, HostileFileNameStaysText) {
  MemorySource source("sample");
  FillSampleArchive(source);
  MissionDetail detail;
  std::string error;
  ASSERT_EQ(source.ShowMission(3, detail, error), SOURCE_OK);
  std::string html;
  ASSERT_TRUE(RenderMissionPage("sample", detail, html, error)) << error;
  // No script element may appear at all, so this also fails if the page gains one of its own.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<img src=x"), std::string::npos);
  // The file name has to survive as readable text: escaped, not removed.
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;.txt"), std::string::npos);
}

TEST(HtmlPages, MissionPageLinksItsFilesChartAndLogger) {
  MemorySource source("sample");
  FillSampleArchive(source);
  MissionDetail detail;
  std::string error;
  ASSERT_EQ(source.ShowMission(4, detail, error), SOURCE_OK);
  std::string html;
  ASSERT_TRUE(RenderMissionPage("sample", detail, html, error)) << error;
  for (const char* link : {"href=\"/missions/4/report.txt\"", "href=\"/missions/4/report.pdf\"",
                           "href=\"/missions/4/report.json\"", "src=\"/missions/4/chart.svg\"",
                           "href=\"/loggers/27000000D4E5F602\"", "href=\"/style.css\""}) {
    EXPECT_NE(html.find(link), std::string::npos) << link;
  }
  for (const ArchivedFile& file : detail.files) {
    // The whole digest must be printed; a shortened one would not be found.
    EXPECT_NE(html.find(file.sha256), std::string::npos);
  }
  EXPECT_NE(html.find("Files unchanged since archived"), std::string::npos);
}

TEST(HtmlPages, MissionsPageKeepsTheFilterInItsLinks) {
  MissionFilter filter;
  filter.serial = "27000000A1B2C301";
  filter.excursionsOnly = true;
  // The page shown is itself an older one, starting below mission 50, so its links must replace or
  // drop this value and not repeat it.
  filter.beforeId = 50;
  std::vector<MissionRow> rows = {
      SampleMission(49, filter.serial, "2024-01-02T08:00", 1, 2, 1).detail.row,
      SampleMission(40, filter.serial, "2024-01-01T08:00", 1, 2, 1).detail.row};
  std::string html;
  std::string error;
  ASSERT_TRUE(RenderMissionsPage("sample", filter, rows, true, 'C', html, error)) << error;
  // The link to older missions continues from the last row shown: the rows are 49 and 40, so it
  // says before=40, not 50. The ampersands are escaped because the address stands in an attribute.
  EXPECT_NE(html.find("href=\"/missions?serial=27000000A1B2C301&amp;excursions=1&amp;before=40\""),
            std::string::npos);
  // The closing quote straight after excursions=1 matters: it makes this a link without `before`,
  // back to the newest missions, which the older link above cannot satisfy.
  EXPECT_NE(html.find("href=\"/missions?serial=27000000A1B2C301&amp;excursions=1\""),
            std::string::npos);
  EXPECT_NE(html.find("value=\"27000000A1B2C301\""), std::string::npos);
  EXPECT_NE(html.find(" checked"), std::string::npos);
  ASSERT_TRUE(RenderMissionsPage("sample", filter, rows, false, 'C', html, error));
  EXPECT_EQ(html.find("rel=\"next\""), std::string::npos);  // the last page links no older one
}

TEST(LoggerChart, RoundTicksAroundEveryMission) {
  // The steps expected here are 1, 2 or 5 times a power of ten. A range of 12 in steps of 5 spans
  // 2.4 steps, and 7 in steps of 2 spans 3.5.
  EXPECT_DOUBLE_EQ(RoundTickStep(12), 5);
  EXPECT_DOUBLE_EQ(RoundTickStep(7), 2);
  EXPECT_DOUBLE_EQ(RoundTickStep(0.4), 0.1);
  // A range of zero, as when all values are equal, must still give a step above zero.
  EXPECT_DOUBLE_EQ(RoundTickStep(0), 1);

  MemorySource source("sample");
  FillSampleArchive(source);
  std::vector<MissionRow> rows;
  std::string error;
  ASSERT_EQ(source.LoggerHistory(DRIFTING_SERIAL, rows, error), SOURCE_OK);
  const LoggerChart chart = LayOutLoggerChart(rows, 'C');
  EXPECT_EQ(chart.unit, 'C');  // the mission in Fahrenheit is drawn in Celsius with the rest
  ASSERT_EQ(chart.columns.size(), 4u);
  ASSERT_GE(chart.ticks.size(), 2u);
  const double floorY = chart.ticks.front().y;  // the lowest tick, drawn lowest
  const double ceilingY = chart.ticks.back().y;
  for (std::size_t at = 0; at < chart.columns.size(); ++at) {
    const ChartColumn& column = chart.columns[at];
    EXPECT_EQ(column.id, rows[at].id);
    // In SVG y grows downwards, so the warmer value has the smaller y: maximum, then kinetic mean,
    // then minimum, all between the ceiling and floor ticks.
    EXPECT_LE(column.yMaximum, column.yKineticMean);
    EXPECT_LE(column.yKineticMean, column.yMinimum);
    EXPECT_LE(column.yMinimum, floorY);
    EXPECT_GE(column.yMaximum, ceilingY);
    if (at > 0) {
      EXPECT_GT(column.x, chart.columns[at - 1].x);
    }
  }
  // 41-53.6 °F is 5-12 °C: between mission 4 (3.5-10.5) and mission 6 (6-14).
  EXPECT_LT(chart.columns[2].yMaximum, chart.columns[1].yMaximum);
  // 12 °C lies below mission 6's 14 °C, so this bar's top has the larger y.
  EXPECT_GT(chart.columns[2].yMaximum, chart.columns[3].yMaximum);
}

}  // namespace
