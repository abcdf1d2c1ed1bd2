// The sessions of one server run, the cookie that names them, and the origin a changing request
// must come from.
#include <gtest/gtest.h>

#include <set>

#include "vandesk/web/request_origin.h"
#include "vandesk/web/session_cookie.h"
#include "vandesk/web/session_store.h"

namespace {

// A store on a clock the test moves.
struct ClockedStore {
  explicit ClockedStore(SessionLimits limits = SessionLimits{})
      : store(limits, [this] { return now; }) {}
  int64_t now = 1000;
  SessionStore store;
};

TEST(SessionStore, SignInRotatesTheKeyAndDrawsANewToken) {
  ClockedStore clocked;
  std::string formKey;
  WebSession form;
  ASSERT_TRUE(clocked.store.Begin("", "", formKey, form));
  EXPECT_EQ(formKey.size(), 2 * SESSION_KEY_BYTES);
  EXPECT_TRUE(form.account.empty());

  std::string key;
  WebSession session;
  ASSERT_TRUE(clocked.store.Begin("alice", formKey, key, session));
  EXPECT_NE(key, formKey);
  EXPECT_NE(session.formToken, form.formToken);
  WebSession seen;
  EXPECT_FALSE(clocked.store.Touch(formKey, seen)) << "the key from before sign-in still works";
  ASSERT_TRUE(clocked.store.Touch(key, seen));
  EXPECT_EQ(seen.account, "alice");
  EXPECT_FALSE(seen.hasSigned);
  EXPECT_TRUE(clocked.store.MarkSigned(key));
  ASSERT_TRUE(clocked.store.Touch(key, seen));
  EXPECT_TRUE(seen.hasSigned);

  clocked.store.End(key);
  EXPECT_FALSE(clocked.store.Touch(key, seen));
  EXPECT_FALSE(clocked.store.Touch("", seen));
  EXPECT_EQ(clocked.store.Count(), 0u);
}

TEST(SessionStore, KeysAreNeverRepeatedAndNameNothingOnAnotherStore) {
  ClockedStore first;
  ClockedStore second;
  std::set<std::string> keys;
  for (int n = 0; n < 200; ++n) {
    std::string key;
    WebSession session;
    ASSERT_TRUE(first.store.Begin("alice", "", key, session));
    EXPECT_TRUE(keys.insert(key).second);
    EXPECT_TRUE(keys.insert(session.formToken).second);
    WebSession seen;
    EXPECT_FALSE(second.store.Touch(key, seen));  // the next server run knows none of them
  }
}

TEST(SessionStore, IdleAndAgeLimitsEndASession) {
  ClockedStore clocked(SessionLimits{60, 300, SESSIONS_MAX});
  std::string key;
  WebSession session;
  WebSession seen;
  ASSERT_TRUE(clocked.store.Begin("alice", "", key, session));
  clocked.now += 59;
  EXPECT_TRUE(clocked.store.Touch(key, seen));  // each use starts the idle time again
  clocked.now += 59;
  EXPECT_TRUE(clocked.store.Touch(key, seen));
  clocked.now += 60;
  EXPECT_FALSE(clocked.store.Touch(key, seen)) << "idle for the whole idle limit";

  ASSERT_TRUE(clocked.store.Begin("alice", "", key, session));
  for (int step = 0; step < 5; ++step) {
    clocked.now += 59;
    EXPECT_TRUE(clocked.store.Touch(key, seen)) << step;
  }
  clocked.now += 5;
  EXPECT_FALSE(clocked.store.Touch(key, seen)) << "older than the maximum age, though in use";
}

TEST(SessionStore, AFullStoreDropsTheSessionIdleLongest) {
  ClockedStore clocked(SessionLimits{600, 3600, 3});
  std::string keys[4];
  WebSession session;
  for (std::string& key : keys) {
    ASSERT_TRUE(clocked.store.Begin("", "", key, session));
    ++clocked.now;
  }
  EXPECT_EQ(clocked.store.Count(), 3u);
  WebSession seen;
  EXPECT_FALSE(clocked.store.Touch(keys[0], seen));
  EXPECT_TRUE(clocked.store.Touch(keys[3], seen));
}

TEST(AccountCookie, CarriesTheKeyToThisServerOnly) {
  EXPECT_EQ(AccountCookie("abc", false), "vandesk_account=abc; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(AccountCookie("abc", true),
            "vandesk_account=abc; Path=/; HttpOnly; SameSite=Strict; Secure");
  EXPECT_EQ(ClearedAccountCookie(true),
            "vandesk_account=; Path=/; HttpOnly; SameSite=Strict; Secure; Max-Age=0");
}

TEST(RequestOrigin, OnlyTheServersOwnOriginMayChangeAnything) {
  OwnOrigin own{"http", "127.0.0.1:8080"};
  struct Case {
    const char* origin;  // nullptr: no Origin header
    const char* referer;
    bool admitted;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "", true},
      {"HTTP://127.0.0.1:8080", "", true},
      {"http://127.0.0.1:8081", "http://127.0.0.1:8080/review", false},  // Origin decides
      {"https://127.0.0.1:8080", "", false},
      {"http://127.0.0.1:8080.evil.example", "", false},
      {"null", "", false},
      {"", "", false},
      {nullptr, "http://127.0.0.1:8080/missions/4", true},
      {nullptr, "http://127.0.0.1:8080", false},
      {nullptr, "http://127.0.0.1:80801/missions/4", false},
      {nullptr, "http://127.0.0.1:8080@evil.example/", false},
      {nullptr, "", false},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(
        FromOwnOrigin(own, each.origin ? each.origin : "", each.origin != nullptr, each.referer),
        each.admitted)
        << (each.origin ? each.origin : "(none)") << " " << each.referer;
  }
}

TEST(RequestOrigin, AProxysPublicOriginIsReadWhole) {
  OwnOrigin origin;
  std::string why;
  ASSERT_TRUE(ParseOrigin("https://Desk.Example.org/", origin, why)) << why;
  EXPECT_EQ(origin.Text(), "https://desk.example.org");
  ASSERT_TRUE(ParseOrigin("http://[::1]:8443", origin, why)) << why;
  EXPECT_EQ(origin.Text(), "http://[::1]:8443");
  for (const char* refused : {"desk.example.org", "https://", "https://desk.example.org/review",
                              "ftp://desk.example.org", "https://user@desk.example.org"}) {
    EXPECT_FALSE(ParseOrigin(refused, origin, why)) << refused;
  }
}

}  // namespace
