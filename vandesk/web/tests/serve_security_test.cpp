// How serve reaches its browsers: the plan made at start from the options and the accounts,
// the server's own TLS with a certificate the test makes with openssl, and a proxy's public
// origin, which every Host and Origin must name.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "vandesk/web/serve_archive.h"
#include "vandesk/web/serve_plan.h"
#include "vandesk/web/tests/desk_server.h"
#include "vandesk/web/tests/review_fixture.h"

namespace {

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ServePlan, PlainHttpBeyondLoopbackIsRefusedWithAccounts) {
  struct Case {
    ServeSecurity given;
    bool accounts;
    const char* refusal;  // nullptr: planned
  };
  const Case cases[] = {
      {{"127.0.0.1:8080", "", "", "", "", ""}, true, nullptr},
      {{"0.0.0.0:8080", "", "", "", "", ""}, true, "accounts sign in over TLS only"},
      {{"0.0.0.0:8080", "token", "", "", "", ""}, true, "accounts sign in over TLS only"},
      {{"0.0.0.0:8443", "", "c.pem", "k.pem", "", ""}, true, nullptr},
      {{"0.0.0.0:8443", "", "c.pem", "", "", ""}, true, "both --tls-cert FILE and --tls-key"},
      {{"127.0.0.1:8080", "", "", "", "https://desk.example.org", ""}, true, nullptr},
      {{"0.0.0.0:8080", "", "", "", "https://desk.example.org", ""}, true, "on loopback only"},
      {{"127.0.0.1:8080", "", "", "", "http://desk.example.org", ""}, true, "https:// origin"},
      {{"127.0.0.1:8080", "", "", "", "desk.example.org", ""}, true, "--behind-proxy"},
      {{"127.0.0.1:8080", "", "c", "k", "https://desk.example.org", ""}, true, "either"},
      {{"127.0.0.1:8080", "", "", "", "", "30"}, true, nullptr},
      {{"127.0.0.1:8080", "", "", "", "", "0"}, true, "1 to 720"},
      {{"127.0.0.1:8080", "", "", "", "", "721"}, true, "1 to 720"},
      {{"127.0.0.1:8080", "", "", "", "", "5m"}, true, "1 to 720"},
      {{"127.0.0.1:8080", "", "", "", "", "30"}, false, "has none"},
      {{"0.0.0.0:8080", "", "", "", "", ""}, false, "--token-file"},
      {{"0.0.0.0:8080", "token", "", "", "", ""}, false, nullptr},
  };
  for (const Case& each : cases) {
    ServePlan plan;
    std::string why;
    const bool planned = PlanServe(each.given, each.accounts, plan, why);
    EXPECT_EQ(planned, each.refusal == nullptr) << each.given.listen << " " << why;
    if (each.refusal != nullptr) {
      EXPECT_TRUE(Holds(why, each.refusal)) << why;
    }
  }
  ServePlan plan;
  std::string why;
  ASSERT_TRUE(
      PlanServe({"127.0.0.1:0", "", "", "", "https://desk.example.org", "30"}, true, plan, why));
  EXPECT_TRUE(plan.desk.behindProxy && plan.desk.secure);
  EXPECT_EQ(plan.desk.sessions.idleSeconds, 30 * 60);
  EXPECT_EQ(plan.publicBase, "https://desk.example.org");
}

class ServeSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    ASSERT_TRUE(FillReviewArchive(web_, review_));
  }

  // A self-signed certificate for 127.0.0.1 and its key, made by openssl for this test.
  void MakeCertificate() {
    testsupport::Child child;
    child.argv = {OPENSSL_PROGRAM, "req",
                  "-x509",         "-newkey",
                  "rsa:2048",      "-nodes",
                  "-days",         "1",
                  "-subj",         "/CN=127.0.0.1",
                  "-addext",       "subjectAltName=IP:127.0.0.1",
                  "-keyout",       dir_.Join("key.pem"),
                  "-out",          dir_.Join("cert.pem")};
    const testsupport::Outcome outcome = testsupport::RunChild(child);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  }

  testsupport::TempDir dir_{"servesecurity"};
  MemorySource web_{"returns"};
  MemoryReview review_;
};

TEST_F(ServeSecurityTest, TheServersOwnTlsCarriesTheDeskWithSecureCookies) {
  MakeCertificate();
  ReviewDeskOptions secure;
  secure.secure = true;
  DeskServer server(web_, review_, secure, "", "127.0.0.1:0", dir_.Join("cert.pem"),
                    dir_.Join("key.pem"));
  ASSERT_TRUE(server.Ok()) << server.Log();
  httplib::SSLClient client("127.0.0.1", server.Port());
  client.set_ca_cert_path(dir_.Join("cert.pem").c_str());
  client.enable_server_certificate_verification(true);
  auto form = client.Get("/sign-in");
  ASSERT_TRUE(form) << httplib::to_string(form.error());
  EXPECT_EQ(form->status, 200);
  const std::string cookie = form->get_header_value("Set-Cookie");
  EXPECT_TRUE(Holds(cookie, "; Secure")) << cookie;
  // The origin a browser names is the https one.
  const std::string key = cookie.substr(16, cookie.find(';') - 16);
  const std::string marker = "name=\"token\" value=\"";
  const std::string token = form->body.substr(form->body.find(marker) + marker.size(), 64);
  const httplib::Params fields = {{"token", token}, {"account", REVIEWER}, {"password", PASSWORD}};
  auto plainOrigin = client.Post(
      "/sign-in", {{"Cookie", "vandesk_account=" + key}, {"Origin", server.Origin()}}, fields);
  ASSERT_TRUE(plainOrigin) << httplib::to_string(plainOrigin.error());
  EXPECT_EQ(plainOrigin->status, 403);
  const std::string own = "https://127.0.0.1:" + std::to_string(server.Port());
  auto signedIn =
      client.Post("/sign-in", {{"Cookie", "vandesk_account=" + key}, {"Origin", own}}, fields);
  ASSERT_TRUE(signedIn) << httplib::to_string(signedIn.error());
  EXPECT_EQ(signedIn->status, 303);
  EXPECT_TRUE(Holds(signedIn->get_header_value("Set-Cookie"), "; Secure"));

  // Plain HTTP to the TLS port gets no page.
  httplib::Client plain("127.0.0.1", server.Port());
  plain.set_read_timeout(std::chrono::seconds(5));
  auto answer = plain.Get("/sign-in");
  EXPECT_TRUE(!answer || answer->status != 200);
}

// A sign-in from a foreign origin is refused before its form is read, and the server closes;
// the front must still carry the refusal back when the form's bytes can no longer be passed on.
TEST_F(ServeSecurityTest, OverTlsARefusalGivenBeforeTheFormIsReadArrives) {
  MakeCertificate();
  ReviewDeskOptions secure;
  secure.secure = true;
  DeskServer server(web_, review_, secure, "", "127.0.0.1:0", dir_.Join("cert.pem"),
                    dir_.Join("key.pem"));
  ASSERT_TRUE(server.Ok()) << server.Log();
  httplib::SSLClient client("127.0.0.1", server.Port());
  client.enable_server_certificate_verification(false);
  const httplib::Params fields = {
      {"token", std::string(64, 'a')}, {"account", REVIEWER}, {"password", std::string(4000, 'p')}};
  for (int round = 0; round < 200; ++round) {
    auto refused = client.Post("/sign-in", {{"Origin", server.Origin()}}, fields);
    ASSERT_TRUE(refused) << round << ": " << httplib::to_string(refused.error());
    EXPECT_EQ(refused->status, 403);
  }
}

TEST_F(ServeSecurityTest, AKeyThatIsNotTheCertificatesIsRefused) {
  MakeCertificate();
  TlsFront front{ServerLimits{}};
  std::string why;
  EXPECT_FALSE(front.Load(dir_.Join("cert.pem"), dir_.Join("cert.pem"), why));
  EXPECT_TRUE(Holds(why, "--tls-key")) << why;
  EXPECT_FALSE(front.Load(dir_.Join("missing.pem"), dir_.Join("key.pem"), why));
  EXPECT_TRUE(Holds(why, "--tls-cert")) << why;
  EXPECT_TRUE(front.Load(dir_.Join("cert.pem"), dir_.Join("key.pem"), why)) << why;
}

TEST_F(ServeSecurityTest, BehindAProxyHostAndOriginMustNameItsPublicOrigin) {
  ReviewDeskOptions options;
  std::string why;
  ASSERT_TRUE(ParseOrigin("https://desk.example.org", options.publicOrigin, why));
  options.behindProxy = true;
  options.secure = true;
  DeskServer server(web_, review_, options);
  ASSERT_TRUE(server.Ok());
  httplib::Client client("127.0.0.1", server.Port());
  const httplib::Headers proxied = {{"Host", "desk.example.org"}};
  auto form = client.Get("/sign-in", proxied);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 200);
  EXPECT_TRUE(Holds(form->get_header_value("Set-Cookie"), "; Secure"));
  EXPECT_EQ(client.Get("/sign-in")->status, 403) << "the Host of the listening address";
  EXPECT_EQ(client.Get("/sign-in", {{"Host", "evil.example"}})->status, 403);

  const std::string cookie = form->get_header_value("Set-Cookie");
  const std::string key = cookie.substr(16, cookie.find(';') - 16);
  const std::string marker = "name=\"token\" value=\"";
  const std::string token = form->body.substr(form->body.find(marker) + marker.size(), 64);
  const httplib::Params fields = {{"token", token}, {"account", REVIEWER}, {"password", PASSWORD}};
  httplib::Headers local = {{"Host", "desk.example.org"},
                            {"Cookie", "vandesk_account=" + key},
                            {"Origin", server.Origin()}};
  EXPECT_EQ(client.Post("/sign-in", local, fields)->status, 403);
  httplib::Headers fromProxy = {{"Host", "desk.example.org"},
                                {"Cookie", "vandesk_account=" + key},
                                {"Origin", "https://desk.example.org"}};
  EXPECT_EQ(client.Post("/sign-in", fromProxy, fields)->status, 303);
}

}  // namespace

namespace {

TEST(ServeSource, AccountsOverPlainHttpBeyondLoopbackAreRefusedAtStart) {
  MemorySource web("returns");
  MemoryReview review;
  ServeOptions options;
  options.listen = "0.0.0.0:0";
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(ServeSource(options, web, out, err, &review), 1);
  std::rewind(err);
  char line[512] = {};
  ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
  EXPECT_TRUE(Holds(line, "vandesk serve: --listen 0.0.0.0:0 is beyond loopback")) << line;
  EXPECT_EQ(std::fgetc(err), EOF) << "one line";
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
