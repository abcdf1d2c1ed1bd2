// vanchart: reads a report that vanfetch wrote and writes the pictures, printed report,
// statistics and spreadsheets asked for. Messages go to standard error; exit code 0 when
// everything was written, 1 otherwise, also when memory runs out.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "vanchart/command/chart_options.h"
#include "vanchart/command/chart_outputs.h"
#include "vanchart/command/standard_descriptors.h"
#include "vanchart/outputs/output_files.h"
#include "vanchart/outputs/report_digest.h"
#include "vanchart/outputs/stop_signals.h"
#include "vanchart/report/report_input.h"
#include "vanchart/report/report_reader.h"
#include "vanchart/report/valid_utf8.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;

// Allocates nothing, so that it can report an allocation failure.
int Failure(const char* message) {
  std::fputs("vanchart: ", stderr);
  std::fputs(message, stderr);
  std::fputs("\n", stderr);
  return kExitFailure;
}

int Failure(const std::string& message) {
  return Failure(message.c_str());
}

int Print(const char* text) {
  std::fputs(text, stdout);
  return std::fflush(stdout) == 0 ? kExitOk : Failure("cannot write standard output");
}

std::vector<std::string> NamesOf(const std::vector<RequestedOutput>& requested) {
  std::vector<std::string> names;
  for (const RequestedOutput& output : requested)
    names.push_back(output.named);
  return names;
}

// Reads the report and works out what every output is made from.
bool ReadMission(int input, const ChartOptions& options, MissionRecord& mission,
                 std::string& error) {
  const std::string name = options.input == "-" ? "standard input" : options.input;
  std::string text;
  if (!ReadReportInput(input, name, text, error)) return false;
  ReadFailure failure;
  if (!ReadReport(text, mission.report, failure)) {
    error = name + ": line " + std::to_string(failure.line) + ": " + failure.reason;
    return false;
  }
  mission.stats = ComputeStatistics(mission.report, options.activationEnergy);
  mission.signOff = options.signOff;
  // The name as every output shows it: a file name's bytes that are not UTF-8 become U+FFFD.
  mission.source.name = ValidUtf8(name);
  if (!Sha256Hex(text, mission.source.sha256)) {
    error = "cannot compute the SHA-256 of " + name;
    return false;
  }
  return true;
}

int Run(int argc, char** argv) {
  ChartOptions options;
  std::string error;
  if (!ParseChartOptions(argc, argv, options, error)) return Failure(error);
  if (options.help) return Print(CHART_USAGE);
  if (options.version) return Print(CHART_VERSION_LINE);
  // The document's time is fixed before anything is read, so that every output gives the same.
  DocumentFacts document;
  if (!WorkOutDocumentFacts(document, error)) return Failure(error);
  // Every destination is checked before the report is read: one that is the report itself
  // must be refused while the report is still whole.
  int input = -1;
  if (!OpenReport(options.input, input, error)) return Failure(error);
  const std::vector<RequestedOutput> requested = RequestedOutputs(options);
  std::vector<OutputTarget> targets;
  if (!CheckOutputs(NamesOf(requested), input, targets, error)) {
    if (input != STDIN_FILENO) close(input);
    return Failure(error);
  }
  MissionRecord mission;
  mission.document = document;
  if (!ReadMission(input, options, mission, error)) return Failure(error);
  std::vector<std::string> contents(requested.size());
  for (std::size_t i = 0; i < requested.size(); ++i) {
    if (!MakeOutput(requested[i].kind, mission, contents[i], error)) return Failure(error);
  }
  std::vector<StagedOutput> staged;
  if (!StageOutputs(targets, contents, staged, error) || !CommitOutputs(staged, error)) {
    return Failure(error);
  }
  HoldStopSignalsToTheEnd();
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (!OpenMissingStandardDescriptors()) return kExitFailure;
  if (!InstallStopSignals()) return Failure("cannot install the handlers of the stop signals");
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return Failure("out of memory");
  } catch (const std::exception& failure) {
    return Failure(failure.what());
  } catch (...) {
    return Failure("unexpected failure");
  }
}
