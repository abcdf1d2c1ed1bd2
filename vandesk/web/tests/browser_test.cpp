// The pages in a real browser: headless Chromium loads them from a server of the test's own on
// loopback, with a profile folder of its own, and its DOM (--dump-dom) and pictures
// (--screenshot) are read back. Skipped where Chromium is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "vandesk/web/archive_source.h"
#include "vandesk/web/tests/desk_archive.h"
#include "vandesk/web/tests/running_server.h"

namespace {

// Runs Chromium as a child process against a RunningServer and searches the text it prints or the
// picture it saves. Each load is a new process, so what a browser remembers between loads lives in
// its profile folder; the sign-in test uses one profile twice and then a second one to show the
// difference. The other tests use a server without a token. This one guards the server in the
// sign-in test.
constexpr const char* TOKEN = "browser-token-0123456789";

// SetUp checks for the browser before it builds the archive, so a machine without Chromium skips
// at once. Members are destroyed in reverse order, so the source goes before the folder it reads.
class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path counts as not installed. The skip leaves SetUp, and the test body, which would
    // use an unset source_, does not run.
    if (std::string(CHROMIUM_PROGRAM).empty() || access(CHROMIUM_PROGRAM, X_OK) != 0) {
      GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it)";
    }
    ASSERT_TRUE(dir_.ok());
    std::string error;
    ASSERT_TRUE(MakeDeskArchive(dir_.Join("archive"), DeskMissions(), error)) << error;
    source_ = ArchiveSource::Open(dir_.Join("archive"), error);
    ASSERT_TRUE(source_) << error;
  }

  // Runs Chromium on `path` of `port` with `what` (--dump-dom, --screenshot=FILE); its output.
  std::string Browse(std::uint16_t port, const std::string& path, const std::string& what,
                     const std::string& profile = "profile") {
    testsupport::Child child;
    // The profile folder holds the cookies: calls with the same name share a session, calls with
    // another name start without one.
    child.argv = {CHROMIUM_PROGRAM,
                  "--headless",
                  "--no-sandbox",
                  "--disable-gpu",
                  "--disable-dev-shm-usage",
                  "--no-first-run",
                  "--disable-background-networking",
                  "--disable-component-update",
                  "--disable-sync",
                  "--hide-scrollbars",
                  "--window-size=1200,1400",
                  "--user-data-dir=" + dir_.Join(profile),
                  what,
                  "http://127.0.0.1:" + std::to_string(port) + path};
    // Chromium's own caches and settings stay in the test's folder too.
    child.setEnv = {"HOME=" + dir_.path(), "XDG_CONFIG_HOME=" + dir_.Join("config"),
                    "XDG_CACHE_HOME=" + dir_.Join("cache")};
    // A browser that hangs must end the test instead of blocking the whole run.
    child.deadline = std::chrono::seconds(180);
    const testsupport::Outcome outcome = testsupport::RunChild(child);
    // An ASSERT cannot stand in a function that returns a value, so the output is returned even
    // after a failed run.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return outcome.out;
  }

  std::string Dom(std::uint16_t port, const std::string& path,
                  const std::string& profile = "profile") {
    return Browse(port, path, "--dump-dom", profile);
  }

  testsupport::TempDir dir_{"webbrowser"};
  std::unique_ptr<ArchiveSource> source_;
};

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(BrowserTest, MissionsPageListsTheArchiveAndAFilterNarrowsIt) {
  RunningServer server(*source_);
  ASSERT_TRUE(server.Ok());
  const std::string all = Dom(server.Port(), "/missions");
  for (int id = 1; id <= 6; ++id) {
    // The cell tag and the closing quote tie the match to the row's own link and to the whole id.
    EXPECT_TRUE(Holds(all, "<td><a href=\"/missions/" + std::to_string(id) + "\">")) << id;
  }
  EXPECT_LT(all.find("/missions/6\""), all.find("/missions/1\""));  // newest first
  EXPECT_TRUE(Holds(all, DESK_CLEAN_SERIAL));

  const std::string narrowed =
      Dom(server.Port(), std::string("/missions?serial=") + DESK_DRIFTING_SERIAL + "&excursions=1");
  EXPECT_TRUE(Holds(narrowed, "<td><a href=\"/missions/6\">"));
  EXPECT_TRUE(Holds(narrowed, "<td><a href=\"/missions/5\">"));
  for (const char* gone : {"/missions/4\"", "/missions/3\"", "/missions/2\"", "/missions/1\""}) {
    EXPECT_FALSE(Holds(narrowed, gone)) << gone;
  }
  // The filter form must come back filled in: the box ticked and the serial in its field.
  EXPECT_TRUE(Holds(narrowed, "checked"));
  EXPECT_TRUE(Holds(narrowed, std::string("value=\"") + DESK_DRIFTING_SERIAL + "\""));
}

TEST_F(BrowserTest, MissionPageShowsTheChartAndItsLinks) {
  RunningServer server(*source_);
  ASSERT_TRUE(server.Ok());
  const std::string page = Dom(server.Port(), "/missions/6");
  EXPECT_TRUE(Holds(page, "<img src=\"/missions/6/chart.svg\""));
  MissionDetail detail;
  std::string error;
  ASSERT_EQ(source_->ShowMission(6, detail, error), SOURCE_OK);
  // The digests are taken from the source, as they are worked out when the archive is made.
  for (const ArchivedFile& file : detail.files)
    EXPECT_TRUE(Holds(page, file.sha256));
  for (const char* link :
       {"/missions/6/report.txt", "/missions/6/report.pdf", "/missions/6/report.json"}) {
    EXPECT_TRUE(Holds(page, std::string("href=\"") + link + "\"")) << link;
  }
  EXPECT_TRUE(Holds(page, "Files unchanged since archived"));
  EXPECT_TRUE(Holds(page, "Mean kinetic temperature"));
  // The chart itself, as the browser takes it: an SVG document.
  const std::string chart = Dom(server.Port(), "/missions/6/chart.svg");
  EXPECT_TRUE(Holds(chart, "<svg")) << chart.substr(0, 300);
}

TEST_F(BrowserTest, LoggerPageShowsItsHistory) {
  RunningServer server(*source_);
  ASSERT_TRUE(server.Ok());
  const std::string page = Dom(server.Port(), std::string("/loggers/") + DESK_DRIFTING_SERIAL);
  const std::size_t chart = page.find("<svg");
  ASSERT_NE(chart, std::string::npos);
  // Cut down to the drawing, so that links elsewhere on the page cannot satisfy or upset the
  // checks.
  const std::string svg = page.substr(chart, page.find("</svg>", chart) - chart);
  std::size_t last = 0;
  for (int id : {2, 4, 5, 6}) {  // one column each, oldest on the left
    const std::size_t at = svg.find("<a href=\"/missions/" + std::to_string(id) + "\"");
    ASSERT_NE(at, std::string::npos) << id;
    // Each link must stand further on in the text than the one before, which proves the order and
    // not just the presence.
    EXPECT_GT(at, last) << id;
    last = at;
  }
  // Missions 1 and 3 belong to the other logger.
  EXPECT_FALSE(Holds(svg, "/missions/1\""));
  EXPECT_FALSE(Holds(svg, "/missions/3\""));
}

TEST_F(BrowserTest, HostileFileNameStaysText) {
  RunningServer server(*source_);
  ASSERT_TRUE(server.Ok());
  const std::string page = Dom(server.Port(), "/missions/3");
  EXPECT_FALSE(Holds(page, "<script"));  // the browser made no script element of it
  EXPECT_TRUE(Holds(page, "&lt;script&gt;alert(1)&lt;/script&gt;.pdf"));
}

TEST_F(BrowserTest, SignInLinkGivesTheBrowserASession) {
  // Port 0 lets the system choose a free one, which Port() then tells.
  RunningServer server(*source_, "127.0.0.1:0", TOKEN);
  ASSERT_TRUE(server.Ok());
  // Without a session the list is not shown.
  EXPECT_FALSE(Holds(Dom(server.Port(), "/missions"), DESK_CLEAN_SERIAL));
  // This load spends the code; the dump is of the page reached after the redirect.
  const std::string signedIn = Dom(server.Port(), "/login?code=" + server.Gate().SignInCode());
  EXPECT_TRUE(Holds(signedIn, "<td><a href=\"/missions/6\">"));  // redirected to the missions
  // The same profile keeps the session; another profile has none, and the link is spent.
  EXPECT_TRUE(Holds(Dom(server.Port(), "/missions/6"), "Files unchanged since archived"));
  EXPECT_FALSE(Holds(Dom(server.Port(), "/missions/6", "other"), "Files unchanged since archived"));
  // The same code is tried again from a profile without a session, so only the code could let it
  // in.
  EXPECT_FALSE(Holds(Dom(server.Port(), "/login?code=" + server.Gate().SignInCode(), "other"),
                     DESK_CLEAN_SERIAL));
}

TEST_F(BrowserTest, ScreenshotsOfTheThreePages) {
  RunningServer server(*source_);
  ASSERT_TRUE(server.Ok());
  const std::string pages[] = {"/missions", "/missions/6",
                               std::string("/loggers/") + DESK_DRIFTING_SERIAL};
  int number = 0;
  for (const std::string& path : pages) {
    const std::string png = dir_.Join("page" + std::to_string(++number) + ".png");
    // The printed output is not needed here; the picture is read from its file.
    Browse(server.Port(), path, "--screenshot=" + png);
    const std::string bytes = testsupport::ReadFile(png);
    // The eight bytes that begin a PNG file; an error text saved under that name would fail here.
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n") << path;
    EXPECT_GT(bytes.size(), 10000u) << path;  // a drawn page, not an empty one
  }
}

}  // namespace
