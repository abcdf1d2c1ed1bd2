// The review desk in a real browser driven over WebDriver: headless Chromium with a profile
// folder of the test's own, each test's server on 127.0.0.1 port 0, archives in memory. A
// missing browser or driver skips these, or fails them where VANTOR_REQUIRE_BROWSER=1.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "vandesk/web/tests/desk_server.h"
#include "vandesk/web/tests/review_fixture.h"
#include "vandesk/web/tests/web_driver.h"

namespace {

// Each test signs in and signs missions by filling in the desk's own forms in the browser, then
// checks both what the page says and what review_ has stored. SetUp builds the archives, the
// server and the browser in that order, and SignIn has to come before Sign, which needs a session.
// Where the pages would not offer a request, or the browser would no longer send a cookie, a plain
// HTTP client sends it with the browser's own session key.
bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ReviewBrowserTest : public ::testing::Test {
 protected:
  // A failure or a skip in here keeps the test body from running, so the tests use server_ and
  // browser_ without checking them for null.
  void SetUp() override {
    std::string why;
    const BrowserPrograms programs{CHROMIUM_PROGRAM, CHROMEDRIVER_PROGRAM};
    if (!BrowserProgramsThere(programs, why)) {
      if (BrowserRequired()) FAIL() << why;
      GTEST_SKIP() << why;
    }
    ASSERT_TRUE(dir_.ok());
    ASSERT_TRUE(FillReviewArchive(web_, review_));
    ReviewDeskOptions options;
    // Read anew on each call, so a test that sets review_.now moves the server's wall clock while
    // it runs.
    options.wallClock = [this] { return review_.now.load(); };
    server_ = std::make_unique<DeskServer>(web_, review_, options);
    ASSERT_TRUE(server_->Ok());
    browser_ = std::make_unique<WebDriver>(programs, dir_.path());
    ASSERT_TRUE(browser_->Ok()) << browser_->Error();
  }

  void SignIn(const std::string& name, const std::string& password = PASSWORD) {
    // A failed ASSERT in a helper ends the helper only; the calling test goes on. Whether the
    // sign-in was accepted is left to the caller, since some tests expect a refusal.
    ASSERT_TRUE(browser_->Go(server_->Url("/sign-in"))) << browser_->Error();
    ASSERT_TRUE(browser_->Type("input[name=account]", name)) << browser_->Error();
    ASSERT_TRUE(browser_->Type("input[name=password]", password)) << browser_->Error();
    ASSERT_TRUE(browser_->Submit("form.sign-in button")) << browser_->Error();
  }

  void SignOut() { ASSERT_TRUE(browser_->Submit("form.sign-out button")) << browser_->Error(); }

  // Signs the mission page now shown; `name` typed when the form asks it.
  void Sign(int64_t id, const std::string& meaning, const std::string& comment,
            const std::string& name) {
    ASSERT_TRUE(browser_->Go(server_->Url("/missions/" + std::to_string(id))));
    // Fails when the page does not offer this meaning, so Sign can only send what the account is
    // shown.
    ASSERT_TRUE(browser_->Choose("input[name=meaning][value=" + meaning + "]"))
        << browser_->Error() << browser_->Text();
    if (!comment.empty()) {
      ASSERT_TRUE(browser_->Type("textarea[name=comment]", comment));
    }
    // The name field is there only until the session's first signature; later forms ask for the
    // password alone.
    if (browser_->Count("form.sign input[name=account]") == 1) {
      ASSERT_TRUE(browser_->Type("form.sign input[name=account]", name));
    }
    ASSERT_TRUE(browser_->Type("form.sign input[name=password]", PASSWORD));
    ASSERT_TRUE(browser_->Submit("form.sign button")) << browser_->Error();
  }

  std::string Shot(const std::string& name) { return std::string(SCREENSHOT_DIR) + "/" + name; }

  // Members are destroyed in reverse order: the browser first, then the server, whose clock reads
  // review_, then the archives, and the folder last.
  testsupport::TempDir dir_{"reviewbrowser"};
  MemorySource web_{"returns"};
  MemoryReview review_;
  std::unique_ptr<DeskServer> server_;
  std::unique_ptr<WebDriver> browser_;
};

TEST_F(ReviewBrowserTest, SignInLeadsToTheQueueExcursionsFirst) {
  ASSERT_TRUE(browser_->Go(server_->Url("/review")));
  EXPECT_TRUE(Holds(browser_->Url(), "/sign-in")) << browser_->Url();
  SignIn(BOTH);
  EXPECT_EQ(browser_->Url(), server_->Url("/review")) << browser_->Source() << server_->Log();
  EXPECT_TRUE(Holds(browser_->Text(), "Bea Both (bea)")) << browser_->Text();
  // Missions 3 to 6 have excursions: first, oldest first; then 1 and 2.
  const std::string source = browser_->Source();
  // Each link must stand further on in the page than the one before it. The closing quote in the
  // search text keeps mission 1 from matching a link to mission 10.
  std::size_t last = 0;
  for (const int id : {3, 4, 5, 6, 1, 2}) {
    const std::size_t at = source.find("href=\"/missions/" + std::to_string(id) + "\"");
    ASSERT_NE(at, std::string::npos) << id;
    EXPECT_GT(at, last) << id;
    last = at;
  }
  EXPECT_EQ(browser_->Count("table.queue tr.excursion"), 4);
  const std::vector<BrowserCookie> cookies = browser_->Cookies();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].name, "vandesk_account");
  EXPECT_TRUE(cookies[0].httpOnly);
  EXPECT_EQ(cookies[0].sameSite, "Strict");
  EXPECT_TRUE(browser_->Resize(1100, 480)) << browser_->Error();
  EXPECT_TRUE(browser_->Screenshot(Shot("review-queue.png"))) << browser_->Error();
}

TEST_F(ReviewBrowserTest, ReviewedByOneAccountApprovedByAnother) {
  SignIn(BOTH);
  Sign(4, "reviewed", "", BOTH);
  EXPECT_TRUE(Holds(browser_->Text(), "Your signature is recorded: reviewed.")) << browser_->Text();
  EXPECT_TRUE(Holds(browser_->Text(), "awaiting approval"));
  // Having reviewed it, she is not offered the approval, and a form that asks for it anyway is
  // refused by the server.
  EXPECT_EQ(browser_->Count("input[name=meaning][value=approved]"), 0);
  EXPECT_EQ(browser_->Count("form.sign input[name=account]"), 0) << "the name is asked once";
  // One browser holds one session at a time, so the reviewer has to leave before the approver
  // signs in.
  SignOut();
  EXPECT_TRUE(Holds(browser_->Text(), "Signed out.")) << browser_->Text();

  SignIn(APPROVER);
  Sign(4, "approved", "Temperatures reviewed against the shipment's limits.", APPROVER);
  const std::string text = browser_->Text();
  EXPECT_TRUE(Holds(text, "Your signature is recorded: approved.")) << text;
  EXPECT_TRUE(Holds(text, "awaiting disposition"));
  EXPECT_TRUE(Holds(text, "Bea Both bea"));
  EXPECT_TRUE(Holds(text, "Alan Approver alan"));
  EXPECT_TRUE(Holds(text, "Temperatures reviewed against the shipment's limits."));
  EXPECT_TRUE(Holds(text, "the current state"));
  EXPECT_TRUE(Holds(text, " UTC")) << "a signature's time names its zone";
  EXPECT_EQ(review_.SignaturesOf(4).size(), 2u);
  EXPECT_TRUE(browser_->Screenshot(Shot("signed-mission.png"))) << browser_->Error();
}

TEST_F(ReviewBrowserTest, TheReviewersApprovalIsRefused) {
  SignIn(BOTH);
  Sign(2, "reviewed", "", BOTH);
  ASSERT_EQ(review_.SignaturesOf(2).size(), 1u);
  // Her own session's form token and cookie, in a form the page would not show her.
  const std::string source = browser_->Source();
  const std::size_t at = source.find("name=\"token\" value=\"");
  ASSERT_NE(at, std::string::npos);
  // The marker is 20 characters long and the token after it 64.
  const std::string token = source.substr(at + 20, 64);
  httplib::Client client("127.0.0.1", server_->Port());
  const httplib::Headers headers = {
      {"Cookie", "vandesk_account=" + browser_->Cookies().at(0).value},
      {"Origin", server_->Origin()}};
  // Origin, cookie and form token are all the session's own, so the 403 cannot come from one of
  // those checks. No account name is sent because this session has already signed once. In this
  // form encoding a plus sign stands for a space.
  const auto answer =
      client.Post("/missions/2/sign", headers,
                  "token=" + token + "&meaning=approved&password=correct+horse+battery",
                  "application/x-www-form-urlencoded");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 403);
  EXPECT_TRUE(Holds(answer->body, "Not signed:")) << answer->body;
  EXPECT_EQ(review_.SignaturesOf(2).size(), 1u);
}

TEST_F(ReviewBrowserTest, ARejectionWithoutCommentIsRefused) {
  SignIn(REVIEWER);
  // Her printed name holds markup, shown as the text it is.
  EXPECT_TRUE(Holds(browser_->Text(), "Rita <b>Reviewer</b> & Co (rita)")) << browser_->Text();
  Sign(6, "reviewed", "", REVIEWER);
  SignOut();
  SignIn(APPROVER);
  Sign(6, "approved", "", APPROVER);
  // Sign leaves the comment field untouched when given an empty one, so the form goes out with it
  // blank. The review and the approval stay the only two signatures until a comment is given.
  Sign(6, "rejected", "", APPROVER);
  const std::string text = browser_->Text();
  EXPECT_TRUE(Holds(text, "Not signed:")) << text;
  EXPECT_TRUE(Holds(text, "comment")) << text;
  EXPECT_EQ(review_.SignaturesOf(6).size(), 2u);
  Sign(6, "rejected", "Above 8 C for 15 h: product destroyed.", APPROVER);
  EXPECT_TRUE(Holds(browser_->Text(), "State: rejected")) << browser_->Text();
}

TEST_F(ReviewBrowserTest, SignOutEndsTheSession) {
  SignIn(REVIEWER);
  // Kept before signing out so that it can be sent again below: the browser's redirect alone could
  // mean just a dropped cookie, while the 303 for the old key shows the server ended the session.
  // The client does not follow redirects by default.
  const std::string key = browser_->Cookies().at(0).value;
  SignOut();
  EXPECT_TRUE(Holds(browser_->Url(), "/sign-in"));
  ASSERT_TRUE(browser_->Go(server_->Url("/review")));
  EXPECT_TRUE(Holds(browser_->Url(), "/sign-in")) << browser_->Url();
  httplib::Client client("127.0.0.1", server_->Port());
  const auto answer = client.Get("/review", {{"Cookie", "vandesk_account=" + key}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 303) << "the key of a session signed out still works";
}

TEST_F(ReviewBrowserTest, AnExpiredSessionAsksToSignInAgain) {
  SignIn(REVIEWER);
  // After a step of 14 * 60 = 840 the session must still hold; after a further 15 * 60 = 900
  // without a request in between it must be over.
  server_->Advance(14 * 60);
  ASSERT_TRUE(browser_->Go(server_->Url("/review")));
  EXPECT_EQ(browser_->Url(), server_->Url("/review"));
  server_->Advance(15 * 60);
  ASSERT_TRUE(browser_->Go(server_->Url("/missions/1")));
  EXPECT_TRUE(Holds(browser_->Url(), "/sign-in")) << browser_->Url();
  EXPECT_TRUE(Holds(browser_->Text(), "The session has ended")) << browser_->Text();
  SignIn(REVIEWER);
  // Signing in again leads to the queue, not back to the mission that was asked for.
  EXPECT_EQ(browser_->Url(), server_->Url("/review"));
}

TEST_F(ReviewBrowserTest, AFormPostedFromAnotherOriginIsRefused) {
  SignIn(APPROVER);
  // Another server on another port of this machine: the same site to the browser, which sends
  // the cookie, but another origin.
  httplib::Server other;
  const std::string target = server_->Url("/missions/1/sign");
  other.Get("/", [&target](const httplib::Request&, httplib::Response& response) {
    response.set_content("<!doctype html><form method=post action=\"" + target +
                             "\"><input name=meaning value=reviewed><input name=password "
                             "value=x><button>Win a prize</button></form>",
                         "text/html");
  });
  // Bound before the thread starts, so the port is known when the browser is sent there.
  const int port = other.bind_to_any_port("127.0.0.1");
  std::thread serving([&other] { other.listen_after_bind(); });
  ASSERT_TRUE(browser_->Go("http://127.0.0.1:" + std::to_string(port) + "/"));
  ASSERT_TRUE(browser_->Submit("button")) << browser_->Error();
  // The form also lacks a token and has a wrong password, so the test looks for the message about
  // the origin and not just for any refusal.
  EXPECT_TRUE(Holds(browser_->Text(), "not sent from this desk's own pages")) << browser_->Text();
  // listen_after_bind blocks until stop is called, so stop has to come before join. The join also
  // ends the handler's use of target before target is destroyed.
  other.stop();
  serving.join();
  EXPECT_TRUE(review_.SignaturesOf(1).empty());
}

TEST_F(ReviewBrowserTest, OverTheServersOwnTlsTheCookieIsSecure) {
  testsupport::Child openssl;
  openssl.argv = {OPENSSL_PROGRAM, "req",
                  "-x509",         "-newkey",
                  "rsa:2048",      "-nodes",
                  "-days",         "1",
                  "-subj",         "/CN=127.0.0.1",
                  "-addext",       "subjectAltName=IP:127.0.0.1",
                  "-keyout",       dir_.Join("key.pem"),
                  "-out",          dir_.Join("cert.pem")};
  ASSERT_EQ(testsupport::RunChild(openssl).exitCode, 0);
  ReviewDeskOptions options;
  options.secure = true;
  DeskServer tls(web_, review_, options, "", "127.0.0.1:0", dir_.Join("cert.pem"),
                 dir_.Join("key.pem"));
  ASSERT_TRUE(tls.Ok()) << tls.Log();
  // SignIn works on the fixture's server_, so this second server's form is filled in step by step.
  const std::string base = "https://127.0.0.1:" + std::to_string(tls.Port());
  ASSERT_TRUE(browser_->Go(base + "/sign-in")) << browser_->Error();
  ASSERT_TRUE(browser_->Type("input[name=account]", APPROVER));
  ASSERT_TRUE(browser_->Type("input[name=password]", PASSWORD));
  ASSERT_TRUE(browser_->Submit("form.sign-in button")) << browser_->Error();
  EXPECT_EQ(browser_->Url(), base + "/review") << browser_->Text();
  const std::vector<BrowserCookie> cookies = browser_->Cookies();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_TRUE(cookies[0].secure);
  EXPECT_TRUE(cookies[0].httpOnly);
}

TEST_F(ReviewBrowserTest, FiveWrongPasswordsLockTheAccount) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    SignIn(APPROVER, "not the password at all");
    EXPECT_TRUE(Holds(browser_->Text(), "The account name or the password is wrong")) << attempt;
  }
  // The right password during the lock is refused and written to the trail as a sixth failure,
  // while failedInARow stays at 5.
  SignIn(APPROVER);
  EXPECT_TRUE(Holds(browser_->Url(), "/sign-in")) << "a locked account signed in";
  const Account locked = review_.AccountNamed(APPROVER);
  EXPECT_EQ(locked.failedInARow, 5);
  EXPECT_GT(locked.lockedUntil, review_.now.load());
  int failures = 0;
  for (const TrailRow& row : review_.Trail())
    failures += row.event == "sign-in failed" && row.account == APPROVER;
  EXPECT_EQ(failures, 6);
  // The lock is over at lockedUntil itself, not only after it.
  review_.now = locked.lockedUntil;
  SignIn(APPROVER);
  EXPECT_EQ(browser_->Url(), server_->Url("/review")) << browser_->Text();
}

}  // namespace
