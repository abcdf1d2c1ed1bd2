// The review desk of `vandesk serve` on a real archive with accounts, on a folder and on a
// server alike: a reviewer signs in and signs in the page, the signature is the archive's own
// (show, the trail, verify), a wrong password is a row of the trail, the certificate downloads,
// and a GET writes nothing.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/command/tests/desk_process.h"
#include "vandesk/command/tests/server_desk_fixture.h"
#include "vandesk/people/password_hash.h"

namespace {

constexpr const char* PASSWORD = "correct horse battery";

enum Backend : uint8_t { BACKEND_FOLDER, BACKEND_SERVER };

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Both backends share the server fixture, but a folder run never fills `server`, so tests must
// name the archive through Where().
class ServeReview : public ServerDeskFixture, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    // Calling the folder's SetUp directly passes over the database step, so the folder case runs
    // even where PostgreSQL is not installed.
    if (GetParam() == BACKEND_FOLDER) {
      DeskFixture::SetUp();
    } else {
      ServerDeskFixture::SetUp();
    }
    // A skip or a failed ASSERT in the base SetUp returns only from that function. Without this
    // check the desk would go on with a server that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    // This download becomes record 1, the mission the test opens and signs, and its reference SH-1
    // is looked for on the page.
    const ProgramRun watch = Desk({"watch", Where(), "--once", "--reference", "shipment=SH-1"});
    ASSERT_EQ(watch.exitCode, 0) << watch.err;
    // The markup in the name is there to be escaped: the signed page must show it as &lt;i&gt;.
    AddAccount("rita", "Rita <i>Reviewer</i>", ROLE_REVIEWER);
    AddAccount("anna", "Anna Approver", ROLE_APPROVER);
  }

  std::string Where() const { return GetParam() == BACKEND_FOLDER ? ArchivePath() : server.uri; }

  void AddAccount(const char* name, const char* fullName, uint8_t roles) {
    Password password;
    for (const char* c = PASSWORD; *c != '\0'; ++c)
      password.Append(*c);
    StoredAccount stored;
    std::string why;
    // PASSWORD_MATCHES is also the success value of hashing. This ASSERT comes before the archive
    // is opened, so leaving here leaves nothing to close.
    ASSERT_EQ(HashPassword(password, stored.passwordHash, why), PASSWORD_MATCHES) << why;
    stored.account.name = name;
    stored.account.fullName = fullName;
    stored.account.roles = roles;
    Archive archive;
    ArchiveMessage message{};
    ASSERT_EQ(OpenArchive(Where().c_str(), {}, archive, message), ARCHIVE_OK) << message.text;
    ChainRow row = AccountStateRow(name, fullName, roles, true);
    // The account and its chain row are handed over in one commit. EXPECT, not ASSERT, so that a
    // failure still reaches CloseArchive.
    EXPECT_EQ(CommitAccountChange(archive, &stored, 1, &row, 1, message), ARCHIVE_OK)
        << message.text;
    CloseArchive(archive);
  }

  // The chain's last position: what a request wrote, if anything.
  int64_t ChainHead() {
    // Opens the archive anew on each call, beside the running server, so the position comes from
    // what is stored and not from anything the server says.
    Archive archive;
    ArchiveMessage message{};
    ChainEnd end{};
    EXPECT_EQ(OpenArchive(Where().c_str(), {}, archive, message), ARCHIVE_OK) << message.text;
    EXPECT_EQ(ReadChainEnd(archive, end, message), ARCHIVE_OK) << message.text;
    CloseArchive(archive);
    return end.position;
  }
};

// The cookie's key and the form's token of an answer.
void Take(const httplib::Result& answer, std::string& key, std::string& token) {
  const std::string cookie = answer->get_header_value("Set-Cookie");
  // "vandesk_account=" is 16 characters, so the key runs from there to the first ';': in
  // "vandesk_account=ab12; Path=/" that is at 20, giving the 4 characters "ab12". An answer
  // without a cookie leaves the earlier key in place, and likewise the token below.
  if (!cookie.empty()) key = cookie.substr(16, cookie.find(';') - 16);
  std::smatch found;
  if (std::regex_search(answer->body, found, std::regex("name=\"token\" value=\"([0-9a-f]+)\""))) {
    token = found[1];
  }
}

TEST_P(ServeReview, AReviewerSignsInThePageAndTheArchiveHoldsIt) {
  // Port 0 lets the system choose a free port, so the real one is known only from the printed
  // address, which must be waited for before it is read.
  DeskProcess serve({VANDESK, "serve", Where(), "--listen", "127.0.0.1:0"}, {});
  ASSERT_TRUE(serve.WaitFor("Accounts sign in at", 30)) << serve.Out() << serve.Err();
  std::smatch port;
  ASSERT_TRUE(std::regex_search(serve.Out(), port, std::regex("127\\.0\\.0\\.1:(\\d+)/")));
  httplib::Client client("127.0.0.1", std::stoi(port[1]));
  const std::string origin = "http://127.0.0.1:" + std::string(port[1]);

  EXPECT_EQ(client.Get("/review")->status, 303);
  std::string key;
  std::string token;
  auto form = client.Get("/sign-in");
  Take(form, key, token);
  // Each post sends the latest key and token, then takes any new ones from the answer, since both
  // are captured by reference. The posts therefore depend on their order.
  const auto post = [&](const std::string& path, httplib::Params fields) {
    fields.emplace("token", token);
    auto answer =
        client.Post(path, {{"Cookie", "vandesk_account=" + key}, {"Origin", origin}}, fields);
    Take(answer, key, token);
    return answer;
  };
  // This refusal is also what puts the "sign-in failed" row in the trail read at the end.
  EXPECT_EQ(post("/sign-in", {{"account", "anna"}, {"password", "not her password"}})->status, 403);
  ASSERT_EQ(post("/sign-in", {{"account", "rita"}, {"password", PASSWORD}})->status, 303);

  // Read after both sign-ins, whose rows would otherwise count as written by the GETs that follow.
  const int64_t before = ChainHead();
  const httplib::Headers cookie = {{"Cookie", "vandesk_account=" + key}};
  auto queue = client.Get("/review", cookie);
  EXPECT_TRUE(Holds(queue->body, "href=\"/missions/1\"")) << queue->body;
  auto page = client.Get("/missions/1", cookie);
  Take(page, key, token);
  EXPECT_TRUE(Holds(page->body, "awaiting review")) << page->body;
  EXPECT_TRUE(Holds(page->body, "value=\"reviewed\""));
  // rita holds the reviewer role alone, so the page must offer her no approval.
  EXPECT_FALSE(Holds(page->body, "value=\"approved\""));
  EXPECT_TRUE(Holds(page->body, "SH-1"));
  auto certificate = client.Get("/missions/1/certificate.pdf", cookie);
  // rfind from position 0 can match only at the very start, so this asks whether the body begins
  // with %PDF.
  EXPECT_EQ(certificate->body.rfind("%PDF", 0), 0u);
  client.Get("/audit", cookie);
  EXPECT_EQ(ChainHead(), before) << "a GET wrote to the archive";

  // A signature gives the account and password again, although the session is already signed in.
  ASSERT_EQ(post("/missions/1/sign", {{"meaning", "reviewed"},
                                      {"comment", "checked <ok>"},
                                      {"account", "rita"},
                                      {"password", PASSWORD}})
                ->status,
            303);
  // `cookie` was built before the signing, so this also needs the session to outlive it under the
  // same key.
  page = client.Get("/missions/1", cookie);
  EXPECT_TRUE(Holds(page->body, "Rita &lt;i&gt;Reviewer&lt;/i&gt;")) << page->body;
  EXPECT_TRUE(Holds(page->body, "checked &lt;ok&gt;"));
  EXPECT_TRUE(Holds(page->body, "awaiting approval"));
  serve.Signal(SIGTERM);
  EXPECT_EQ(serve.Finish(), 0) << serve.Err();
  // Checked once the process has ended, so the search covers all it printed.
  EXPECT_FALSE(Holds(serve.Out() + serve.Err(), PASSWORD));

  // From here separate commands read the archive with the server gone, so what they show was
  // really stored.
  const nlohmann::json shown = nlohmann::json::parse(Desk({"show", Where(), "1", "--json"}).out);
  EXPECT_TRUE(Holds(shown.dump(), "\"reviewed\"")) << shown.dump();
  const ProgramRun trail = Desk({"audit", Where()});
  EXPECT_TRUE(Holds(trail.out, "sign-in failed")) << trail.out;
  EXPECT_TRUE(Holds(trail.out, "signed in")) << trail.out;
  EXPECT_TRUE(Holds(trail.out, "signature")) << trail.out;
  const ProgramRun verify = Desk({"verify", Where()});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

INSTANTIATE_TEST_SUITE_P(Backends, ServeReview, ::testing::Values(BACKEND_FOLDER, BACKEND_SERVER),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                           return backend.param == BACKEND_FOLDER ? "Folder" : "Server";
                         });

}  // namespace
