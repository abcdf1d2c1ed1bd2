// vanchart: reads a report that vanfetch wrote and writes the picture and spreadsheets asked
// for. Messages go to standard error; exit code 0 when everything was written, 1 otherwise.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vanchart/chart_options.h"
#include "vanchart/csv_writer.h"
#include "vanchart/output_files.h"
#include "vanchart/report_reader.h"
#include "vanchart/svg_chart.h"

namespace {

// Parses the options, reads the whole report into memory, turns it into a ChartReport and builds
// every requested document before WriteOutputs is called once with them all. Each step runs only
// when the one before it succeeded, so a bad option or a malformed report ends the run before any
// output is handled. The steps hand back their reason as text, and main passes it to Failure for
// the message and exit code.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;

int Failure(const std::string& message) {
  std::fprintf(stderr, "vanchart: %s\n", message.c_str());
  return kExitFailure;
}

// The whole input, from the named file or from standard input for "-".
bool ReadInput(const std::string& path, std::string& text, std::string& error) {
  const bool standardInput = path == "-";
  std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0)
    text.append(block, got);
  // fread gives 0 at the end of the input and on an error alike; only ferror tells them apart.
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may overwrite errno and lose the reason.
  const int savedErrno = errno;
  if (!standardInput) std::fclose(file);
  if (failed) {
    error = "cannot read " + (standardInput ? std::string("standard input") : path) + ": " +
            std::strerror(savedErrno);
    return false;
  }
  return true;
}

// An empty option means that output was not asked for; other names, "-" included, are passed on as
// given.
std::vector<OutputFile> BuildOutputs(const ChartOptions& options, const ChartReport& report) {
  std::vector<OutputFile> outputs;
  if (!options.svg.empty()) outputs.push_back({options.svg, BuildSvgChart(report)});
  if (!options.csv.empty()) outputs.push_back({options.csv, FormatLogCsv(report)});
  if (!options.alarms.empty()) outputs.push_back({options.alarms, FormatAlarmsCsv(report)});
  if (!options.histogram.empty()) {
    outputs.push_back({options.histogram, FormatHistogramCsv(report)});
  }
  return outputs;
}

}  // namespace

int main(int argc, char** argv) {
  ChartOptions options;
  std::string error;
  if (!ParseChartOptions(argc, argv, options, error)) return Failure(error);
  if (options.help) {
    std::fputs(CHART_USAGE, stdout);
    // fputs may only fill the buffer, so the flush decides whether the help was really written.
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
  }
  std::string text;
  if (!ReadInput(options.input, text, error)) return Failure(error);
  ChartReport report;
  ReadFailure failure;
  if (!ReadReport(text, report, failure)) {
    const std::string name = options.input == "-" ? "standard input" : options.input;
    return Failure(name + ": line " + std::to_string(failure.line) + ": " + failure.reason);
  }
  if (!WriteOutputs(BuildOutputs(options, report), error)) return Failure(error);
  return kExitOk;
}
