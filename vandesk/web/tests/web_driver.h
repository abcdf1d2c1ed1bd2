// A small WebDriver client for the browser tests: chromedriver started by the test on a port of
// the system's choice, one headless Chromium session with a profile folder in the test's own
// folder, and the few commands the tests use (go to a page, fill and submit forms, read the page
// and its cookies, take a screenshot), each over chromedriver's HTTP interface.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Where the browser and its driver are, as the build found them (empty when not found).
struct BrowserPrograms {
  std::string chromium;
  std::string driver;
};

// Whether both programs are there and runnable; the reason in `why` when not.
bool BrowserProgramsThere(const BrowserPrograms& programs, std::string& why);

// Whether a missing browser fails the test instead of skipping it (VANTOR_REQUIRE_BROWSER=1, as
// scripts/test sets it).
bool BrowserRequired();

struct BrowserCookie {
  std::string name;
  std::string value;
  bool httpOnly = false;
  bool secure = false;
  std::string sameSite;
};

class WebDriver {
 public:
  // Starts chromedriver and a browser session; `folder` holds the profile and the driver's
  // log, and the browser's home. ok() says whether it all started; error() why not.
  WebDriver(const BrowserPrograms& programs, const std::string& folder);
  ~WebDriver();
  WebDriver(const WebDriver&) = delete;
  WebDriver& operator=(const WebDriver&) = delete;

  bool Ok() const { return !session_.empty(); }
  const std::string& Error() const { return error_; }

  // Each command is false with the driver's complaint in error() when it fails.
  bool Go(const std::string& url);
  std::string Url();
  std::string Source();
  // The visible text of the page's body.
  std::string Text();
  // Types `text` into the field the CSS selector finds (clearing it first).
  bool Type(const std::string& selector, const std::string& text);
  // Clicks what the selector finds.
  bool Click(const std::string& selector);
  // Clicks a form's button and waits until the page it leads to has loaded (a new document).
  bool Submit(const std::string& selector);
  // Chooses the radio button or check box the selector finds.
  bool Choose(const std::string& selector);
  // How many elements the selector finds.
  int Count(const std::string& selector);
  std::vector<BrowserCookie> Cookies();
  bool DeleteCookies();
  // The browser's window size, in CSS pixels.
  bool Resize(int width, int height);
  // The page as a PNG, written to `path`.
  bool Screenshot(const std::string& path);

 private:
  // One command: METHOD on the session's `path` with a JSON body; the JSON answer's "value"
  // as text in `value`.
  bool Command(const std::string& method, const std::string& path, const std::string& body,
               std::string& value);
  bool FindElement(const std::string& selector, std::string& element);

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string session_;
  std::string error_;
};
