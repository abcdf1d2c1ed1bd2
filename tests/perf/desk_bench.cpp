// The returns desk's benchmark, as ratios of one run:
//  - a realtime bench with five loggers in its tray: the desk's wall time per logger, from the
//    logger put into the reader to its line, against the modelled wire time of its download
//    (vanfetch's, from the bench's figures) and the PDF's own time;
//  - an instant bench: DOWNLOADS downloads archived by one desk, the time per logger against one
//    bare vanfetch of the same logger;
//  - vandesk list and verify on archives of growing size, made directly through the archive's
//    interface, the time per record at each size (constant when the cost grows linearly);
//  - vandesk logger list beside list on archives of 10 000 loggers, per record.
// Usage: desk_bench BUILD_DIR WORK_DIR DOWNLOADS RECORDS [PART...], the parts "realtime",
// "instant", "archive" and "loggers" (all four when none is named).
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/perf/bench_desk.h"
#include "tests/perf/process_run.h"
#include "vanchart/outputs/pdf_report.h"
#include "vanchart/outputs/report_digest.h"
#include "vanchart/report/report_reader.h"
#include "vandesk/archive/archive.h"
#include "vandesk/archive/record_digest.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Paths {
  std::string strandsim;
  std::string vanfetch;
  std::string vandesk;
  std::string work;
};

std::map<std::string, double> Stats(const Paths& p, const std::string& bench) {
  std::map<std::string, double> figures;
  std::istringstream lines(Sim(p.strandsim, bench, {"stats"}));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos)
      figures[line.substr(0, colon)] = std::atof(line.c_str() + colon + 2);
  }
  return figures;
}

// A bench whose tray holds `kinds` demo loggers and none in the reader; their serials.
std::vector<std::string> TrayBench(const Paths& p, const std::string& bench, const char* timing,
                                   const std::vector<std::string>& kinds) {
  Sim(p.strandsim, bench, {"load", "--force"});
  Sim(p.strandsim, bench, {"timing", timing});
  Sim(p.strandsim, bench, {"remove"});
  std::vector<std::string> serials;
  for (const std::string& kind : kinds) {
    serials.push_back(Sim(p.strandsim, bench, {"logger", "add", "--demo", kind}));
  }
  return serials;
}

// The wire time of one vanfetch of the logger in the reader, in seconds, and its report.
double VanfetchWire(const Paths& p, const std::string& bench, std::string& report) {
  Sim(p.strandsim, bench, {"stats", "reset"});
  const std::string file = p.work + "/fetched.txt";
  // A name beginning with "/" would be an option to vanfetch: the file is named from its folder.
  const RunResult run = RunProgram({p.vanfetch, "fetched.txt"}, bench, false, p.work);
  if (run.exitCode != 0) Fail("vanfetch failed");
  std::ifstream in(file, std::ios::binary);
  report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return Stats(p, bench).at("wire_us") / 1e6;
}

// The PDF of a report rendered in process, in seconds (the best of three).
double PdfSeconds(const std::string& reportText) {
  ChartReport report;
  ReadFailure failure{};
  if (!ReadReport(reportText, report, failure)) Fail("the report does not read");
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  std::string sha;
  Sha256Hex(reportText, sha);
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    std::string pdf;
    std::string error;
    const Clock::time_point start = Clock::now();
    if (!RenderPdfReport(report, stats, {{"report.txt", sha}, DocumentFactsAt(0), true}, pdf,
                         error))
      Fail(error);
    best = std::min(best, Since(start));
  }
  return best;
}

void RealtimeTray(const Paths& p) {
  const std::string bench = p.work + "/realtime-bench";
  const std::vector<std::string> serials =
      TrayBench(p, bench, "realtime", {"clean", "excursions", "rolled-over", "delayed", "clean"});
  std::vector<double> wire;
  std::vector<double> pdf;
  for (const std::string& serial : serials) {
    Sim(p.strandsim, bench, {"insert", serial});
    std::string report;
    wire.push_back(VanfetchWire(p, bench, report));
    pdf.push_back(PdfSeconds(report));
    Sim(p.strandsim, bench, {"remove"});
  }
  std::printf("A realtime bench, five loggers put into the reader one after the other\n\n");
  std::printf("logger              wire ms   desk ms   desk/wire   PDF ms   (desk-wire)/wire\n");
  {
    Desk desk(p.vandesk, bench, p.work + "/realtime-archive", "the desk");
    for (std::size_t i = 0; i < serials.size(); ++i) {
      Sim(p.strandsim, bench, {"insert", serials[i]});
      const Clock::time_point inserted = Clock::now();
      desk.NextLine();
      const double seconds = Since(inserted);
      Sim(p.strandsim, bench, {"remove"});
      std::printf("%s  %8.1f  %8.1f  %10.3f  %7.1f  %10.1f %%\n", serials[i].c_str(), wire[i] * 1e3,
                  seconds * 1e3, seconds / wire[i], pdf[i] * 1e3,
                  (seconds - wire[i]) / wire[i] * 100);
    }
  }
  std::printf("\n");
}

void InstantDownloads(const Paths& p, int downloads) {
  const std::string bench = p.work + "/instant-bench";
  const std::vector<std::string> serials =
      TrayBench(p, bench, "instant", {"clean", "excursions", "rolled-over", "delayed", "clean"});
  Sim(p.strandsim, bench, {"insert", serials[0]});
  std::vector<double> bare;
  for (int i = 0; i < 25; ++i)
    bare.push_back(RunProgram({p.vanfetch, "bare.txt"}, bench, false, p.work).wallSeconds);
  std::sort(bare.begin(), bare.end());
  Sim(p.strandsim, bench, {"remove"});
  double total = 0;
  {
    Desk desk(p.vandesk, bench, p.work + "/instant-archive", "the desk");
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < downloads; ++i) {
      Sim(p.strandsim, bench, {"insert", serials[static_cast<std::size_t>(i) % serials.size()]});
      desk.NextLine();
      Sim(p.strandsim, bench, {"remove"});
    }
    total = Since(start);
  }
  const double perLogger = total / downloads;
  const double vanfetch = bare[bare.size() / 2];
  std::printf("An instant bench, %d downloads archived by one desk\n\n", downloads);
  std::printf(
      "  per logger %.1f ms (strandsim's insert and remove included); one bare vanfetch "
      "%.1f ms (median of 25); desk / vanfetch = %.1f\n\n",
      perLogger * 1e3, vanfetch * 1e3, perLogger / vanfetch);
}

// An archive of `count` records made directly, each with a small report file of its own; the
// records' loggers number `loggers` when it is above 0, else one a record.
void MakeArchive(const std::string& folder, int count, int loggers = 0) {
  std::filesystem::remove_all(folder);
  Archive archive;
  ArchiveOptions options;
  options.create = 1;
  ArchiveMessage message{};
  if (OpenArchive(folder.c_str(), options, archive, message) != ARCHIVE_OK) Fail(message.text);
  const std::string content = "a report of the benchmark\n";
  char digest[DIGEST_TEXT_SIZE];
  Sha256Text(content, digest);
  std::filesystem::create_directories(folder + "/r");
  const int batch = 1000;
  std::vector<MissionRecord> records(batch);
  for (int done = 0; done < count; done += batch) {
    const int n = std::min(batch, count - done);
    for (int i = 0; i < n; ++i) {
      MissionRecord& r = records[static_cast<std::size_t>(i)];
      r = MissionRecord{};
      const int number = done + i + 1;
      std::snprintf(r.name, sizeof r.name, "r/%07d", number);
      std::snprintf(r.serial, sizeof r.serial, "%014X21", loggers > 0 ? number % loggers : number);
      std::snprintf(r.missionStart, sizeof r.missionStart, "na");
      std::snprintf(r.unit, sizeof r.unit, "C");
      r.downloadedAt = 1798000000 + number * 60;
      r.samples = 433;
      r.minimum = 2.5;
      r.maximum = 9.5;
      r.meanKinetic = 6.1;
      r.lowAlarms = number % 3;
      std::snprintf(r.report.name, sizeof r.report.name, "r/%07d.txt", number);
      std::snprintf(r.report.sha256, sizeof r.report.sha256, "%s", digest);
      std::ofstream(folder + "/" + r.report.name) << content;
    }
    if (AppendRecords(archive, records.data(), n, message) != ARCHIVE_OK) Fail(message.text);
  }
  CloseArchive(archive);
}

void ArchiveScaling(const Paths& p, int largest) {
  std::printf("vandesk list and verify on archives made directly\n\n");
  std::printf(
      "records        list ms  us/record   list --json ms  us/record   verify ms  "
      "us/record\n");
  for (int count : {largest / 10, largest / 3, largest}) {
    const std::string folder = p.work + "/archive-" + std::to_string(count);
    MakeArchive(folder, count);
    double seconds[3];
    const std::vector<std::vector<std::string>> commands = {{p.vandesk, "list", folder},
                                                            {p.vandesk, "list", folder, "--json"},
                                                            {p.vandesk, "verify", folder}};
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const RunResult run = RunProgram(commands[i], "", false);
      if (run.exitCode != 0) Fail(commands[i][1] + " failed on " + folder);
      seconds[i] = run.wallSeconds;
    }
    std::printf("%7d  %11.1f  %9.2f  %15.1f  %9.2f  %10.1f  %9.2f\n", count, seconds[0] * 1e3,
                seconds[0] / count * 1e6, seconds[1] * 1e3, seconds[1] / count * 1e6,
                seconds[2] * 1e3, seconds[2] / count * 1e6);
    std::filesystem::remove_all(folder);
  }
}

// logger list gathers every logger from every record: its cost per record beside list's own,
// on archives where 10 000 loggers share the records.
void LoggerScaling(const Paths& p, int largest) {
  constexpr int LOGGERS = 10000;
  std::printf("\nvandesk logger list on archives of %d loggers made directly\n\n", LOGGERS);
  std::printf("records        list ms  us/record   logger list ms  us/record\n");
  for (int count : {largest / 10, largest}) {
    const std::string folder = p.work + "/loggers-" + std::to_string(count);
    MakeArchive(folder, count, LOGGERS);
    double seconds[2];
    const std::vector<std::vector<std::string>> commands = {{p.vandesk, "list", folder},
                                                            {p.vandesk, "logger", "list", folder}};
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const RunResult run = RunProgram(commands[i], "", false);
      if (run.exitCode != 0) Fail(commands[i][1] + " failed on " + folder);
      seconds[i] = run.wallSeconds;
    }
    std::printf("%7d  %11.1f  %9.2f  %15.1f  %9.2f\n", count, seconds[0] * 1e3,
                seconds[0] / count * 1e6, seconds[1] * 1e3, seconds[1] / count * 1e6);
    std::filesystem::remove_all(folder);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) Fail("usage: desk_bench BUILD_DIR WORK_DIR DOWNLOADS RECORDS [PART...]");
  // Absolute: vanfetch runs in the work folder, where its report is named from.
  const std::string build = std::filesystem::absolute(argv[1]);
  const Paths p{build + "/sim/strandsim/strandsim", build + "/vanfetch/vanfetch",
                build + "/vandesk/vandesk", argv[2]};
  signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> parts(argv + 5, argv + argc);
  const auto wanted = [&parts](const char* part) {
    return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  if (wanted("realtime")) RealtimeTray(p);
  if (wanted("instant")) InstantDownloads(p, std::atoi(argv[3]));
  if (wanted("archive")) ArchiveScaling(p, std::atoi(argv[4]));
  if (wanted("loggers")) LoggerScaling(p, std::atoi(argv[4]));
  return 0;
}
