// The web view's benchmark: on an archive of 100 000 records (made directly through the store)
// and one real mission archived on top, pages per second for the missions page against a
// static file of the same size served by the same HTTP library, and one mission's page and
// chart against a whole run of `vanchart -o` on the same report; and how long a client waits
// for a page while 200 other connections are open and silent.
// Usage: web_bench WORK_FOLDER VANCHART RECORDS RUNS
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_web_server.h"
#include "median_time.h"
#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/mission_review.h"
#include "vandesk/archive/tests/archive_fixture.h"
#include "vandesk/command/web_review.h"
#include "vandesk/people/password_hash.h"
#include "vandesk/web/archive_source.h"
#include "vandesk/web/review_desk.h"
#include "vandesk/web/tests/desk_archive.h"

// Builds an archive, serves it from this same process and prints how fast its pages come back over
// loopback. The records are made first; then come the missions pages beside a static copy, one
// mission beside whole vanchart runs, and a new client beside silent connections. The signatures
// and audit rows go in last, so the earlier figures are taken without them, and ReviewFigures then
// signs in on a server of its own. The servers block on threads of their own while the main thread
// makes or waits for the requests.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Requests per second for `path` over `clients` kept-alive connections, `requests` each; the
// size of the last answer in `bytes`.
double PagesPerSecond(std::uint16_t port, const std::string& path, int clients, int requests,
                      std::size_t& bytes) {
  std::vector<std::thread> threads;
  // One slot for each client, sized before the threads start: each thread writes its own element,
  // so no lock is needed and the vector never moves under them.
  std::vector<std::size_t> sizes(static_cast<std::size_t>(clients));
  // The clock starts before the threads do, so starting them and opening their connections count
  // in the rate.
  const Clock::time_point start = Clock::now();
  for (int c = 0; c < clients; ++c) {
    // `c` is copied because the loop goes on changing it; the rest is held by reference, which
    // holds good because the threads are joined before this function returns.
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      for (int r = 0; r < requests; ++r) {
        auto answer = client.Get(path.c_str());
        if (!answer || answer->status != 200) {
          std::fprintf(stderr, "web_bench: %s failed\n", path.c_str());
          std::exit(1);
        }
        sizes[static_cast<std::size_t>(c)] = answer->body.size();
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Read after the joins, when the threads no longer write; `clients` must be at least 1 for there
  // to be a first slot.
  bytes = sizes[0];
  // The requests of all clients together: 4 clients with 100 each in 2 s give 200 per second.
  return clients * requests / seconds;
}

bool MakeArchive(const std::string& folder, std::int64_t records) {
  Archive archive;
  ArchiveOptions options;
  options.create = 1;
  ArchiveMessage message{};
  if (OpenArchive(folder.c_str(), options, archive, message) != ARCHIVE_OK) return false;
  FixtureOptions fill;
  fill.withFiles = 0;  // names only: 100 000 small files would take 400 MB of blocks
  fill.batch = 5000;
  const bool filled = FillArchive(archive, 1, records, fill, message) == ARCHIVE_OK;
  CloseArchive(archive);
  std::string error;
  // The real mission goes in once the fixture's archive is closed, and follows its records, which
  // is why main takes `records` + 1 as its number. The fixture's records have no files, so this is
  // the mission main can draw a chart from.
  DeskMission mission = DeskMissions().back();
  return filled && MakeDeskArchive(folder, {mission}, error);
}

// `count` connections to `port` that send nothing; their descriptors.
std::vector<int> SilentConnections(std::uint16_t port, int count) {
  std::vector<int> fds;
  for (int each = 0; each < count; ++each) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A socket that cannot connect is closed and left out, so the result may be shorter than
    // `count`. The caller owns the descriptors returned and closes them.
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      fds.push_back(fd);
    } else if (fd >= 0) {
      close(fd);
    }
  }
  return fds;
}

// Runs `args` with this process's environment and streams and waits for the end: the exit code, or
// -1 when the program could not be started or was ended by a signal. The first argument is the
// program's path.
int RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // posix_spawn wants char* without const; the characters still belong to `args`, which outlives
  // the call.
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Shared by AddPeopleRows, which stores its hash, and ReviewFigures, which signs in with it; the
// two must agree.
constexpr const char* BENCH_PASSWORD = "bench password 1234";

// An account for the review desk, and `rows` chain rows beside the records: signatures and their
// audit rows, spread over the missions as a busy desk's year would leave them.
bool AddPeopleRows(const std::string& folder, std::int64_t records, std::int64_t rows) {
  Archive archive;
  ArchiveMessage message{};
  if (OpenArchive(folder.c_str(), ArchiveOptions{}, archive, message) != ARCHIVE_OK) return false;
  Password password;
  for (const char* c = BENCH_PASSWORD; *c != '\0'; ++c)
    password.Append(*c);
  StoredAccount stored;
  std::string why;
  HashPassword(password, stored.passwordHash, why);
  stored.account.name = "rita";
  stored.account.fullName = "Rita Reviewer";
  stored.account.roles = ROLE_REVIEWER;
  ChainRow account = AccountStateRow("rita", "Rita Reviewer", ROLE_REVIEWER, true);
  // The account and the chain row that records it go in through one call, and the rows below are
  // added only if it succeeds.
  bool added = CommitAccountChange(archive, &stored, 1, &account, 1, message) == ARCHIVE_OK;
  constexpr std::int64_t BATCH = 5000;
  for (std::int64_t done = 0; added && done < rows; done += BATCH) {
    std::vector<ChainRow> batch;
    // Steps by two because each turn adds a pair, a signature and its audit row. BATCH is even, so
    // a pair is never split between two appends, and a full batch holds 2500 pairs.
    for (std::int64_t n = done; n < done + BATCH && n < rows; n += 2) {
      // Pairs go round the missions from 1 to `records`. With 100 000 records and 300 000 rows, n
      // = 0 gives mission 1, n = 2 mission 2, and n = 200 000 mission 1 again, so the first 50 000
      // missions are signed twice.
      const std::int64_t id = 1 + (n / 2) % records;
      SignatureFacts facts;
      facts.account = "rita";
      facts.fullName = "Rita Reviewer";
      batch.push_back(SignatureRow(id, facts));
      batch.push_back(AuditRow("rita", "signature", id, "", "reviewed", ""));
    }
    added = AppendChainRows(archive, batch.data(), static_cast<std::int32_t>(batch.size()),
                            message) == ARCHIVE_OK;
  }
  CloseArchive(archive);
  return added;
}

// The review desk's pages, signed in, against the missions page through the same desk.
void ReviewFigures(const std::string& folder, WebSource& source, std::int64_t last, int runs) {
  std::unique_ptr<ArchiveReview> review;
  std::string error;
  // Needs the account that AddPeopleRows stores, so that must have run on this folder first. An
  // error and a call that leaves `review` empty both end the benchmark.
  if (!ArchiveReview::OpenIfAccounts(ArchiveLocation{ARCHIVE_DIRECTORY, folder}, review, error) ||
      !review) {
    std::fprintf(stderr, "web_bench: no review desk: %s\n", error.c_str());
    std::exit(1);
  }
  AccessGate gate;
  // The desk and the server below are given the same gate, and the desk works on `source` and
  // `review`; all of them have to outlive the serving thread.
  ReviewDesk desk(source, *review, gate, ReviewDeskOptions{});
  ListenAddress address;
  // Port 0 lets the system choose a free port, which is known only after Bind; the client and the
  // origin are therefore made after it.
  ParseListenAddress("127.0.0.1:0", address, error);
  WebServer server(source, address, gate, ServerLimits{}, {}, 'C', &desk);
  std::uint16_t port = 0;
  if (!server.Bind(port, error)) std::exit(1);
  std::thread serving([&] { server.Run(); });
  httplib::Client client("127.0.0.1", port);
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  // Signing in takes two requests: the form gives a cookie and a token, and the post must send
  // back both. The token is the 64 characters that follow the marker in the page.
  auto form = client.Get("/sign-in");
  const std::string cookie = form->get_header_value("Set-Cookie");
  const std::string marker = "name=\"token\" value=\"";
  const std::string token = form->body.substr(form->body.find(marker) + marker.size(), 64);
  // The cookie is sent back without its attributes, cut at the first semicolon: "a=b; Path=/"
  // becomes "a=b".
  auto signedIn = client.Post(
      "/sign-in", {{"Cookie", cookie.substr(0, cookie.find(';'))}, {"Origin", origin}},
      httplib::Params{{"token", token}, {"account", "rita"}, {"password", BENCH_PASSWORD}});
  const std::string session = signedIn->get_header_value("Set-Cookie");
  // The answer to the sign-in sets the cookie that stands for the session, and the requests below
  // carry it.
  const httplib::Headers headers = {{"Cookie", session.substr(0, session.find(';'))}};
  struct Row {
    const char* what;
    std::string path;
  };
  // Mission `last` lies past the ids that AddPeopleRows signs, 1 to `records`, and so has none of
  // its signatures; mission 2 gets one from the second pair.
  const Row rows[] = {
      {"missions page, newest 100 (signed in)", "/missions"},
      {"review queue (the 200 first)", "/review"},
      {"a mission page with its trail", "/missions/" + std::to_string(last)},
      {"a signed mission's page with its trail", "/missions/2"},
  };
  std::printf("%-40s %8s %12s\n", "review desk", "bytes", "pages/s");
  for (const Row& row : rows) {
    std::size_t bytes = 0;
    const Clock::time_point start = Clock::now();
    for (int r = 0; r < runs; ++r) {
      auto answer = client.Get(row.path.c_str(), headers);
      if (!answer || answer->status != 200) {
        std::fprintf(stderr, "web_bench: %s failed\n", row.path.c_str());
        std::exit(1);
      }
      bytes = answer->body.size();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-40s %8zu %12.1f\n", row.what, bytes, runs / seconds);
  }
  std::printf("\n");
  // Stop comes before the join, as the thread stays in Run until then; both come before the server
  // and the desk go out of scope.
  server.Stop();
  serving.join();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: web_bench WORK_FOLDER VANCHART RECORDS RUNS\n", stderr);
    return 1;
  }
  const std::string work = argv[1];
  const std::string vanchart = argv[2];
  const std::int64_t records = std::stoll(argv[3]);
  const int runs = std::stoi(argv[4]);
  const std::string folder = work + "/archive";

  const Clock::time_point made = Clock::now();
  if (!MakeArchive(folder, records)) {
    std::fputs("web_bench: the archive could not be made\n", stderr);
    return 1;
  }
  std::printf("archive of %lld records made in %.1f s\n\n", static_cast<long long>(records + 1),
              std::chrono::duration<double>(Clock::now() - made).count());
  std::string error;
  std::unique_ptr<ArchiveSource> source = ArchiveSource::Open(folder, error);
  if (!source) {
    std::fprintf(stderr, "web_bench: %s\n", error.c_str());
    return 1;
  }
  BenchWebServer server(*source);
  std::uint16_t port = 0;
  if (!server.Start(port, error)) return 1;

  // The static file: the missions page's own bytes, served from a folder by the same library.
  httplib::Client probe("127.0.0.1", port);
  const std::string page = probe.Get("/missions")->body;
  // The unnamed stream is closed at the end of this statement, so the whole page is on disk before
  // the file server reads it.
  std::ofstream(work + "/static.html") << page;
  httplib::Server files;
  files.set_tcp_nodelay(true);
  files.set_mount_point("/", work);
  // Binding here, before the thread starts, makes the port known to the rows below.
  const int filesPort = files.bind_to_any_port("127.0.0.1");
  std::thread filing([&] { files.listen_after_bind(); });

  const std::int64_t last = records + 1;
  const std::string middle = "/missions?before=" + std::to_string(records / 2);
  const std::string serial = "/missions?serial=" + FixtureSerial(7) + "&excursions=1";
  struct Row {
    const char* what;
    std::uint16_t port;
    std::string path;
  };
  const Row rows[] = {
      {"missions page, newest 100", port, "/missions"},
      {"missions page, from the middle", port, middle},
      {"missions page, one logger's excursions", port, serial},
      {"static file of the same size", static_cast<std::uint16_t>(filesPort), "/static.html"},
  };
  std::printf("%-40s %8s %12s %12s\n", "what", "bytes", "pages/s", "pages/s");
  std::printf("%-40s %8s %12s %12s\n", "", "", "1 client", "4 clients");
  double staticRate = 0;
  double missionsRate = 0;
  for (const Row& row : rows) {
    std::size_t bytes = 0;
    // The four clients together send twice what the one does: with 25 runs, 4 × 100 = 400 requests
    // against 200. `bytes` keeps the size from the second call.
    const double one = PagesPerSecond(row.port, row.path, 1, runs * 8, bytes);
    const double four = PagesPerSecond(row.port, row.path, 4, runs * 4, bytes);
    std::printf("%-40s %8zu %12.0f %12.0f\n", row.what, bytes, one, four);
    // The static row is told by its port, and the plain missions page by its exact path, since the
    // other two missions rows carry a query. Changing either in the table would leave a rate at 0
    // and spoil the ratio below.
    if (row.port != port) staticRate = one;
    if (row.path == "/missions") missionsRate = one;
  }
  std::printf("missions page / static file (1 client): %.2f\n\n", missionsRate / staticRate);

  // One mission: its page and its chart over HTTP against whole runs of vanchart on its report.
  MissionDetail detail;
  source->ShowMission(last, detail, error);
  // The file names are relative to the archive folder; the first file of the mission is the report
  // given to vanchart.
  const std::string report = folder + "/" + detail.files[0].name;
  const std::string svg = work + "/chart.svg";
  const std::string missionPath = "/missions/" + std::to_string(last);
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  // One kept-alive connection serves these requests, so the median leaves out the cost of
  // connecting.
  const double pageMs = TimeMs(runs, [&] { client.Get(missionPath.c_str()); });
  const double chartMs = TimeMs(runs, [&] { client.Get((missionPath + "/chart.svg").c_str()); });
  const double vanchartMs = TimeMs(runs, [&] { RunProgram({vanchart, report, "-o", svg}); });
  std::printf("%-40s %10s\n", "one mission (433 samples)", "ms");
  std::printf("%-40s %10.2f\n", "GET /missions/ID (page, files re-hashed)", pageMs);
  std::printf("%-40s %10.2f\n", "GET /missions/ID/chart.svg", chartMs);
  std::printf("%-40s %10.2f\n", "page and chart together", pageMs + chartMs);
  std::printf("%-40s %10.2f\n", "vanchart REPORT -o chart.svg (whole run)", vanchartMs);
  std::printf("page and chart / vanchart --svg: %.2f\n\n", (pageMs + chartMs) / vanchartMs);

  // A new client's page while silent connections wait for their head time to run out.
  constexpr int SILENT = 200;
  // A client made anew on each call has to connect and be accepted, which is where silent
  // connections could hold it up; a kept-alive client would already be past that.
  const auto fresh = [&] {
    httplib::Client once("127.0.0.1", port);
    once.set_tcp_nodelay(true);
    once.Get("/style.css");
  };
  // Measured before the silent connections are opened, as the figure to set theirs against.
  const double quietMs = TimeMs(runs, fresh);
  std::vector<int> silent = SilentConnections(port, SILENT);
  // Well within the 2 s they are given to send a request head.
  const double besideMs = TimeMs(runs, fresh);
  for (const int fd : silent)
    close(fd);
  std::printf("%-40s %10s\n", "a new client's GET /style.css", "ms");
  std::printf("%-40s %10.2f\n", "alone", quietMs);
  std::printf("%-40s %10.2f\n", "beside 200 silent connections", besideMs);

  // listen_after_bind returns only once the server is stopped, so joining first would wait for
  // ever.
  files.stop();
  filing.join();

  // The review desk on the same archive, with three signatures and audit rows a record.
  const std::int64_t peopleRows = 3 * records;
  const Clock::time_point added = Clock::now();
  if (!AddPeopleRows(folder, records, peopleRows)) {
    std::fputs("web_bench: the signatures and audit rows could not be added\n", stderr);
    return 1;
  }
  std::printf("\n%lld signatures and audit rows added in %.1f s\n",
              static_cast<long long>(peopleRows),
              std::chrono::duration<double>(Clock::now() - added).count());
  ReviewFigures(folder, *source, last, runs);
  return 0;
}
