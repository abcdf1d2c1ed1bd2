// vanchart's benchmark: for one report (scripts/bench-chart gives it the largest there is, 2048
// samples with the debug dump and every alarm period), the time to read it alone (the text into
// the record, the statistics and the digest) beside the time each output takes: in process, and
// as whole runs of the built vanchart, each the median of a number of runs.
// Usage: chart_bench REPORT VANCHART RUNS
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "median_time.h"
#include "vanchart/command/chart_outputs.h"
#include "vanchart/outputs/report_digest.h"
#include "vanchart/report/report_reader.h"

// POSIX leaves this declaration to the program; posix_spawn is given it so that vanchart inherits
// the benchmark's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Ties the two ways an output is timed: `kind` selects it for MakeOutput in process, `option` and
// `file` ask the built program for the same one.
struct Output {
  OutputKind kind;
  const char* option;
  const char* file;
};

constexpr Output kOutputs[] = {{OutputKind::kSvg, "-o", "chart.svg"},
                               {OutputKind::kPng, "--png", "chart.png"},
                               {OutputKind::kPdf, "--pdf", "report.pdf"},
                               {OutputKind::kJson, "--json", "mission.json"},
                               {OutputKind::kSummary, "--summary", "summary.txt"},
                               {OutputKind::kCsv, "--csv", "log.csv"},
                               {OutputKind::kAlarms, "--alarms", "alarms.csv"},
                               {OutputKind::kHistogram, "--histogram", "histogram.csv"}};

// Fills the record that every MakeOutput call works from. The statistics need the parsed report,
// while the digest is taken over the raw text. main calls it once for that record and again inside
// the timed rounds, so the document facts count towards the reading time too.
bool ReadMission(const std::string& text, MissionRecord& mission) {
  ReadFailure failure;
  if (!ReadReport(text, mission.report, failure)) return false;
  mission.stats = ComputeStatistics(mission.report, DEFAULT_ACTIVATION_ENERGY);
  mission.source.name = "report.txt";
  std::string error;
  return WorkOutDocumentFacts(mission.document, error) && Sha256Hex(text, mission.source.sha256);
}

// The median wall milliseconds of whole runs of vanchart with `arguments`; negative when a run
// failed.
double TimeProcess(int runs, const std::string& vanchart,
                   const std::vector<std::string>& arguments) {
  // argv points into these strings, so `words` must be complete before the pointers are taken and
  // stay unchanged while they are used: growing the vector could move the strings.
  std::vector<std::string> words = {vanchart};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    // The clock runs from before the spawn until waitpid returns, so process start-up and exit are
    // part of each time.
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, vanchart.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      return -1;
    }
    int status = 0;
    // A child killed by a signal counts as failed just like a nonzero exit status. One failure
    // drops the times gathered so far, so a median never rests on fewer than `runs` runs.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return -1;
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return Median(times);
}

// Bytes and in-process time come as text so that a row without them can show "-". A failed whole
// run shows as -1.0.
void PrintRow(const std::string& what, const std::string& bytes, const std::string& inProcess,
              double wholeRun) {
  std::printf("%-32s %9s %12s %12.1f\n", what.c_str(), bytes.c_str(), inProcess.c_str(), wholeRun);
}

std::string Ms(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: chart_bench REPORT VANCHART RUNS\n");
    return 1;
  }
  const std::string reportPath = argv[1];
  const std::string vanchart = argv[2];
  // atoi gives 0 for text that is not a number; at least one run keeps the list of times from
  // being empty.
  const int runs = std::max(1, std::atoi(argv[3]));
  std::ifstream file(reportPath, std::ios::binary);
  std::ostringstream buffer;
  buffer << file.rdbuf();
  const std::string text = buffer.str();
  MissionRecord mission;
  if (!ReadMission(text, mission)) {
    std::fprintf(stderr, "chart_bench: %s does not read as a report\n", reportPath.c_str());
    return 1;
  }
  // The outputs go beside the report: "/tmp/a/report.txt" gives "/tmp/a/". Without a slash,
  // rfind's npos + 1 wraps to 0, the directory is empty and the files land in the working
  // directory.
  const std::string directory = reportPath.substr(0, reportPath.rfind('/') + 1);
  std::printf("vanchart on one report: %zu samples, %zu alarm periods, debug dump %s, %zu bytes\n",
              mission.report.log.size(), mission.report.alarms.size(),
              mission.report.hasDebugDump ? "yes" : "no", text.size());
  std::printf("medians of %d runs; a whole run is the built program, start-up included\n\n", runs);
  std::printf("in process: reading alone, then each output's own time after the reading;\n");
  std::printf("whole run: vanchart reading the report and writing that output\n\n");
  std::printf("%-32s %9s %12s %12s\n", "what", "bytes", "in process", "whole run");
  std::printf("%-32s %9s %12s %12s\n", "", "", "ms", "ms");

  // Each round fills a fresh record, so none starts from an earlier one's contents. The result can
  // be ignored because this same text has already been read successfully above.
  const double readMs = TimeMs(runs, [&] {
    MissionRecord again;
    ReadMission(text, again);
  });
  // The whole run that reads the report and writes next to nothing: the summary to /dev/null.
  const double readRun = TimeProcess(runs, vanchart, {reportPath, "--summary", "/dev/null"});
  PrintRow("read the report alone", std::to_string(text.size()), Ms(readMs), readRun);
  bool ok = readRun >= 0;
  // A failed output doesn't stop the loop: its row is still printed, the rest are measured, and
  // `ok` carries the failure to the exit status.
  for (const Output& output : kOutputs) {
    std::string content;
    std::string error;
    // `mission` was read before the clock starts, so this is the output's own time without the
    // reading. `content` and `error` live outside the lambda because the size and the check below
    // use what the rounds left in them.
    const double makeMs = TimeMs(runs, [&] { MakeOutput(output.kind, mission, content, error); });
    const double run =
        TimeProcess(runs, vanchart, {reportPath, output.option, directory + output.file});
    ok = ok && run >= 0 && error.empty();
    PrintRow(output.option, std::to_string(content.size()), Ms(makeMs), run);
  }
  // Five outputs asked of one process, which pays for start-up once, to set against the sum of the
  // single rows. The "all" names keep the files of those rows from being overwritten.
  const double all = TimeProcess(runs, vanchart,
                                 {reportPath, "-o", directory + "all.svg", "--png",
                                  directory + "all.png", "--pdf", directory + "all.pdf", "--json",
                                  directory + "all.json", "--summary", directory + "all.txt"});
  PrintRow("-o --png --pdf --json --summary", "-", "-", all);
  ok = ok && all >= 0;
  // Comes after the full table, so the figures that were measured are still shown when the
  // benchmark exits with 1.
  if (!ok) std::fprintf(stderr, "chart_bench: a run of vanchart failed\n");
  return ok ? 0 : 1;
}
