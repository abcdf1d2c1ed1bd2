// The shared archive's benchmark, as ratios of one run against the same on SQLite:
//  - four desks on four instant benches, DOWNLOADS downloads each: downloads archived per second
//    into one server archive against the same into four folder archives;
//  - vandesk list and the missions page of the web view on RECORDS records (made directly
//    through the archive's interface) on the server against the same in a folder.
// The server is a throwaway one of the benchmark's own (scripts/throwaway-postgres).
// Usage: server_bench BUILD_DIR WORK_DIR DOWNLOADS RECORDS
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/perf/bench_desk.h"
#include "tests/perf/bench_web_server.h"
#include "tests/perf/process_run.h"
#include "tests/support/throwaway_postgres.h"
#include "vandesk/archive/archive.h"
#include "vandesk/archive/tests/archive_fixture.h"
#include "vandesk/web/archive_source.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int DESKS = 4;

struct Paths {
  std::string strandsim;
  std::string vandesk;
  std::string work;
};

// Four desks, each at its own instant bench of two loggers that take turns in the reader;
// downloads archived per second by them together. `archives` names each desk's archive.
double FourDesks(const Paths& p, const std::string& tag, const std::string (&archives)[DESKS],
                 int downloads) {
  std::string benches[DESKS];
  std::string loggers[DESKS][2];
  for (int i = 0; i < DESKS; ++i) {
    benches[i] = p.work + "/" + tag + "-bench-" + std::to_string(i);
    Sim(p.strandsim, benches[i], {"load", "--force"});
    Sim(p.strandsim, benches[i], {"timing", "instant"});
    Sim(p.strandsim, benches[i], {"remove"});
    loggers[i][0] = Sim(p.strandsim, benches[i], {"logger", "add", "--demo", "clean"});
    loggers[i][1] = Sim(p.strandsim, benches[i], {"logger", "add", "--demo", "excursions"});
  }
  std::vector<std::unique_ptr<Desk>> desks;
  for (int i = 0; i < DESKS; ++i)
    desks.push_back(std::make_unique<Desk>(p.vandesk, benches[i], archives[i], "a desk"));
  const Clock::time_point start = Clock::now();
  for (int round = 0; round < downloads; ++round) {
    for (int i = 0; i < DESKS; ++i) {
      Sim(p.strandsim, benches[i], {"insert", loggers[i][round % 2]});
      desks[static_cast<std::size_t>(i)]->NextLine();
    }
  }
  return DESKS * downloads / Since(start);
}

void MakeRecords(const std::string& location, int64_t records) {
  Archive archive;
  ArchiveOptions options;
  options.create = 1;
  ArchiveMessage message{};
  if (OpenArchive(location.c_str(), options, archive, message) != ARCHIVE_OK) Fail(message.text);
  FixtureOptions fill;
  fill.withFiles = 0;  // names only: list and the page read records, not files
  fill.batch = 5000;
  if (FillArchive(archive, 1, records, fill, message) != ARCHIVE_OK) Fail(message.text);
  CloseArchive(archive);
}

double ListSeconds(const Paths& p, const std::string& location) {
  std::vector<double> times;
  for (int i = 0; i < 3; ++i) {
    const RunResult run = RunProgram({p.vandesk, "list", location}, "", false);
    if (run.exitCode != 0) Fail("list failed on an archive");
    times.push_back(run.wallSeconds);
  }
  std::sort(times.begin(), times.end());
  return times[1];
}

// The median time of the missions page (its first page, newest first) over 25 requests.
double PageSeconds(const std::string& location) {
  std::string error;
  std::unique_ptr<ArchiveSource> source = ArchiveSource::Open(location, error);
  if (!source) Fail(error);
  BenchWebServer server(*source);
  std::uint16_t port = 0;
  if (!server.Start(port, error)) Fail(error);
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  std::vector<double> times;
  for (int i = 0; i < 25; ++i) {
    const Clock::time_point start = Clock::now();
    auto answer = client.Get("/missions");
    if (!answer || answer->status != 200) Fail("the missions page failed");
    times.push_back(Since(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) Fail("usage: server_bench BUILD_DIR WORK_DIR DOWNLOADS RECORDS");
  const std::string build = argv[1];
  const Paths p{build + "/sim/strandsim/strandsim", build + "/vandesk/vandesk", argv[2]};
  const int downloads = std::atoi(argv[3]);
  const int64_t records = std::atoll(argv[4]);
  signal(SIGPIPE, SIG_IGN);
  const testsupport::ServerDatabase desks = testsupport::FreshServerDatabase();
  const testsupport::ServerDatabase listed = testsupport::FreshServerDatabase();
  if (desks.status != testsupport::ServerStatus::kReady) Fail(desks.message);
  if (listed.status != testsupport::ServerStatus::kReady) Fail(listed.message);

  std::string folders[DESKS];
  std::string server[DESKS];
  for (int i = 0; i < DESKS; ++i) {
    folders[i] = p.work + "/desk-archive-" + std::to_string(i);
    server[i] = desks.uri;
  }
  const double intoFolders = FourDesks(p, "folder", folders, downloads);
  const double intoServer = FourDesks(p, "server", server, downloads);
  std::printf("Four desks on four instant benches, %d downloads each\n\n", downloads);
  std::printf(
      "  into four folders %.1f downloads/s; into one server %.1f downloads/s; "
      "server / folders = %.2f\n\n",
      intoFolders, intoServer, intoServer / intoFolders);

  const std::string folder = p.work + "/records";
  MakeRecords(folder, records);
  MakeRecords(listed.uri, records);
  const double listFolder = ListSeconds(p, folder);
  const double listServer = ListSeconds(p, listed.uri);
  const double pageFolder = PageSeconds(folder);
  const double pageServer = PageSeconds(listed.uri);
  std::printf("%lld records\n\n", static_cast<long long>(records));
  std::printf("                   folder ms   server ms   server / folder\n");
  std::printf("  vandesk list   %10.1f  %10.1f  %16.2f\n", listFolder * 1e3, listServer * 1e3,
              listServer / listFolder);
  std::printf("  missions page  %10.2f  %10.2f  %16.2f\n", pageFolder * 1e3, pageServer * 1e3,
              pageServer / pageFolder);
  return 0;
}
