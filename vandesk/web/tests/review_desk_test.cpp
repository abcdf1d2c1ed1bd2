// The review desk over HTTP, request by request: what a secret may appear in, a cookie from an
// earlier run, escaping, limits, the cost of an unknown name, the methods and origins that may
// change anything, and the read-only token beside the accounts.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "vandesk/web/tests/desk_server.h"
#include "vandesk/web/tests/review_fixture.h"

namespace {

// Requests are sent one by one with a plain HTTP client, and the answers are checked against what
// review_ has stored. DeskClient stands in for a browser: after each answer Keep takes over the
// cookie and the form token it finds, and the next Get or Post sends them, so SignIn has to
// succeed before SignMission can. Tests that need a wrong or missing header use httplib::Client
// directly, because DeskClient's Post adds the right Origin by default. Start replaces the server
// but leaves the archives as they are.
constexpr const char* TOKEN = "read-only-token-0123456789";

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The value of name="token" in a page's first form.
std::string FormToken(const std::string& html) {
  const std::string marker = "name=\"token\" value=\"";
  const std::size_t at = html.find(marker);
  // An empty string means that the page has no such form; the token itself is 64 characters.
  return at == std::string::npos ? "" : html.substr(at + marker.size(), 64);
}

std::string CookieKey(const httplib::Result& answer) {
  const std::string set = answer->get_header_value("Set-Cookie");
  // Takes what lies between the first equals sign and the first semicolon: from
  // "vandesk_account=abc; Path=/" it returns "abc". Keep calls it only when the header is there.
  const std::size_t begin = set.find('=') + 1;
  return set.substr(begin, set.find(';') - begin);
}

// One browser's worth of a desk: its cookie and its forms' token, every answer kept.
class DeskClient {
 public:
  explicit DeskClient(DeskServer& server) : server_(server), client_("127.0.0.1", server.Port()) {}

  httplib::Result Get(const std::string& path) {
    auto answer = client_.Get(path, Headers());
    Keep(answer);
    return answer;
  }

  // The desk refuses a post that names neither its Origin nor a Referer of its own, so the
  // server's origin is added here.
  httplib::Result Post(const std::string& path, const httplib::Params& fields,
                       bool fromOwnOrigin = true) {
    httplib::Headers headers = Headers();
    if (fromOwnOrigin) headers.emplace("Origin", server_.Origin());
    auto answer = client_.Post(path, headers, fields);
    Keep(answer);
    return answer;
  }

  // True when the account is signed in after it.
  bool SignIn(const std::string& name, const std::string& password = PASSWORD) {
    // Fetched for its form token, which Keep stores and the post below has to send back.
    Get("/sign-in");
    auto answer = Post("/sign-in", {{"token", token}, {"account", name}, {"password", password}});
    // The client does not follow redirects, so success shows as the 303 to /review. On a refusal
    // nothing more is requested, which leaves the refusing page last in seen for the tests to
    // read.
    if (!answer || answer->status != 303 || answer->get_header_value("Location") != "/review") {
      return false;
    }
    // Assigned even when empty, unlike in Keep, so a queue page without a form token counts as not
    // signed in.
    token = FormToken(Get("/review")->body);
    return !token.empty();
  }

  // Returns the answer unjudged: 303 when the signature was recorded, 400 or 403 when it was
  // refused. The name is sent whether or not the page asks for it.
  httplib::Result SignMission(int id, const std::string& meaning, const std::string& comment,
                              const std::string& name) {
    return Post("/missions/" + std::to_string(id) + "/sign", {{"token", token},
                                                              {"meaning", meaning},
                                                              {"comment", comment},
                                                              {"account", name},
                                                              {"password", PASSWORD}});
  }

  // No cookie is sent while this is empty. A test may set it by hand to present another session's
  // key.
  std::string key;
  std::string token;
  std::vector<std::string> seen;  // every answer: its headers and its body

 private:
  httplib::Headers Headers() const {
    httplib::Headers headers;
    if (!key.empty()) headers.emplace("Cookie", std::string("vandesk_account=") + key);
    return headers;
  }

  // Runs after each request. A request that got no answer changes nothing, and a page without a
  // form token leaves the last one in place, so a client can go on posting after an error page. A
  // cookie set to an empty value empties key, and Headers then sends none.
  void Keep(const httplib::Result& answer) {
    if (!answer) return;
    std::string all;
    for (const auto& [name, value] : answer->headers)
      all += name + ": " + value + "\n";
    seen.push_back(all + "\n" + answer->body);
    if (answer->has_header("Set-Cookie")) key = CookieKey(answer);
    const std::string found = FormToken(answer->body);
    if (!found.empty()) token = found;
  }

  // Post asks it for its origin, so a client made before Start must not post after it.
  DeskServer& server_;
  httplib::Client client_;
};

class ReviewDeskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FillReviewArchive(web_, review_));
    Start();
  }

  void Start(const std::string& token = "") {
    // The old server is gone before the new one is made, so two never work on the same archive at
    // once. A new server has another port and needs a new client.
    server_.reset();
    ReviewDeskOptions options;
    options.wallClock = [this] { return review_.now.load(); };
    server_ = std::make_unique<DeskServer>(web_, review_, options, token);
    ASSERT_TRUE(server_->Ok());
  }

  MemorySource web_{"returns"};
  MemoryReview review_;
  // Declared last and so destroyed first, while the archives and the clock it reads still exist.
  std::unique_ptr<DeskServer> server_;
};

TEST_F(ReviewDeskTest, SecretsAppearOnlyWhereTheyAreHandedOut) {
  DeskClient rita(*server_);
  ASSERT_TRUE(rita.SignIn(REVIEWER));
  auto signedAnswer = rita.SignMission(1, "reviewed", "", REVIEWER);
  ASSERT_EQ(signedAnswer->status, 303);
  const std::string location = signedAnswer->get_header_value("Location");
  // The redirect after signing is followed by hand, to have the page with the confirmation among
  // the answers searched below.
  rita.Get(location);
  EXPECT_EQ(rita.Get("/missions/999")->status, 404);
  rita.Get("/audit?account=" + std::string(REVIEWER));
  rita.SignMission(2, "reviewed", "", REVIEWER);  // refused: the form's fields, wrong name
  rita.Post("/sign-in", {{"token", "forged"}, {"account", REVIEWER}, {"password", PASSWORD}});
  DeskClient alan(*server_);
  ASSERT_TRUE(alan.SignIn(APPROVER));
  // Were the two sessions' secrets equal, looking for Alan's in Rita's answers would prove
  // nothing.
  ASSERT_NE(alan.token, rita.token);
  ASSERT_NE(alan.key, rita.key);

  // Rita's answers are the ones searched. Her key and token are the values she held last.
  for (const std::string& answer : rita.seen) {
    EXPECT_FALSE(Holds(answer, PASSWORD)) << answer;
    EXPECT_FALSE(Holds(answer, alan.key) || Holds(answer, alan.token)) << answer;
    // The key only in the answer that sets it; the token only in the session's own forms.
    if (Holds(answer, rita.key)) {
      EXPECT_TRUE(Holds(answer, "Set-Cookie: vandesk_account="));
    }
    if (Holds(answer, rita.token)) {
      EXPECT_TRUE(Holds(answer, "name=\"token\"")) << answer;
    }
    if (Holds(answer, "<h1>Not found</h1>")) {
      EXPECT_FALSE(Holds(answer, rita.token)) << answer;
    }
    // Keep writes each header on a line of its own, so the address ends at the next newline.
    // Redirects must carry neither secret nor any password field.
    for (const char* header : {"Location: ", "Content-Location: "}) {
      const std::size_t at = answer.find(header);
      if (at == std::string::npos) continue;
      const std::string url = answer.substr(at, answer.find('\n', at) - at);
      EXPECT_FALSE(Holds(url, rita.key) || Holds(url, rita.token) || Holds(url, "password")) << url;
    }
  }
  const std::string log = server_->Log();
  for (const std::string& secret : {std::string(PASSWORD), rita.key, rita.token, alan.key}) {
    EXPECT_FALSE(Holds(log, secret)) << log;
  }
  for (const TrailRow& row : review_.Trail()) {
    EXPECT_FALSE(Holds(row.newValue + row.oldValue + row.reason, PASSWORD));
  }
}

TEST_F(ReviewDeskTest, ACookieFromOneServerRunIsRefusedByTheNext) {
  DeskClient rita(*server_);
  ASSERT_TRUE(rita.SignIn(REVIEWER));
  EXPECT_EQ(rita.Get("/review")->status, 200);
  const std::string key = rita.key;
  Start();
  DeskClient again(*server_);
  // web_ and review_ live on across Start; only the server is new, and it does not know the key.
  // The answer is a redirect with ended=1, not an error page.
  again.key = key;
  auto answer = again.Get("/review");
  EXPECT_EQ(answer->status, 303);
  EXPECT_EQ(answer->get_header_value("Location"), "/sign-in?ended=1");
}

TEST_F(ReviewDeskTest, ValuesFromPeopleAreEscapedOnEveryPage) {
  // Holds the characters that matter in HTML text and attributes: both angle brackets, the
  // ampersand and the double quote. The reviewer's printed name and mission 3's shipment bring
  // markup of their own.
  const std::string comment = "<img src=x onerror=alert(1)> & \"quoted\"";
  DeskClient rita(*server_);
  ASSERT_TRUE(rita.SignIn(REVIEWER));
  ASSERT_EQ(rita.SignMission(3, "reviewed", comment, REVIEWER)->status, 303);
  for (const char* path : {"/review", "/missions/3", "/audit", "/audit?record=3"}) {
    const std::string body = rita.Get(path)->body;
    EXPECT_FALSE(Holds(body, "<img src=x")) << path;
    EXPECT_FALSE(Holds(body, "<b>Reviewer</b>")) << path;
    EXPECT_FALSE(Holds(body, "<script>alert(3)")) << path;
    // The escaped name has to be present as well, since a page that left it out would pass the
    // three checks above.
    EXPECT_TRUE(Holds(body, "Rita &lt;b&gt;Reviewer&lt;/b&gt; &amp; Co")) << path;
  }
  const std::string mission = rita.Get("/missions/3")->body;
  EXPECT_TRUE(Holds(mission, "&lt;img src=x onerror=alert(1)&gt; &amp; &quot;quoted&quot;"));
  EXPECT_TRUE(Holds(mission, "SHP-1 &lt;script&gt;alert(3)&lt;/script&gt;"));
}

TEST_F(ReviewDeskTest, ValuesPastTheLimitsAreRefusedWithAMessage) {
  DeskClient rita(*server_);
  ASSERT_TRUE(rita.SignIn(REVIEWER));
  // 4097 characters are one too many; the same signing with 4096 is accepted at the end, so the
  // limit itself is allowed and the refusals before it did not spoil the session.
  auto answer = rita.SignMission(1, "reviewed", std::string(4097, 'x'), REVIEWER);
  EXPECT_EQ(answer->status, 400);
  EXPECT_TRUE(Holds(answer->body, "Not signed: ")) << answer->body;
  EXPECT_TRUE(Holds(answer->body, "comment")) << answer->body;
  // A control character inside a comment. The literal is split because a hex escape takes in every
  // hex digit that follows: written together, \x01b would be the single character 0x1b.
  answer = rita.SignMission(1, "reviewed",
                            "a\x01"
                            "b",
                            REVIEWER);
  EXPECT_EQ(answer->status, 400);
  answer = rita.SignMission(1, "signed-off", "", REVIEWER);
  EXPECT_EQ(answer->status, 400);
  EXPECT_TRUE(review_.SignaturesOf(1).empty());
  EXPECT_EQ(rita.SignMission(1, "reviewed", std::string(4096, 'x'), REVIEWER)->status, 303);

  DeskClient stranger(*server_);
  // A name of 33 letters gets the same words as a wrong password, not a hint about its length.
  EXPECT_FALSE(stranger.SignIn(std::string(33, 'a')));
  EXPECT_TRUE(Holds(stranger.seen.back(), "The account name or the password is wrong"));
}

TEST_F(ReviewDeskTest, AnUnknownAccountIsAnsweredNoFasterThanAKnownOne) {
  const auto timed = [this](const std::string& name) {
    DeskClient client(*server_);
    // Loads the form before the clock starts, so only the sign-in post is timed.
    client.Get("/sign-in");
    const auto begin = std::chrono::steady_clock::now();
    auto answer = client.Post(
        "/sign-in", {{"token", client.token}, {"account", name}, {"password", "a wrong password"}});
    const auto spent = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(answer->status, 403);
    return std::chrono::duration<double>(spent).count();
  };
  std::vector<double> known;
  std::vector<double> unknown;
  // Three rounds give the known account three wrong tries, fewer than the five that lock it. The
  // second unknown name is not even well formed and must take as long.
  for (int round = 0; round < 3; ++round) {
    known.push_back(timed(APPROVER));
    unknown.push_back(timed("nobody-here"));
    unknown.push_back(timed("Not A Name!"));
  }
  std::sort(known.begin(), known.end());
  std::sort(unknown.begin(), unknown.end());
  // Both do one Argon2id check of the same cost; the quickest unknown is still most of the
  // known's median, where skipping the hash would make it a hundredth of it.
  EXPECT_GT(unknown.front(), 0.5 * known[1]) << unknown.front() << " vs " << known[1];
}

TEST_F(ReviewDeskTest, OnlyAPostFromTheDesksOwnPagesChangesAnything) {
  DeskClient bea(*server_);
  ASSERT_TRUE(bea.SignIn(BOTH));
  // Taken after signing in, so that writes made by the sign-in do not count.
  const int32_t writes = review_.Writes();
  for (const char* path : {"/review", "/missions/1", "/audit", "/missions/1/certificate.pdf",
                           "/missions", "/sign-in", "/missions/1/sign", "/sign-out"}) {
    bea.Get(path);
  }
  EXPECT_EQ(review_.Writes(), writes) << "a GET wrote to the archive";
  EXPECT_EQ(bea.Get("/sign-out")->status, 405);
  EXPECT_EQ(bea.Get("/missions/1/sign")->status, 405);
  EXPECT_EQ(bea.Post("/review", {{"token", bea.token}})->status, 405);

  // All the fields are right, so in the cases below only the headers can be the reason for a
  // refusal. The last post sends the same fields with a good Referer and is accepted, which
  // confirms it.
  const httplib::Params fields = {
      {"token", bea.token}, {"meaning", "reviewed"}, {"account", BOTH}, {"password", PASSWORD}};
  httplib::Client raw("127.0.0.1", server_->Port());
  const std::string cookie = "vandesk_account=" + bea.key;
  struct Case {
    httplib::Headers headers;
    int status;
  };
  const std::string own = server_->Origin();
  const Case cases[] = {
      {{{"Cookie", cookie}}, 403},                                    // neither Origin nor Referer
      {{{"Cookie", cookie}, {"Origin", "http://127.0.0.1:1"}}, 403},  // another port
      {{{"Cookie", cookie}, {"Origin", "null"}}, 403},                // a sandboxed frame
      {{{"Cookie", cookie}, {"Referer", "http://evil.example/x"}}, 403},
  };
  for (const Case& each : cases) {
    auto answer = raw.Post("/missions/1/sign", each.headers, fields);
    EXPECT_EQ(answer->status, each.status);
  }
  auto wrongToken = raw.Post("/missions/1/sign", {{"Cookie", cookie}, {"Origin", own}},
                             httplib::Params{{"token", std::string(64, '0')},
                                             {"meaning", "reviewed"},
                                             {"account", BOTH},
                                             {"password", PASSWORD}});
  EXPECT_EQ(wrongToken->status, 403);
  EXPECT_TRUE(review_.SignaturesOf(1).empty());
  // The same form from the desk's own page (a Referer on it, as a browser sends with no Origin).
  auto fromPage =
      raw.Post("/missions/1/sign", {{"Cookie", cookie}, {"Referer", own + "/missions/1"}}, fields);
  EXPECT_EQ(fromPage->status, 303);
  EXPECT_EQ(review_.SignaturesOf(1).size(), 1u);
}

TEST_F(ReviewDeskTest, TheReadOnlyTokenReadsEveryPageAndSignsNothing) {
  Start(TOKEN);
  // Made after Start, because the server with the token has its own port.
  httplib::Client client("127.0.0.1", server_->Port());
  const httplib::Headers bearer = {{"Authorization", std::string("Bearer ") + TOKEN}};
  for (const char* path : {"/review", "/missions/2", "/audit"}) {
    auto answer = client.Get(path, bearer);
    EXPECT_EQ(answer->status, 200) << path;
    // A page read with the token has no form token, so it offers nothing to sign with.
    EXPECT_FALSE(Holds(answer->body, "name=\"token\"")) << path;
  }
  EXPECT_EQ(client.Get("/review")->status, 303) << "neither token nor session";
  httplib::Headers posting = bearer;
  // With the origin in order and a password given, the refusal is not one for a foreign page.
  posting.emplace("Origin", server_->Origin());
  auto answer = client.Post("/missions/2/sign", posting,
                            httplib::Params{{"meaning", "reviewed"}, {"password", PASSWORD}});
  EXPECT_EQ(answer->status, 403);
  EXPECT_TRUE(review_.SignaturesOf(2).empty());
}

TEST_F(ReviewDeskTest, TheFirstSigningOfASessionAsksTheNameAgain) {
  DeskClient bea(*server_);
  ASSERT_TRUE(bea.SignIn(BOTH));
  EXPECT_TRUE(Holds(bea.Get("/missions/1")->body, "name=\"account\""));
  // The session is BOTH's, so another account's name is refused. The failed try does not use up
  // the question: the name is still needed on the next one, and only a recorded signature ends it.
  auto answer = bea.SignMission(1, "reviewed", "", REVIEWER);
  EXPECT_EQ(answer->status, 403);
  EXPECT_TRUE(Holds(answer->body, "asks the account name again")) << answer->body;
  ASSERT_EQ(bea.SignMission(1, "reviewed", "", BOTH)->status, 303);
  EXPECT_FALSE(Holds(bea.Get("/missions/2")->body, "name=\"account\""));
  ASSERT_EQ(bea.SignMission(2, "reviewed", "", "")->status, 303);
  EXPECT_EQ(review_.SignaturesOf(2).size(), 1u);
}

TEST_F(ReviewDeskTest, ADisabledAccountOrAPasswordToChangeSignsNotIn) {
  std::string error;
  Account disabled = review_.AccountNamed(APPROVER);
  disabled.enabled = false;
  // RecordSignIn serves here to put the changed account into the archive. The passwords stay
  // right, so the flags alone decide.
  review_.RecordSignIn(APPROVER, true, disabled, error);
  Account toChange = review_.AccountNamed(REVIEWER);
  toChange.mustChangePassword = true;
  review_.RecordSignIn(REVIEWER, true, toChange, error);

  DeskClient alan(*server_);
  EXPECT_FALSE(alan.SignIn(APPROVER));
  // A disabled account is not told apart from a wrong password, while a password that must be
  // changed is named, along with the command to change it.
  EXPECT_TRUE(Holds(alan.seen.back(), "The account name or the password is wrong")) << "same words";
  DeskClient rita(*server_);
  EXPECT_FALSE(rita.SignIn(REVIEWER));
  EXPECT_TRUE(Holds(rita.seen.back(), "must be changed before its first use"));
  EXPECT_TRUE(Holds(rita.seen.back(), "vandesk user password"));
  EXPECT_EQ(rita.Get("/review")->status, 303) << "signed in with a password to change";
}

TEST_F(ReviewDeskTest, TheAuditPageFiltersAndPagesTheWholeTrail) {
  std::string error;
  // Odd n gives 30 failures for APPROVER, even n gives 30 without an account name.
  for (int n = 0; n < 60; ++n)
    review_.RecordSignIn(n % 2 ? APPROVER : "", false, Account{}, error);
  DeskClient rita(*server_);
  ASSERT_TRUE(rita.SignIn(REVIEWER));
  const std::size_t total = review_.Trail().size();  // 10 before, 60 failures, one sign-in
  // Counts rows that open with a data cell, so a heading row built of th cells is left out.
  const auto rowsOf = [](const std::string& body) {
    std::size_t count = 0;
    for (std::size_t at = body.find("<tr><td>"); at != std::string::npos;
         at = body.find("<tr><td>", at + 1)) {
      ++count;
    }
    return count;
  };
  const std::string first = rita.Get("/audit")->body;
  EXPECT_EQ(rowsOf(first), 50u);
  ASSERT_TRUE(Holds(first, "href=\"/audit?after=50\"")) << first;
  const std::string second = rita.Get("/audit?after=50")->body;
  // 10 + 60 + 1 = 71 rows in all, so 21 remain after the first page of 50.
  EXPECT_EQ(rowsOf(second), total - 50);
  EXPECT_FALSE(Holds(second, "Later rows"));
  EXPECT_TRUE(Holds(second, "From the first row"));

  const std::string alan = rita.Get("/audit?account=alan&event=sign-in+failed")->body;
  EXPECT_EQ(rowsOf(alan), 30u);
  // The 60 failures are rows 11 to 70 of the trail, and those after row 50 are 20. So after is a
  // place in the whole trail, not among the filtered rows, which would leave 10. A space may come
  // as %20 or as a plus sign.
  EXPECT_EQ(rowsOf(rita.Get("/audit?event=sign-in%20failed&after=50")->body), 20u);
  EXPECT_EQ(rowsOf(rita.Get("/audit?since=2026-01-02")->body), 0u);
  EXPECT_EQ(rowsOf(rita.Get("/audit?until=2026-01-01&record=3")->body), 1u);
  // A filter that cannot be read is answered 400, not ignored, so nobody takes an unfiltered list
  // for a filtered one.
  for (const char* bad : {"/audit?since=yesterday", "/audit?account=No+Such+Name", "/audit?after=x",
                          "/audit?event=%01"}) {
    EXPECT_EQ(rita.Get(bad)->status, 400) << bad;
  }
}

}  // namespace
