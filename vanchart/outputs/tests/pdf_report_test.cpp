// The printed report read back with poppler's tools: pdfinfo for the paper and the page count,
// pdftotext for the statistics, the alarm rows, every sample with its time and the footers, and
// pdftoppm for page 1's chart, whose log must be where the samples are.
#include "vanchart/outputs/pdf_report.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>

#include <regex>
#include <set>
#include <sstream>

#include "vanchart/drawing/chart_style.h"
#include "vanchart/outputs/pdf_pages.h"
#include "vanchart/outputs/tests/png_image.h"
#include "vanchart/outputs/tests/temp_dir.h"
#include "vanchart/outputs/tests/tool_run.h"
#include "vanchart/report/report_reader.h"
#include "vanchart/report/tests/chart_samples.h"
#include "vanchart/report/tests/fixture_file.h"

namespace {

constexpr int kDotsPerInch = 144;

struct PrintedReport {
  ChartReport report;
  MissionStatistics stats;
  std::string path;
};

// Writes the report's PDF into `dir` as report.pdf.
PrintedReport Print(const TempDir& dir, const ChartReport& report, const std::string& sha256) {
  PrintedReport printed = {report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY),
                           dir.Path("report.pdf")};
  std::string pdf;
  std::string error;
  EXPECT_TRUE(RenderPdfReport(report, printed.stats, {"report.txt", sha256}, pdf, error)) << error;
  WriteFile(printed.path, pdf);
  return printed;
}

// pdftotext -layout, page by page.
std::vector<std::string> PageTexts(const std::string& pdf) {
  std::string text;
  EXPECT_EQ(RunShell(PDFTOTEXT_PROGRAM " -layout " + ShellQuoted(pdf) + " -", &text), 0);
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
    pages.push_back(text.substr(start, feed - start));
  return pages;
}

// Every "MM/DD/YYYY  HH:MM  T.T" on the page, in reading order of the columns: down the first,
// then the next.
std::vector<std::string> SampleCells(const std::string& page) {
  static const std::regex kCell(R"((\d\d/\d\d/\d{4})\s+(\d\d:\d\d)\s+(-?\d+\.\d)(?!\d))");
  std::vector<std::vector<std::string>> columns;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    std::size_t column = 0;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), kCell);
         it != std::sregex_iterator(); ++it, ++column) {
      if (columns.size() <= column) columns.resize(column + 1);
      columns[column].push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
    }
  }
  std::vector<std::string> cells;
  for (const auto& column : columns)
    cells.insert(cells.end(), column.begin(), column.end());
  return cells;
}

std::string CellOf(const LogSample& sample) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d %.1f", sample.time.month,
                sample.time.day, sample.time.year, sample.time.hour, sample.time.minute,
                sample.temperature);
  return text;
}

TEST(PdfReport, AFullRingIsA4WithEveryPageButTheLastFullOfSamples) {
  TempDir dir;
  const PrintedReport printed = Print(dir, ReadPlan(ChartCasePlan("RolledOver")), "0f");
  std::string info;
  ASSERT_EQ(RunShell(PDFINFO_PROGRAM " " + ShellQuoted(printed.path), &info), 0);
  EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  const std::vector<std::string> pages = PageTexts(printed.path);
  EXPECT_NE(info.find("Pages:           " + std::to_string(pages.size()) + "\n"), std::string::npos)
      << info;

  std::vector<std::string> cells;
  std::size_t fullestLater = 0;
  for (std::size_t page = 1; page < pages.size(); ++page) {
    const std::vector<std::string> found = SampleCells(pages[page]);
    EXPECT_FALSE(found.empty()) << "page " << page + 1 << " holds no sample";
    if (page >= 2) fullestLater = std::max(fullestLater, found.size());
    cells.insert(cells.end(), found.begin(), found.end());
  }
  // No page is wasted: the pages between the second and the last are as full as a page can be.
  for (std::size_t page = 2; page + 1 < pages.size(); ++page)
    EXPECT_EQ(SampleCells(pages[page]).size(), fullestLater) << "page " << page + 1;
  ASSERT_EQ(cells.size(), printed.report.log.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
    ASSERT_EQ(cells[i], CellOf(printed.report.log[i])) << "sample " << i;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const std::string number =
        "page " + std::to_string(page + 1) + " of " + std::to_string(pages.size());
    EXPECT_NE(pages[page].find(number), std::string::npos) << number;
    EXPECT_NE(pages[page].find("Report file: report.txt"), std::string::npos);
    EXPECT_NE(pages[page].find("SHA-256: 0f"), std::string::npos);
  }
}

TEST(PdfReport, TheFixtureReadsBackWithItsStatisticsAlarmsAndSamples) {
  TempDir dir;
  const std::string text = FixtureText("mission_celsius.txt");
  WriteFile(dir.Path("report.txt"), text);
  std::string sum;
  ASSERT_EQ(RunShell("sha256sum " + ShellQuoted(dir.Path("report.txt")), &sum), 0);
  ChartReport report;
  ReadFailure failure;
  ASSERT_TRUE(ReadReport(text, report, failure));
  const PrintedReport printed = Print(dir, report, sum.substr(0, 64));
  const std::vector<std::string> pages = PageTexts(printed.path);
  ASSERT_EQ(pages.size(), 2u);
  const std::regex spaces(R"( +)");
  const std::string first = std::regex_replace(pages[0], spaces, " ");
  for (const char* line : {"VX7140 5E0000000A1B2C21: mission in progress",
                           "Mean 22.58 \xC2\xB0"
                           "C",
                           "Mean kinetic temperature 22.77 \xC2\xB0"
                           "C",
                           "Standard deviation 1.86 \xC2\xB0"
                           "C",
                           "Minimum 19.5 \xC2\xB0"
                           "C, first at 03/14/2001 10:20",
                           "Low threshold 20.0 \xC2\xB0"
                           "C",
                           "Above high threshold 2 samples, 20 min, 33.3 %", "High alarm periods 1",
                           "Longest high alarm 20 min", "page 1 of 2"}) {
    EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
  }
  EXPECT_NE(first.find("SHA-256: " + sum.substr(0, 64)), std::string::npos);
  const std::string second = std::regex_replace(pages[1], spaces, " ");
  EXPECT_NE(second.find("HIGH 03/14/2001 09:50 03/14/2001 10:00 20 min"), std::string::npos)
      << second;
  EXPECT_NE(second.find("LOW 03/14/2001 10:20 03/14/2001 10:20 10 min"), std::string::npos);
  EXPECT_LT(second.find("HIGH 03/14"), second.find("LOW 03/14")) << "in order of their begin";
  const std::vector<std::string> cells = SampleCells(pages[1]);
  ASSERT_EQ(cells.size(), report.log.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
    EXPECT_EQ(cells[i], CellOf(report.log[i]));
}

class PdfFirstPage : public ::testing::TestWithParam<std::string> {};

TEST_P(PdfFirstPage, ShowsTheLogWhereTheSamplesAre) {
  TempDir dir;
  const PrintedReport printed = Print(dir, ReadPlan(ChartCasePlan(GetParam())), "00");
  ASSERT_EQ(RunShell(PDFTOPPM_PROGRAM " -png -r " + std::to_string(kDotsPerInch) +
                     " -f 1 -l 1 -singlefile " + ShellQuoted(printed.path) + " " +
                     ShellQuoted(dir.Path("page"))),
            0);
  PngImage image;
  ASSERT_TRUE(DecodePng(ReadFile(dir.Path("page.png")), image));
  const double scale = kDotsPerInch / 72.0;
  EXPECT_NEAR(image.width, A4_WIDTH * scale, 1);
  Canvas measure;
  ASSERT_TRUE(OpenMeasuringCanvas(measure));
  const ChartLayout layout =
      LayoutChart(measure, printed.report, PlanPdf(measure, printed.report, printed.stats).chart);
  CloseCanvas(measure);
  const std::size_t n = printed.report.log.size();
  for (const std::size_t i : {std::size_t{0}, n / 4, n / 2, n - 1}) {
    const Point& point = layout.log.points[i];
    EXPECT_TRUE(ColourNear(image, point.x * scale, point.y * scale, COLOUR_LOG)) << "sample " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(, PdfFirstPage, ::testing::Values("DemoMission", "WholeRange"),
                         [](const auto& test) { return test.param; });

// A word of a page as pdftotext -bbox places it, in points from the page's top.
struct PageWord {
  std::string text;
  double top;
  double bottom;
};

std::vector<std::vector<PageWord>> PageWords(const std::string& pdf) {
  std::string html;
  EXPECT_EQ(RunShell(PDFTOTEXT_PROGRAM " -bbox " + ShellQuoted(pdf) + " -", &html), 0);
  static const std::regex kWord(
      R"re(<page |<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>)re");
  std::vector<std::vector<PageWord>> pages;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kWord);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[0].str() == "<page ") {
      pages.emplace_back();
    } else if (!pages.empty()) {
      pages.back().push_back(
          {(*it)[3].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str())});
    }
  }
  return pages;
}

double FooterRule() {
  return A4_HEIGHT - PDF_MARGIN - PDF_FOOTER_HEIGHT;
}

// Every word of the body ends above the footer's rule; below it stand only the footer's own.
void ExpectNothingPastTheFooter(const std::vector<std::vector<PageWord>>& pages) {
  static const std::regex kFooterWord(R"(Report|file:|report\.txt|SHA-256:|[0-9a-f]+|page|of|\d+)");
  for (std::size_t page = 0; page < pages.size(); ++page) {
    for (const PageWord& word : pages[page]) {
      if (word.top < FooterRule()) {
        EXPECT_LE(word.bottom, FooterRule()) << "page " << page + 1 << ": " << word.text;
      } else {
        EXPECT_TRUE(std::regex_match(word.text, kFooterWord))
            << "page " << page + 1 << ": " << word.text;
      }
    }
  }
}

TEST(PdfReport, TwelveAlarmPeriodsASideAndAFullRingStayAboveEveryFooter) {
  ReportPlan plan = ChartCasePlan("RolledOver");
  plan.alarms.assign(12, {false, "03/14/2001  09:30", "03/14/2001  09:40"});
  plan.alarms.resize(24, {true, "03/14/2001  10:30", "03/14/2001  10:40"});
  TempDir dir;
  const PrintedReport printed = Print(dir, ReadPlan(plan), "0f");
  const std::vector<std::vector<PageWord>> pages = PageWords(printed.path);
  ASSERT_GE(pages.size(), 3u);
  ExpectNothingPastTheFooter(pages);
}

TEST(PdfReport, ATableSplitsAcrossPagesWithItsHeadingRepeatedAndNothingPastTheFooter) {
  const ChartReport report = ReadPlan(ChartCasePlan("DemoMission"));
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  PdfTable table = {"Alarm periods", {"Alarm", "Begin", "End", "Duration"}, {40, 80, 80}, {}, ""};
  for (int i = 0; i < 24; ++i) {
    char row[8];
    std::snprintf(row, sizeof row, "row%02d", i);
    table.rows.push_back({row, "03/14/2001  09:30", "03/14/2001  09:40", "20 min"});
  }
  TempDir dir;
  const std::string path = dir.Path("flow.pdf");
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), A4_WIDTH, A4_HEIGHT);
  Canvas canvas{};
  ASSERT_TRUE(OpenCanvas(surface, canvas));
  const ReportSource source = {"report.txt", "0f"};
  // Every start from just below the settings to the foot of the page, by half rows: the table
  // splits after each of its rows, and its heading alone finds no room at the foot.
  PdfFlow flow = StartFlow(canvas, true, "header", source, 0, 1);
  const double rowHeight = LineHeight(canvas, PdfRowStyle()) + 1.2;
  std::vector<double> starts;
  starts.push_back(FirstPageTop(canvas, report, stats, false));
  for (double y = PdfBodyBottom(); y > PdfBodyBottom() - 30 * rowHeight; y -= rowHeight / 2)
    starts.push_back(y);
  for (const double start : starts) {
    FirstPageTop(canvas, report, stats, true);
    flow.y = start;
    FlowTable(flow, table);
    DrawFooter(canvas, source, flow.page, 0);
    cairo_show_page(canvas.cr);
    ++flow.page;
  }
  CloseCanvas(canvas);
  cairo_surface_destroy(surface);

  const std::vector<std::vector<PageWord>> pages = PageWords(path);
  ASSERT_EQ(pages.size(), static_cast<std::size_t>(flow.page - 1));
  ExpectNothingPastTheFooter(pages);
  // Read the pages as one text per start: a start's pages run until the next settings' title.
  std::vector<std::string> runs;
  for (const std::vector<PageWord>& page : pages) {
    if (!page.empty() && page.front().text == "VX7140") runs.emplace_back();
    ASSERT_FALSE(runs.empty());
    bool previousWasHeading = false;
    for (const PageWord& word : page) {
      if (word.top >= FooterRule()) continue;
      if (word.text.starts_with("row") || word.text == "Alarm" || word.text == "(continued)") {
        runs.back() += word.text + " ";
      }
      previousWasHeading =
          word.text == "periods" || word.text == "(continued)" || word.text == "Duration";
    }
    EXPECT_FALSE(previousWasHeading) << "a heading without a row at a page's foot";
    runs.back() += "| ";
  }
  ASSERT_EQ(runs.size(), starts.size());
  std::string rows;
  for (int i = 0; i < 24; ++i) {
    char row[8];
    std::snprintf(row, sizeof row, "row%02d", i);
    rows += row;
  }
  std::set<std::string> firstContinued;
  for (const std::string& run : runs) {
    SCOPED_TRACE(run);
    // Each page the table is on begins with its heading and titles, the rows follow in order,
    // each once.
    std::string seen;
    std::istringstream words(run);
    bool continued = false;
    for (std::string word, before; words >> word; before = word) {
      if (word == "(continued)") continued = true;
      if (!word.starts_with("row")) continue;
      if (before == "|") ADD_FAILURE() << "rows without their heading";
      if (continued) firstContinued.insert(word);
      continued = false;
      seen += word;
    }
    EXPECT_EQ(seen, rows);
  }
  // Some start splits the table before each of its rows but the first.
  EXPECT_EQ(firstContinued.size(), 23u);
}

}  // namespace
