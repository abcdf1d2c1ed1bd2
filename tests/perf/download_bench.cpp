// The download benchmark: on an instant bench holding a full mission (2048 samples) it runs the
// built vanfetch, reads the bench's modelled bus figures, and prints one table: what one
// download carried on the bus beside what the design implies, what CRC faults on the log pages
// add, and what the host paid for a whole run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/perf/median_time.h"
#include "tests/perf/process_run.h"

namespace {

struct Programs {
  std::string strandsim;
  std::string vanfetch;
  std::string emptyProgram;
};

using Figures = std::map<std::string, double>;

// One design figure of a page stream: 1 exchange of 46 bytes (select, command, address, the
// first page and its CRC) and pages - 1 exchanges of 34 bytes.
long StreamBytes(int pages) {
  return 46 + 34L * (pages - 1);
}

bool Strandsim(const Programs& p, const std::string& bench, std::vector<std::string> args,
               std::string* output = nullptr) {
  args.insert(args.begin(), {p.strandsim, "--bench", bench});
  const RunResult run = RunProgram(args, "", true);
  if (output != nullptr) *output = run.output;
  if (run.exitCode != 0) std::fprintf(stderr, "strandsim failed: %s", run.output.c_str());
  return run.exitCode == 0;
}

Figures ParseStats(const std::string& text) {
  Figures figures;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const size_t colon = line.find(": ");
    if (colon != std::string::npos)
      figures[line.substr(0, colon)] = std::atof(line.c_str() + colon + 2);
    start = end + 1;
  }
  return figures;
}

// A download of the bench's mission into a file; the bus figures it cost.
bool OneDownload(const Programs& p, const std::string& bench, Figures& figures) {
  if (!Strandsim(p, bench, {"stats", "reset"})) return false;
  const RunResult run = RunProgram({p.vanfetch, "report.txt"}, bench, false, bench);
  if (run.exitCode != 0) {
    std::fprintf(stderr, "vanfetch ended with %d\n", run.exitCode);
    return false;
  }
  std::string stats;
  if (!Strandsim(p, bench, {"stats"}, &stats)) return false;
  figures = ParseStats(stats);
  return true;
}

bool PrepareBench(const Programs& p, const std::string& bench) {
  // The demo mission samples every 10 minutes; 12 more days fill the 2048-sample ring.
  return Strandsim(p, bench, {"load", "--demo", "--force"}) &&
         Strandsim(p, bench, {"timing", "instant"}) && Strandsim(p, bench, {"advance", "12d"}) &&
         Strandsim(p, bench, {"clock", "stop"});
}

void PrintBusTable(const Figures& f) {
  struct Row {
    const char* label;
    const char* key;
    long designBytes;
  };
  const Row rows[] = {
      {"device search", "search", -1},
      {"status page read", "status", 46},
      {"alarm pages 17-19", "alarm", StreamBytes(3)},
      {"histogram pages 64-67", "histogram", StreamBytes(4)},
      {"log pages 128-191", "log", StreamBytes(64)},
      {"other (stream accesses)", "other", -1},
  };
  std::printf("%-24s %10s %10s %8s %12s\n", "what the bus carried", "bytes", "design", "resets",
              "wire ms");
  for (const Row& row : rows) {
    const std::string key = row.key;
    char design[24] = "-";
    if (row.designBytes >= 0) std::snprintf(design, sizeof design, "%ld", row.designBytes);
    std::printf("%-24s %10.0f %10s %8.0f %12.1f\n", row.label,
                f.count(key + "_bytes") ? f.at(key + "_bytes") : 0, design,
                f.count(key + "_resets") ? f.at(key + "_resets") : 0,
                (f.count(key + "_wire_us") ? f.at(key + "_wire_us") : 0) / 1000.0);
  }
  std::printf("%-24s %10.0f %10s %8.0f %12.1f\n", "whole download", f.at("bytes"), "",
              f.at("resets"), f.at("wire_us") / 1000.0);
  std::printf("%-24s %10.0f %10d\n", "block exchanges", f.at("exchanges"), 3 + 4 + 64);
}

// The figures of one bench directory, printed; 0, or 1 when a run failed.
int MeasureDownloads(const Programs& p, const std::string& bench, int runs) {
  if (!PrepareBench(p, bench)) return 1;

  Figures clean;
  if (!OneDownload(p, bench, clean)) return 1;
  std::printf("One download of a full mission (2048 samples), instant bench\n\n");
  PrintBusTable(clean);

  // A fault costs the failed page (34 bytes), the access before the resumed stream (a reset,
  // select and identity: 9 bytes) and the resumed stream's select and read command (12 more
  // bytes than a later page): never a restart of the stream.
  const int designPerFault = 34 + 9 + 12;
  std::printf("\nCRC faults spread over the log pages\n%6s %12s %14s %8s %16s %8s\n", "faults",
              "bytes", "extra bytes", "resets", "extra per fault", "design");
  for (int k : {1, 5, 20}) {
    if (!Strandsim(p, bench, {"fault", "clear"})) return 1;
    for (int i = 0; i < k; ++i) {
      const std::string page = std::to_string(128 + 1 + i * 63 / k);
      if (!Strandsim(p, bench, {"fault", "crc", page, "1"})) return 1;
    }
    Figures faulty;
    if (!OneDownload(p, bench, faulty)) return 1;
    const double extra = faulty.at("bytes") - clean.at("bytes");
    std::printf("%6d %12.0f %14.0f %8.0f %16.1f %8d\n", k, faulty.at("bytes"), extra,
                faulty.at("resets"), extra / k, designPerFault);
  }
  Strandsim(p, bench, {"fault", "clear"});

  std::vector<double> wall, cpu, rss, emptyRss;
  for (int i = 0; i < runs; ++i) {
    const RunResult run = RunProgram({p.vanfetch, "report.txt"}, bench, false, bench);
    const RunResult none = RunProgram({p.emptyProgram}, "", false);
    if (run.exitCode != 0 || none.exitCode != 0) return 1;
    wall.push_back(run.wallSeconds);
    cpu.push_back(run.cpuSeconds);
    rss.push_back(static_cast<double>(run.peakKilobytes));
    emptyRss.push_back(static_cast<double>(none.peakKilobytes));
  }
  const double wireSeconds = clean.at("wire_us") / 1e6;
  std::printf("\nHost cost of a whole vanfetch run (median of %d)\n", runs);
  std::printf("  wall %.1f ms, CPU %.1f ms; modelled wire time %.1f ms; wall / wire = %.3f\n",
              Median(wall) * 1e3, Median(cpu) * 1e3, wireSeconds * 1e3, Median(wall) / wireSeconds);
  std::printf("  peak resident memory %.0f KiB; a do-nothing C++ program: %.0f KiB\n", Median(rss),
              Median(emptyRss));
  Strandsim(p, bench, {"unload"});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: download_bench STRANDSIM VANFETCH EMPTY_PROGRAM [RUNS]\n");
    return 1;
  }
  // Absolute: vanfetch runs in the bench directory, where its report is named from.
  const Programs p{std::filesystem::absolute(argv[1]), std::filesystem::absolute(argv[2]),
                   std::filesystem::absolute(argv[3])};
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 25;
  char dirTemplate[] = "/tmp/download-bench.XXXXXX";
  if (mkdtemp(dirTemplate) == nullptr) return 1;
  const std::string bench = dirTemplate;
  const int result = MeasureDownloads(p, bench, runs);
  std::filesystem::remove_all(bench);
  return result;
}
