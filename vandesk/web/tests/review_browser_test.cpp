// The review desk in a real browser driven over WebDriver: headless Chromium with a profile
// folder of the test's own, each test's server on 127.0.0.1 port 0.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "vandesk/web/memory_source.h"
#include "vandesk/web/tests/running_server.h"
#include "vandesk/web/tests/web_driver.h"

namespace {

class ReviewBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!BrowserProgramsThere(BrowserPrograms{CHROMIUM_PROGRAM, CHROMEDRIVER_PROGRAM}, why)) {
      if (BrowserRequired()) FAIL() << why;
      GTEST_SKIP() << why;
    }
    ASSERT_TRUE(dir_.ok());
    browser_ = std::make_unique<WebDriver>(BrowserPrograms{CHROMIUM_PROGRAM, CHROMEDRIVER_PROGRAM},
                                           dir_.path());
    ASSERT_TRUE(browser_->ok()) << browser_->error();
  }

  testsupport::TempDir dir_{"reviewbrowser"};
  std::unique_ptr<WebDriver> browser_;
};

TEST_F(ReviewBrowserTest, DriverLoadsTheMissionsPage) {
  MemorySource source("review");
  RunningServer server(source);
  ASSERT_TRUE(server.ok());
  ASSERT_TRUE(browser_->Go("http://127.0.0.1:" + std::to_string(server.port()) + "/missions"))
      << browser_->error();
  const std::string text = browser_->Text();
  EXPECT_NE(text.find("Missions"), std::string::npos) << browser_->error();
}

}  // namespace
