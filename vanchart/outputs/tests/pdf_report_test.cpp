// The printed report read back with poppler's tools: pdfinfo for the paper and the page count,
// pdftotext for the statistics, the document's and the download's facts, the alarm rows with
// their samples, every sample with its time and its mark beyond a threshold, the sign-off block
// and the footers, tables split across pages with their heading repeated and nothing past a
// footer, pdftohtml for the bold flag on a logger clock that is off, and pdftoppm for page 1's
// chart, whose log must be where the samples are, and for the sign-off block's lines.
#include "vanchart/outputs/pdf_report.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "vanchart/drawing/chart_style.h"
#include "vanchart/outputs/pdf_pages.h"
#include "vanchart/outputs/tests/png_image.h"
#include "vanchart/outputs/tests/sample_document.h"
#include "vanchart/outputs/tests/temp_dir.h"
#include "vanchart/outputs/tests/tool_run.h"
#include "vanchart/report/report_reader.h"
#include "vanchart/report/tests/chart_samples.h"
#include "vanchart/report/tests/fixture_file.h"

namespace {

// Two pixels to the point: 144 / 72 = 2. Both the pdftoppm runs and the conversions from points to
// pixels take the resolution from here, so they cannot drift apart.
constexpr int kDotsPerInch = 144;

// What was printed together with what it was printed from, so that a test can compare the PDF with
// the log or lay out the chart again from the same statistics.
struct PrintedReport {
  ChartReport report;
  MissionStatistics stats;
  std::string path;
};

// The file name is fixed because the footer checks look for report.txt. The sum is printed as
// given, and kFooterWord accepts lower-case hexadecimal digits only, so tests that check the
// footer's words must pass such a sum.
PdfContext ContextFor(const std::string& sha256, bool signOff = true,
                      const std::vector<NamedValue>& notes = {}) {
  return {{"report.txt", sha256}, SampleDocument(), signOff, notes};
}

// Writes the report's PDF into `dir` as report.pdf.
PrintedReport Print(const TempDir& dir, const ChartReport& report, const std::string& sha256,
                    bool signOff = true, const std::vector<NamedValue>& notes = {}) {
  // The statistics are computed once here and kept. A test that plans the page again must use
  // these, or its layout may differ from the printed one.
  PrintedReport printed = {report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY),
                           dir.Path("report.pdf")};
  std::string pdf;
  std::string error;
  // An EXPECT, since a function that returns a value cannot hold an ASSERT. After a failure the
  // test goes on, and the reading tools then report on whatever was written.
  EXPECT_TRUE(
      RenderPdfReport(report, printed.stats, ContextFor(sha256, signOff, notes), pdf, error))
      << error;
  WriteFile(printed.path, pdf);
  return printed;
}

// A page's text with every run of blanks made one.
std::string Squeezed(const std::string& page) {
  // Blanks only, so line ends stay and a match cannot run from one table row into the next. Flat
  // is the one for wrapped sentences.
  static const std::regex kSpaces(R"( +)");
  return std::regex_replace(page, kSpaces, " ");
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// pdftotext -layout, page by page.
std::vector<std::string> PageTexts(const std::string& pdf) {
  std::string text;
  EXPECT_EQ(RunShell(PDFTOTEXT_PROGRAM " -layout " + ShellQuoted(pdf) + " -", &text), 0);
  std::vector<std::string> pages;
  std::size_t start = 0;
  // pdftotext ends each page with a form feed, so there are as many pages as feeds: "a\fb\f" gives
  // "a" and "b". Text after the last feed would be dropped.
  for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
    pages.push_back(text.substr(start, feed - start));
  return pages;
}

// The same bytes are spelt out again in kCell. A change of mark must be made in both places, or
// marked samples no longer match as cells.
constexpr const char* kAbove = "\xE2\x96\xB2";
constexpr const char* kBelow = "\xE2\x96\xBC";

// Every "YYYY-MM-DD  HH:MM  [mark] T.T" on the page, in reading order of the columns: down the
// first, then the next.
std::vector<std::string> SampleCells(const std::string& page) {
  // The groups are the date, the time, the mark with its blank or nothing, and the temperature. An
  // alarm row does not match: its times are followed by whole numbers, as in "10:00 2 20 min",
  // where a digit, a point and one decimal are needed. The last condition refuses a number with a
  // second decimal.
  static const std::regex kCell(
      "(\\d{4}-\\d\\d-\\d\\d)\\s+(\\d\\d:\\d\\d)\\s+(\xE2\x96\xB2 |\xE2\x96\xBC "
      "|)\\s*(-?\\d+\\.\\d)(?!\\d)");
  // With -layout the columns of the table stand side by side on one text line, so the cells are
  // gathered by column first and joined afterwards.
  std::vector<std::vector<std::string>> columns;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    // A cell's column is its place among the matches of its line, not its position on the paper.
    // That holds as long as a left column is at least as long as the one to its right, which is so
    // when the samples fill the columns one after the other.
    std::size_t column = 0;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), kCell);
         it != std::sregex_iterator(); ++it, ++column) {
      if (columns.size() <= column) columns.resize(column + 1);
      // The mark's group brings its own blank, so the parts join to "2001-03-14 10:00 31.0"
      // without a mark and to the same with mark and blank before the number, exactly as CellOf
      // writes them.
      columns[column].push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() +
                                (*it)[4].str());
    }
  }
  std::vector<std::string> cells;
  // Whole columns one after the other restore the order of the log, so that cell i can be compared
  // with sample i.
  for (const auto& column : columns)
    cells.insert(cells.end(), column.begin(), column.end());
  return cells;
}

// The cell as SampleCells gives it: a mark on each sample strictly beyond a threshold.
std::string CellOf(const ChartReport& report, const LogSample& sample) {
  // Both comparisons are strict: with a high threshold of 30.0 a sample of 30.0 gets no mark, one
  // of 30.5 does.
  const char* mark = sample.temperature > report.highThreshold  ? kAbove
                     : sample.temperature < report.lowThreshold ? kBelow
                                                                : nullptr;
  char text[64];
  // The layout must stay byte for byte that of SampleCells: single blanks, and one decimal for the
  // temperature.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d %s%s%.1f", sample.time.year,
                sample.time.month, sample.time.day, sample.time.hour, sample.time.minute,
                mark != nullptr ? mark : "", mark != nullptr ? " " : "", sample.temperature);
  return text;
}

// Proves that a long log is printed whole: the cells of all later pages, put together, must be the
// log itself, in order and without a gap or a repeat.
TEST(PdfReport, AFullRingIsA4WithEveryPageButTheLastFullOfSamples) {
  TempDir dir;
  const PrintedReport printed = Print(dir, ReadPlan(ChartCasePlan("RolledOver")), "0f");
  std::string info;
  ASSERT_EQ(RunShell(PDFINFO_PROGRAM " " + ShellQuoted(printed.path), &info), 0);
  EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  const std::vector<std::string> pages = PageTexts(printed.path);
  EXPECT_NE(info.find("Pages:           " + std::to_string(pages.size()) + "\n"), std::string::npos)
      << info;

  // The search starts at the second page, since page 1 holds the chart and the facts and no sample
  // table.
  std::vector<std::string> cells;
  // The largest count from the third page on. Page 2 is left out because it shares its room with
  // the alarm periods. The loop below spares the last page too, which holds what is left over.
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
  // An ASSERT, because the loop below uses one index for both lists and would read past the log if
  // there were more cells than samples.
  ASSERT_EQ(cells.size(), printed.report.log.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
    ASSERT_EQ(cells[i], CellOf(printed.report, printed.report.log[i])) << "sample " << i;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    // The total comes from the pages really read back, so a page count planned wrongly before
    // drawing shows up here.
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
  // The digest is taken with a separate program, from the bytes on disk. sha256sum prints 64
  // hexadecimal digits and then the file name, hence the substr(0, 64) below.
  ASSERT_EQ(RunShell("sha256sum " + ShellQuoted(dir.Path("report.txt")), &sum), 0);
  ChartReport report;
  ReadFailure failure;
  ASSERT_TRUE(ReadReport(text, report, failure));
  const PrintedReport printed = Print(dir, report, sum.substr(0, 64));
  const std::vector<std::string> pages = PageTexts(printed.path);
  ASSERT_EQ(pages.size(), 2u);
  const std::regex spaces(R"( +)");
  const std::string first = std::regex_replace(pages[0], spaces, " ");
  // The degree sign is cut off from the C after it on purpose: a hexadecimal escape takes every
  // hexadecimal digit that follows, so "\xB0C" would be read as one escape.
  for (const char* line : {"VX7140 5E0000000A1B2C21: mission in progress",
                           "Mean 22.58 \xC2\xB0"
                           "C",
                           "Mean kinetic temperature 22.77 \xC2\xB0"
                           "C",
                           "Standard deviation 1.86 \xC2\xB0"
                           "C",
                           "Minimum 19.5 \xC2\xB0"
                           "C, first at 2001-03-14 10:20",
                           "Low threshold 20.0 \xC2\xB0"
                           "C",
                           "Above high threshold 2 samples, 20 min, 33.3 %", "High alarm periods 1",
                           "Longest high alarm 20 min", "page 1 of 2"}) {
    EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
  }
  EXPECT_NE(first.find("SHA-256: " + sum.substr(0, 64)), std::string::npos);
  const std::string second = std::regex_replace(pages[1], spaces, " ");
  // Two samples ten minutes apart last 20 min, not 10, because each sample counts for a whole
  // interval: 2 x 10 min.
  EXPECT_NE(second.find("HIGH 2001-03-14 09:50 2001-03-14 10:00 2 20 min"), std::string::npos)
      << second;
  EXPECT_NE(second.find("LOW 2001-03-14 10:20 2001-03-14 10:20 1 10 min"), std::string::npos);
  // An absent LOW row would pass here, since npos is greater than any position. The expectation
  // before this one rules that out.
  EXPECT_LT(second.find("HIGH 2001-03-14"), second.find("LOW 2001-03-14"))
      << "in order of their begin";
  const std::vector<std::string> cells = SampleCells(pages[1]);
  ASSERT_EQ(cells.size(), report.log.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
    EXPECT_EQ(cells[i], CellOf(report, report.log[i]));
}

class PdfFirstPage : public ::testing::TestWithParam<std::string> {};

// Renders page 1 to pixels and looks for the log's colour where the layout code puts the samples.
// This ties the drawing to the data, which the text tools cannot do.
TEST_P(PdfFirstPage, ShowsTheLogWhereTheSamplesAre) {
  TempDir dir;
  const PrintedReport printed = Print(dir, ReadPlan(ChartCasePlan(GetParam())), "00");
  // With -singlefile the picture is named page.png, without a page number added, which is the name
  // read below.
  ASSERT_EQ(RunShell(PDFTOPPM_PROGRAM " -png -r " + std::to_string(kDotsPerInch) +
                     " -f 1 -l 1 -singlefile " + ShellQuoted(printed.path) + " " +
                     ShellQuoted(dir.Path("page"))),
            0);
  PngImage image;
  ASSERT_TRUE(DecodePng(ReadFile(dir.Path("page.png")), image));
  const double scale = kDotsPerInch / 72.0;
  EXPECT_NEAR(image.width, A4_WIDTH * scale, 1);
  // The chart is planned again on a measuring canvas. Report, statistics and context must be those
  // of the printed file, the sum "00" and the sign-off block included, so that the chart gets the
  // same place on the page.
  Canvas measure;
  ASSERT_TRUE(OpenMeasuringCanvas(measure));
  const ChartLayout layout =
      LayoutChart(measure, printed.report,
                  PlanPdf(measure, printed.report, printed.stats, ContextFor("00")).chart);
  CloseCanvas(measure);
  const std::size_t n = printed.report.log.size();
  // The first sample, those at a quarter and at half, and the last: a wrong scale or offset on
  // either axis moves at least some of them off the line. The log must not be empty, or n - 1
  // would wrap around.
  for (const std::size_t i : {std::size_t{0}, n / 4, n / 2, n - 1}) {
    const Point& point = layout.log.points[i];
    // The layout is in points and the picture in pixels, so both coordinates are multiplied by 2
    // at this resolution.
    EXPECT_TRUE(ColourNear(image, point.x * scale, point.y * scale, COLOUR_LOG)) << "sample " << i;
  }
}

// The plan's name is also the test's name, so a plan added here must consist of letters and digits
// only, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(, PdfFirstPage,
                         ::testing::Values("DemoMission", "WholeRange",
                                           "RolledOverFullAlarmMemory"),
                         [](const auto& test) { return test.param; });

// All of a page's text on one line, every run of white space made one blank: for paragraphs
// that span the page (a two-column table reads across both columns).
std::string Flat(const std::string& page) {
  static const std::regex kWhite(R"(\s+)");
  return std::regex_replace(page, kWhite, " ");
}

// Returns the texts and not the path, so that nothing the caller holds depends on the directory,
// whose object ends with this call.
std::vector<std::string> PagesOf(const std::string& plan, bool signOff = true) {
  TempDir dir;
  return PageTexts(Print(dir, ReadPlan(ChartCasePlan(plan)), "00", signOff).path);
}

TEST(PdfReport, PageOneNamesTheDocumentTheDownloadAndTheTimeZone) {
  const std::vector<std::string> pages = PagesOf("ClockTwoDaysAhead");
  ASSERT_FALSE(pages.empty());
  const std::string flat = Flat(pages[0]);
  // Looked up in the flattened page, because these sentences may be wrapped over several lines.
  for (const char* part :
       {"Made 2026-12-23 05:26:40 +01:00 by vanchart 1.03 from the report report.txt",
        "Every time in this document is local time in Europe/Berlin",
        "Time (local time, Europe/Berlin)"}) {
    EXPECT_TRUE(Holds(flat, part)) << part << "\n" << flat;
  }
  const std::string first = Squeezed(pages[0]);
  // The clocks read the 19th and the 17th at the same time of day, which gives the offset of
  // exactly 2 d 0 h 0 min 0 s.
  for (const char* part :
       {"Logger clock at download 2001-03-19 09:30:15", "PC time at download 2001-03-17 09:30:15",
        "Logger clock offset \xE2\x9A\xA0 2 d 0 h 0 min 0 s ahead of the PC"}) {
    EXPECT_TRUE(Holds(first, part)) << part << "\n" << first;
  }
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(Holds(pages[1], "alarm periods and samples, local time in Europe/Berlin"))
      << "every page names the zone of its times";
  const std::string delayed = Squeezed(PagesOf("DelayedStart")[0]);
  EXPECT_TRUE(Holds(delayed, "Mission start na (start delay 30 minute(s))")) << delayed;
  EXPECT_TRUE(Holds(delayed, "Mission's first sample 2001-03-14 10:00 (from the log;")) << delayed;
}

// A run of page 1's text as pdftohtml -xml gives it: where it stands, its words, whether its
// font is bold, and its colour ("#212121"). A line may be cut into several runs (at a change of
// font, or a ligature).
struct TextRun {
  int top;
  int left;
  // The inside of the XML element as it stands, bold tags included. A search for words finds them
  // only if no tag stands between them.
  std::string text;
  bool bold;
  std::string colour;
};

std::vector<TextRun> PageOneRuns(const std::string& plan,
                                 const std::vector<NamedValue>& notes = {}) {
  TempDir dir;
  const std::string pdf = Print(dir, ReadPlan(ChartCasePlan(plan)), "00", true, notes).path;
  std::string xml;
  EXPECT_EQ(RunShell(PDFTOHTML_PROGRAM " -xml -i -stdout -f 1 -l 1 " + ShellQuoted(pdf), &xml), 0);
  // The raw strings need a delimiter of their own: the patterns contain a closing bracket followed
  // by a quote, which would end a plain raw string early.
  static const std::regex kFont(R"re(<fontspec id="(\d+)"[^>]* color="([^"]*)")re");
  static const std::regex kText(
      R"re(<text top="(\d+)" left="(\d+)"[^>]* font="(\d+)"[^>]*>(.*)</text>)re");
  // The colour belongs to the font and not to the text, so the fonts are gathered first, by their
  // id, and looked up for each run below.
  std::map<std::string, std::string> colours;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), kFont); it != std::sregex_iterator();
       ++it)
    colours[(*it)[1].str()] = (*it)[2].str();
  std::vector<TextRun> runs;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), kText); it != std::sregex_iterator();
       ++it) {
    const std::string inner = (*it)[4].str();
    // Boldness is read from the bold tag within the run. A font id that was not declared gives an
    // empty colour, not a failure.
    runs.push_back({std::stoi((*it)[1].str()), std::stoi((*it)[2].str()), inner,
                    Holds(inner, "<b>"), colours[(*it)[3].str()]});
  }
  return runs;
}

// The runs of the table row that begins with the name `name`: on its line, from the name on
// (the other column's row shares the line). None when there is no such row.
std::vector<TextRun> RowNamed(const std::vector<TextRun>& runs, const std::string& name) {
  const auto found = std::find_if(runs.begin(), runs.end(),
                                  [&](const TextRun& run) { return Holds(run.text, name); });
  // An empty row must be caught by the caller before it loops over the runs, since a loop over
  // nothing passes without having tested anything.
  std::vector<TextRun> row;
  if (found == runs.end()) return row;
  std::copy_if(runs.begin(), runs.end(), std::back_inserter(row), [&](const TextRun& run) {
    // Tops are compared for equality, so the second line of a wrapped value is not part of the
    // row.
    return run.top == found->top && run.left >= found->left;
  });
  return row;
}

// The part must lie within one run. Words that pdftohtml has divided between two runs are not
// found, so keep the parts short.
bool AnyHolds(const std::vector<TextRun>& runs, const std::string& part) {
  return std::any_of(runs.begin(), runs.end(),
                     [&](const TextRun& run) { return Holds(run.text, part); });
}

constexpr const char* kWarningSign = "\xE2\x9A\xA0";

TEST(PdfReport, ALoggerClockMoreThanAMinuteOffStandsOutInBoldWithAMark) {
  // pdftohtml cuts "offset" at its ligature: the row is found by the name's first words.
  const std::vector<TextRun> row = RowNamed(PageOneRuns("ClockTwoDaysAhead"), "Logger clock o");
  ASSERT_FALSE(row.empty());
  EXPECT_TRUE(AnyHolds(row, "ahead of the PC"));
  EXPECT_TRUE(AnyHolds(row, kWarningSign)) << "the warning sign before the value";
  for (const TextRun& run : row) {
    EXPECT_TRUE(run.bold) << run.text;
    EXPECT_NE(run.colour, "#545454") << "not the quiet grey of names and footers: " << run.text;
  }

  // A clock within the minute reads as every other row.
  for (const char* plan : {"DemoMission", "WholeRange"}) {
    SCOPED_TRACE(plan);
    const std::vector<TextRun> runs = PageOneRuns(plan);
    const std::vector<TextRun> near = RowNamed(runs, "Logger clock o");
    ASSERT_FALSE(near.empty());
    EXPECT_TRUE(AnyHolds(near, "the PC"));
    for (const TextRun& run : near)
      EXPECT_FALSE(run.bold) << run.text;
    // Looks at all runs of the page, not just the clock's row: with nothing out of order, page 1
    // carries no warning sign at all.
    EXPECT_FALSE(AnyHolds(runs, kWarningSign));
  }
}

// A keeping program's flagged note joins the download's facts and stands out as the clock does;
// a plain one reads as every other row.
TEST(PdfReport, AKeepingProgramsNoteJoinsTheDownloadFacts) {
  // The same plan as in the test of a clock within the minute, which shows no warning sign, so a
  // sign found here comes from the note.
  const std::vector<TextRun> runs = PageOneRuns(
      "DemoMission",
      {{"Calibration", "calibration due 2026-11-30: overdue", true}, {"Custody", "desk 3", false}});
  const std::vector<TextRun> flagged = RowNamed(runs, "Calibration");
  ASSERT_FALSE(flagged.empty());
  // Searched without its ending ": overdue", which may have gone to a second line that RowNamed
  // does not return.
  EXPECT_TRUE(AnyHolds(flagged, "calibration due 2026-11-30")) << "its value wrapped at most";
  EXPECT_TRUE(AnyHolds(flagged, kWarningSign));
  for (const TextRun& run : flagged)
    EXPECT_TRUE(run.bold) << run.text;
  const std::vector<TextRun> plain = RowNamed(runs, "Custody");
  ASSERT_FALSE(plain.empty());
  EXPECT_TRUE(AnyHolds(plain, "desk 3"));
  for (const TextRun& run : plain)
    EXPECT_FALSE(run.bold) << run.text;
}

// Three plans, three kinds of gap: an alarm memory that is full, a histogram that contradicts the
// length of the mission, and an alarm whose time fits no sample.
TEST(PdfReport, PageOneSaysWhatTheLoggerCouldNotRecordAndWhatIsInconsistent) {
  const std::string rolled = Squeezed(PagesOf("RolledOverFullAlarmMemory")[0]);
  for (const char* part : {"Low alarm periods 12", "Log below low threshold 1 d 22 h 0 min",
                           "Low alarm memory full: later excursions", "High alarm memory full",
                           "Low alarms against log 8 h 0 min more in the log"}) {
    EXPECT_TRUE(Holds(rolled, part)) << part << "\n" << rolled;
  }
  const std::string high = Flat(PagesOf("HistogramTooHigh")[0]);
  EXPECT_TRUE(
      Holds(high, "Histogram: inconsistent data, it counts 150 samples, the mission took 50"))
      << high;
  EXPECT_TRUE(Holds(high, "Whole mission (histogram) inconsistent data")) << high;

  const std::vector<std::string> unplaced = PagesOf("UnplacedAlarm");
  ASSERT_GE(unplaced.size(), 2u);
  EXPECT_TRUE(Holds(Squeezed(unplaced[0]), "Unplaced low periods 1 of 2: inconsistent data"));
  // The alarm without a place has the time 1970-01-01. Page 1 only counts it, while the table on
  // page 2 lists it with its time and says beside it that the data is inconsistent.
  EXPECT_FALSE(Holds(unplaced[0], "1970-01-01")) << "never shown as a plausible time";
  EXPECT_FALSE(Holds(unplaced[0], "First low alarm"));
  const std::string second = Squeezed(unplaced[1]);
  EXPECT_TRUE(Holds(second, "LOW 2001-03-14 09:40 2001-03-14 09:40 1 10 min")) << second;
  // A dash stands where the number of samples would be, and the remark takes the place of the
  // duration.
  EXPECT_TRUE(Holds(second,
                    "LOW 1970-01-01 00:00 1970-01-01 00:00 - inconsistent data: not on "
                    "the mission's times"))
      << second;
  EXPECT_LT(second.find("2001-03-14 09:40"), second.find("1970-01-01")) << "listed last";
}

TEST(PdfReport, TheAlarmTableCountsSamplesAndSaysOnceHowADurationIsCounted) {
  const std::vector<std::string> pages = PagesOf("OutsideBothThresholds");
  ASSERT_EQ(pages.size(), 2u);
  const std::string second = Squeezed(pages[1]);
  // The two high samples at 10:00 and 10:30 are periods of their own, with one sample and 10 min
  // each, while the low samples at 09:40 and 09:50 are one period of 2 x 10 min.
  for (const char* row :
       {"Alarm Begin End Samples Duration", "LOW 2001-03-14 09:40 2001-03-14 09:50 2 20 min",
        "HIGH 2001-03-14 10:00 2001-03-14 10:00 1 10 min",
        "HIGH 2001-03-14 10:30 2001-03-14 10:30 1 10 min"}) {
    EXPECT_TRUE(Holds(second, row)) << row << "\n" << second;
  }
  // Counted over all pages, and more than once within a page if need be, so a note repeated under
  // each table or on each page fails the test.
  std::size_t notes = 0;
  const std::string note = "A period of n samples lasts n sample intervals";
  for (const std::string& page : pages) {
    const std::string flat = Flat(page);
    for (std::size_t at = flat.find(note); at != std::string::npos; at = flat.find(note, at + 1))
      ++notes;
  }
  EXPECT_EQ(notes, 1u);
  EXPECT_TRUE(Holds(Flat(pages[1]), "one sample at a rate of 10 minute(s) lasts 10 min"));
}

TEST(PdfReport, SamplesBeyondEitherThresholdCarryAMarkOfTheirSidesShape) {
  const ChartReport report = ReadPlan(ChartCasePlan("OutsideBothThresholds"));
  TempDir dir;
  const std::vector<std::string> pages = PageTexts(Print(dir, report, "00").path);
  ASSERT_EQ(pages.size(), 2u);
  const std::vector<std::string> cells = SampleCells(pages[1]);
  ASSERT_EQ(cells.size(), report.log.size());
  // CellOf applies the same rule as the report should, so a mistake made in both would go unseen.
  // These counts are set against numbers known beforehand.
  std::size_t above = 0;
  std::size_t below = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i], CellOf(report, report.log[i]));
    above += Holds(cells[i], kAbove) ? 1u : 0u;
    below += Holds(cells[i], kBelow) ? 1u : 0u;
  }
  EXPECT_EQ(above, 2u);  // 31.0 and 30.5, not 30.0 on the threshold
  EXPECT_EQ(below, 2u);  // 1.5 and 2.0, not 2.5
  const std::string second = Squeezed(pages[1]);
  EXPECT_TRUE(Holds(second, std::string(kAbove) + " above the high threshold (30.0 \xC2\xB0"
                                                  "C)"));
  EXPECT_TRUE(Holds(second, std::string(kBelow) + " below the low threshold (2.5 \xC2\xB0"
                                                  "C)"));
}

// Rows of the page's picture that hold a dark run about as long as a writing line of the
// sign-off block: those lines, one group of rows each.
int WritingLines(const PngImage& image, double scale) {
  int lines = 0;
  bool previous = false;
  for (int y = 0; y < image.height; ++y) {
    int run = 0;
    int longest = 0;
    for (int x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.pixels[static_cast<std::size_t>(y * image.width + x)];
      // One channel is enough, as the page is rendered in grey. Any light pixel ends the run, so a
      // row of text gives many short runs and no long one.
      run = (pixel & 0xFF) < 128 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    // The limits are in points: at a scale of 2 a run of 481 to 559 pixels counts. Shorter
    // strokes, and rules that cross the whole text width, fall outside.
    const bool line = longest > 240 * scale && longest < 280 * scale;
    // A line several pixels thick fills several rows next to each other. Only the step from no
    // line to line counts, so two dark rows in succession are one line.
    if (line && !previous) ++lines;
    previous = line;
  }
  return lines;
}

TEST(PdfReport, TheSignOffBlockEndsTheReportUnlessLeftOut) {
  // Six samples leave room below them on page 2.
  const std::vector<std::string> fixture = PagesOf("OutsideBothThresholds");
  ASSERT_EQ(fixture.size(), 2u);
  const std::string last = Squeezed(fixture[1]);
  for (const char* field :
       {"Review and sign-off", "Shipment / reference", "Reviewed by", "Decision", "accepted",
        "rejected", "Comments / deviation", "Date", "Signature"}) {
    EXPECT_TRUE(Holds(last, field)) << field;
  }
  // The order on the page is tested by positions in its text. That each field is present was
  // established above, so npos cannot feign an order.
  EXPECT_LT(last.find("20.0"), last.find("Review and sign-off")) << "below the samples";
  EXPECT_LT(last.find("Shipment / reference"), last.find("Reviewed by")) << "ties it first";
  EXPECT_LT(last.find("Decision"), last.find("Comments / deviation")) << "the why after the what";
  EXPECT_LT(last.find("Comments / deviation"), last.find("Date"));
  EXPECT_LT(last.find("Signature"), last.find("Report file:")) << "above the footer";
  EXPECT_FALSE(Holds(PagesOf("OutsideBothThresholds", false)[1], "Review and sign-off"));

  // A log that fills page 2 to its last row leaves the block a page of its own: the most samples
  // that two pages hold without it.
  const auto pagesWithout = [](std::size_t samples) {
    // Just planned on a measuring canvas, without a PDF, because the search below asks up to
    // eleven times.
    ReportPlan plan;
    plan.samples.assign(samples, 20.0);
    const ChartReport report = ReadPlan(plan);
    Canvas measure{};
    EXPECT_TRUE(OpenMeasuringCanvas(measure));
    const int pages =
        PlanPdf(measure, report, ComputeStatistics(report, 83.144), ContextFor("00", false)).pages;
    CloseCanvas(measure);
    return pages;
  };
  // Bisection for the longest log that two pages hold. `fits` stands for a length that fits and
  // `over` for one that does not, and the search relies on longer logs never taking fewer pages.
  std::size_t fits = 1;
  std::size_t over = 2048;
  // The first middle is (1 + 2048) / 2 = 1024. If that takes more than two pages, `over` becomes
  // 1024, otherwise `fits` does. Once the two are neighbours, `fits` is the greatest length that
  // fits.
  while (over - fits > 1) {
    const std::size_t middle = (fits + over) / 2;
    (pagesWithout(middle) <= 2 ? fits : over) = middle;
  }
  ReportPlan full;
  full.samples.assign(fits, 20.0);
  TempDir dir;
  const std::vector<std::string> with = PageTexts(Print(dir, ReadPlan(full), "00").path);
  const std::vector<std::string> without = PageTexts(Print(dir, ReadPlan(full), "00", false).path);
  // Confirms the search on a printed file: two pages without the block, and below three with it.
  ASSERT_EQ(without.size(), 2u);
  ASSERT_EQ(with.size(), 3u);
  // The block must not push samples off page 2. They all stay there, and page 3 holds the block
  // alone.
  EXPECT_EQ(SampleCells(with[1]).size(), full.samples.size());
  EXPECT_TRUE(SampleCells(with[2]).empty());
  EXPECT_TRUE(Holds(with[2], "Review and sign-off"));
  EXPECT_TRUE(Holds(with[2], "page 3 of 3"));
  for (const std::string& page : without)
    EXPECT_FALSE(Holds(page, "Review and sign-off"));
}

TEST(PdfReport, TheSignOffBlocksWritingLinesAreDrawn) {
  TempDir dir;
  const PrintedReport printed = Print(dir, ReadPlan(ChartCasePlan("DemoMission")), "00");
  const std::size_t pages = PageTexts(printed.path).size();
  const std::string last = std::to_string(pages);
  // Just the last page is rendered, where the sign-off block stands, and in grey, as WritingLines
  // reads a single channel.
  ASSERT_EQ(RunShell(PDFTOPPM_PROGRAM " -png -gray -r " + std::to_string(kDotsPerInch) + " -f " +
                     last + " -l " + last + " -singlefile " + ShellQuoted(printed.path) + " " +
                     ShellQuoted(dir.Path("last"))),
            0);
  PngImage image;
  ASSERT_TRUE(DecodePng(ReadFile(dir.Path("last.png")), image));
  EXPECT_EQ(WritingLines(image, kDotsPerInch / 72.0), 7)
      << "the reference, reviewed by, three for comments, date and signature";
}

// A word of a page as pdftotext -bbox places it, in points from the page's top.
struct PageWord {
  // Distances grow downwards from the page's top, so `top` is less than `bottom`, and both can be
  // compared with FooterRule.
  std::string text;
  double top;
  double bottom;
};

std::vector<std::vector<PageWord>> PageWords(const std::string& pdf) {
  std::string html;
  EXPECT_EQ(RunShell(PDFTOTEXT_PROGRAM " -bbox " + ShellQuoted(pdf) + " -", &html), 0);
  // One pattern for two things: the start of a page, and a word with its upper and lower edge.
  // Taken in document order, each word falls to the page opened last.
  static const std::regex kWord(
      R"re(<page |<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>)re");
  std::vector<std::vector<PageWord>> pages;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kWord);
       it != std::sregex_iterator(); ++it) {
    // Tested first, because the groups are empty for a page's start and std::stod would throw on
    // them.
    if ((*it)[0].str() == "<page ") {
      pages.emplace_back();
    } else if (!pages.empty()) {
      pages.back().push_back(
          {(*it)[3].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str())});
    }
  }
  return pages;
}

// Measured from the page's top, like the words' edges, and built from the layout's own constants
// so that it follows a change of margin or footer height.
double FooterRule() {
  return A4_HEIGHT - PDF_MARGIN - PDF_FOOTER_HEIGHT;
}

// Every word of the body ends above the footer's rule; below it stand only the footer's own.
void ExpectNothingPastTheFooter(const std::vector<std::vector<PageWord>>& pages) {
  // Must match a whole word, and lists what the footer consists of: the fixed report.txt, the sum
  // and the page number. A change in the footer's wording has to be made here as well.
  static const std::regex kFooterWord(R"(Report|file:|report\.txt|SHA-256:|[0-9a-f]+|page|of|\d+)");
  for (std::size_t page = 0; page < pages.size(); ++page) {
    for (const PageWord& word : pages[page]) {
      // A word that begins above the rule must also end above it, which catches a row cut by the
      // rule. One that begins below it must be the footer's.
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
  // assign replaces whatever alarms the plan had, and resize then adds twelve of the other side:
  // 24 periods in all, ahead of a full log.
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
  // A table made up for this test, so that the number of rows is known and each row has a name
  // that can be found again in the PDF.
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
  // Serves just to space the starts. Half a row per step makes sure that no place where the table
  // can split is stepped over.
  const double rowHeight = LineHeight(canvas, PdfRowStyle()) + 1.2;
  std::vector<double> starts;
  // The last argument false measures where the settings end without drawing them. In the loop
  // below, true draws them.
  starts.push_back(FirstPageTop(canvas, report, stats, ContextFor("0f"), false));
  // Goes up from the foot of the page over the height of 30 rows, which is more than the table's
  // 24. That gives about sixty starts, from no room at all to room for most or all of the rows.
  for (double y = PdfBodyBottom(); y > PdfBodyBottom() - 30 * rowHeight; y -= rowHeight / 2)
    starts.push_back(y);
  for (const double start : starts) {
    // Drawn anew for each start, since its title is what marks the first page of a start when the
    // file is read back.
    FirstPageTop(canvas, report, stats, ContextFor("0f"), true);
    flow.y = start;
    FlowTable(flow, table);
    // The page the table ends on is closed here: footer, page out, number on. The pages that end
    // within the table are left to FlowTable.
    DrawFooter(canvas, source, flow.page, 0);
    cairo_show_page(canvas.cr);
    ++flow.page;
  }
  // The canvas goes before the surface it draws on. Destroying the surface completes the PDF on
  // disk, so both must happen before PageWords reads the file.
  CloseCanvas(canvas);
  cairo_surface_destroy(surface);

  const std::vector<std::vector<PageWord>> pages = PageWords(path);
  // After the loop flow.page is one past the last page, so this also shows that FlowTable counted
  // each page it began.
  ASSERT_EQ(pages.size(), static_cast<std::size_t>(flow.page - 1));
  ExpectNothingPastTheFooter(pages);
  // Read the pages as one text per start: a start's pages run until the next settings' title.
  std::vector<std::string> runs;
  for (const std::vector<PageWord>& page : pages) {
    if (!page.empty() && page.front().text == "VX7140") runs.emplace_back();
    // The first page must open with the title, or there would be no run to append to and back()
    // would be undefined.
    ASSERT_FALSE(runs.empty());
    bool previousWasHeading = false;
    for (const PageWord& word : page) {
      if (word.top >= FooterRule()) continue;
      // Keeps just the words that tell the table's course. A split run reads like "Alarm Alarm
      // row00 | Alarm (continued) Alarm row01 | ", with a bar at the end of each page.
      if (word.text.starts_with("row") || word.text == "Alarm" || word.text == "(continued)") {
        runs.back() += word.text + " ";
      }
      // Set afresh by each body word, so after the loop it tells whether the last one above the
      // footer belonged to a heading.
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
  // The rows that came first after a "(continued)" heading, over all starts. As a set it counts a
  // split once, even if two starts half a row apart led to it.
  std::set<std::string> firstContinued;
  for (const std::string& run : runs) {
    SCOPED_TRACE(run);
    // Each page the table is on begins with its heading and titles, the rows follow in order,
    // each once.
    std::string seen;
    std::istringstream words(run);
    bool continued = false;
    // `before` is the preceding word, and is updated after a continue as well. A bar directly
    // before a row means that a page began with the row and not with the heading.
    for (std::string word, before; words >> word; before = word) {
      if (word == "(continued)") continued = true;
      if (!word.starts_with("row")) continue;
      if (before == "|") ADD_FAILURE() << "rows without their heading";
      if (continued) firstContinued.insert(word);
      // Cleared at the first row, so from "(continued) Alarm row05 row06" only row05 is noted.
      continued = false;
      seen += word;
    }
    // One comparison for three things: no row lost, none printed twice, and all in their order.
    EXPECT_EQ(seen, rows);
  }
  // Some start splits the table before each of its rows but the first.
  EXPECT_EQ(firstContinued.size(), 23u);
}

}  // namespace
