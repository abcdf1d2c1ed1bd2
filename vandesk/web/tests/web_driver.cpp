// chromedriver's W3C protocol through cpp-httplib's client and nlohmann's JSON. The driver is
// started with port 0 and its first lines read until it names the port it took.
#include "vandesk/web/tests/web_driver.h"

#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/child_launch.h"

namespace {

using nlohmann::json;

// W3C's key for a web element in a command's answer.
constexpr const char* ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

// Reads `fd` until a line names the port ("... started successfully on port N."), or 30 s.
std::uint16_t ReadDriverPort(int fd, std::string& seen) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const std::string marker = "on port ";
  while (std::chrono::steady_clock::now() < deadline) {
    const std::size_t at = seen.find("successfully " + marker);
    if (at != std::string::npos) {
      const std::size_t digits = at + 13 + marker.size();
      const std::size_t end = seen.find('.', digits);
      if (end != std::string::npos) {
        return static_cast<std::uint16_t>(std::atoi(seen.substr(digits, end - digits).c_str()));
      }
    }
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, 200) <= 0) continue;
    char buffer[512];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return 0;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  return 0;
}

std::string Base64Decoded(const std::string& text) {
  static const std::string ALPHABET =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned value = 0;
  int bits = 0;
  for (const char c : text) {
    const std::size_t at = ALPHABET.find(c);
    if (at == std::string::npos) continue;
    value = (value << 6) | static_cast<unsigned>(at);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((value >> bits) & 0xff));
    }
  }
  return bytes;
}

}  // namespace

bool BrowserProgramsThere(const BrowserPrograms& programs, std::string& why) {
  if (programs.chromium.empty() || access(programs.chromium.c_str(), X_OK) != 0) {
    why = "chromium is not installed (scripts/install-deps installs it)";
    return false;
  }
  if (programs.driver.empty() || access(programs.driver.c_str(), X_OK) != 0) {
    why = "chromedriver is not installed (scripts/install-deps installs chromium-driver)";
    return false;
  }
  return true;
}

bool BrowserRequired() {
  const char* required = std::getenv("VANTOR_REQUIRE_BROWSER");
  return required != nullptr && std::string(required) == "1";
}

WebDriver::WebDriver(const BrowserPrograms& programs, const std::string& folder) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    error_ = "no pipe for chromedriver";
    return;
  }
  testsupport::Launch launch;
  launch.output = pipeFds[1];
  launch.ownGroup = true;
  pid_ = testsupport::LaunchChild(
      {programs.driver, "--port=0", "--log-path=" + folder + "/chromedriver.log"},
      testsupport::ChildEnvironment({"HOME=" + folder, "XDG_CONFIG_HOME=" + folder + "/config",
                                     "XDG_CACHE_HOME=" + folder + "/cache"},
                                    {}),
      folder, launch);
  close(pipeFds[1]);
  std::string seen;
  port_ = pid_ > 0 ? ReadDriverPort(pipeFds[0], seen) : 0;
  close(pipeFds[0]);
  if (port_ == 0) {
    error_ = "chromedriver did not start: " + seen;
    return;
  }
  const json capabilities = {
      {"capabilities",
       {{"alwaysMatch",
         {{"browserName", "chrome"},
          {"pageLoadStrategy", "normal"},
          {"acceptInsecureCerts", true},
          {"goog:chromeOptions",
           {{"binary", programs.chromium},
            {"args",
             {"--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
              "--no-first-run", "--disable-background-networking", "--disable-component-update",
              "--disable-sync", "--hide-scrollbars", "--window-size=1200,1400",
              "--user-data-dir=" + folder + "/profile"}}}}}}}}};
  std::string value;
  if (!Command("POST", "/session", capabilities.dump(), value)) return;
  session_ = json::parse(value).value("sessionId", "");
  if (session_.empty()) error_ = "chromedriver gave no session: " + value;
}

WebDriver::~WebDriver() {
  if (!session_.empty()) {
    std::string value;
    Command("DELETE", "", "", value);
  }
  if (pid_ > 0) {
    kill(-pid_, SIGTERM);
    testsupport::WaitForChild(pid_);
  }
}

bool WebDriver::Command(const std::string& method, const std::string& path, const std::string& body,
                        std::string& value) {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(std::chrono::seconds(120));
  const std::string where = (path == "/session" ? std::string() : "/session/" + session_) + path;
  httplib::Result result = method == "GET" ? client.Get(where)
                           : method == "DELETE"
                               ? client.Delete(where)
                               : client.Post(where, body.empty() ? "{}" : body, "application/json");
  if (!result) {
    error_ = method + " " + path + ": no answer from chromedriver";
    return false;
  }
  const json answer = json::parse(result->body, nullptr, false);
  if (answer.is_discarded() || !answer.contains("value")) {
    error_ = method + " " + path + ": " + result->body;
    return false;
  }
  const json& got = answer["value"];
  value = got.is_string() ? got.get<std::string>() : got.dump();
  if (result->status != 200) {
    error_ = method + " " + path + ": " + value;
    return false;
  }
  return true;
}

bool WebDriver::Go(const std::string& url) {
  std::string value;
  return Command("POST", "/url", json{{"url", url}}.dump(), value);
}

std::string WebDriver::Url() {
  std::string value;
  return Command("GET", "/url", "", value) ? value : "";
}

std::string WebDriver::Source() {
  std::string value;
  return Command("GET", "/source", "", value) ? value : "";
}

std::string WebDriver::Text() {
  std::string element;
  std::string value;
  if (!FindElement("body", element)) return "";
  return Command("GET", "/element/" + element + "/text", "", value) ? value : "";
}

bool WebDriver::FindElement(const std::string& selector, std::string& element) {
  std::string value;
  if (!Command("POST", "/element", json{{"using", "css selector"}, {"value", selector}}.dump(),
               value)) {
    return false;
  }
  const json found = json::parse(value, nullptr, false);
  element = found.is_object() ? found.value(ELEMENT_KEY, "") : "";
  if (element.empty()) error_ = "no element " + selector + ": " + value;
  return !element.empty();
}

bool WebDriver::Type(const std::string& selector, const std::string& text) {
  std::string element;
  std::string value;
  return FindElement(selector, element) &&
         Command("POST", "/element/" + element + "/clear", "", value) &&
         Command("POST", "/element/" + element + "/value", json{{"text", text}}.dump(), value);
}

bool WebDriver::Click(const std::string& selector) {
  std::string element;
  std::string value;
  return FindElement(selector, element) &&
         Command("POST", "/element/" + element + "/click", "", value);
}

bool WebDriver::Submit(const std::string& selector) {
  std::string before;
  if (!FindElement("html", before) || !Click(selector)) return false;
  // The old document's element is gone once the next one is there; the driver's own wait for
  // the navigation does not always cover a form's submission.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string now;
    std::string state;
    if (FindElement("html", now) && now != before &&
        Command("POST", "/execute/sync",
                json{{"script", "return document.readyState"}, {"args", json::array()}}.dump(),
                state) &&
        state == "complete") {
      return true;
    }
    usleep(50 * 1000);
  }
  error_ = "the page after " + selector + " did not load";
  return false;
}

bool WebDriver::Choose(const std::string& selector) {
  return Click(selector);
}

int WebDriver::Count(const std::string& selector) {
  std::string value;
  if (!Command("POST", "/elements", json{{"using", "css selector"}, {"value", selector}}.dump(),
               value)) {
    return -1;
  }
  return static_cast<int>(json::parse(value).size());
}

std::vector<BrowserCookie> WebDriver::Cookies() {
  std::vector<BrowserCookie> cookies;
  std::string value;
  if (!Command("GET", "/cookie", "", value)) return cookies;
  for (const json& each : json::parse(value)) {
    cookies.push_back(BrowserCookie{each.value("name", ""), each.value("value", ""),
                                    each.value("httpOnly", false), each.value("secure", false),
                                    each.value("sameSite", "")});
  }
  return cookies;
}

bool WebDriver::DeleteCookies() {
  std::string value;
  return Command("DELETE", "/cookie", "", value);
}

bool WebDriver::Resize(int width, int height) {
  std::string value;
  return Command("POST", "/window/rect", json{{"width", width}, {"height", height}}.dump(), value);
}

bool WebDriver::Screenshot(const std::string& path) {
  std::string value;
  if (!Command("GET", "/screenshot", "", value)) return false;
  std::ofstream(path, std::ios::binary) << Base64Decoded(value);
  return true;
}
