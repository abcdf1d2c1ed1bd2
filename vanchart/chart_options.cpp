// Parses vanchart's command line: one report (a file, "-" or nothing for standard input) and
// the outputs, each given as "--name FILE" or "--name=FILE".
#include "vanchart/chart_options.h"
#include "vanchart/text_join.h"

#include <string_view>

// Walks the arguments once, left to right, filling a ChartOptions: OutputFor picks the field that
// an option's file name goes into, and CheckOutputs judges the outputs together after the last
// argument. Each rejection passes through Usage, which sets the error text. The first problem ends
// the parse and leaves the options partly filled.
const char* const CHART_USAGE =
    "usage: vanchart [REPORT] [-o SVG] [--csv FILE] [--alarms FILE] [--histogram FILE]\n"
    "Turns a report written by vanfetch into a picture and spreadsheets.\n"
    "  REPORT              the report file; \"-\" or none reads standard input\n"
    "  -o, --output SVG    the mission as an SVG picture: the log over time, thresholds,\n"
    "                      alarm periods and the histogram\n"
    "  --csv FILE          the log as CSV: time,temperature,unit\n"
    "  --alarms FILE       the alarm periods as CSV: alarm,begin,end\n"
    "  --histogram FILE    the histogram as CSV: low,high,count,unit\n"
    "  -h, --help          this text\n"
    "A FILE of \"-\" is standard output (for one output at most). Times are local,\n"
    "YYYY-MM-DDTHH:MM. Nothing is written unless the whole report reads.\n"
    "Exit codes: 0 written, 1 a usage error, an unreadable report or a failed write.\n";

namespace {

// The output field that an option names, or nullptr.
std::string* OutputFor(std::string_view name, ChartOptions& options) {
  if (name == "-o" || name == "--output") return &options.svg;
  if (name == "--csv") return &options.csv;
  if (name == "--alarms") return &options.alarms;
  if (name == "--histogram") return &options.histogram;
  return nullptr;
}

// The result is false in every case, so that a caller can set the error and fail in one return
// statement.
bool Usage(std::string& error, std::string reason) {
  error = Joined({reason, " (try vanchart --help)"});
  return false;
}

bool CheckOutputs(const ChartOptions& options, std::string& error) {
  const std::string* outputs[] = {&options.svg, &options.csv, &options.alarms, &options.histogram};
  int toStandardOutput = 0;
  bool any = false;
  for (const std::string* output : outputs) {
    any = any || !output->empty();
    // An empty field is an output not asked for; "-o - --csv -" counts 2 here and is refused, as
    // the two texts would mix.
    toStandardOutput += *output == "-" ? 1 : 0;
  }
  if (!any) return Usage(error, "nothing to write: give -o, --csv, --alarms or --histogram");
  if (toStandardOutput > 1) return Usage(error, "only one output can go to standard output");
  return true;
}

}  // namespace

bool ParseChartOptions(int argc, const char* const* argv, ChartOptions& options,
                       std::string& error) {
  options = ChartOptions{};
  bool optionsEnded = false;
  bool haveInput = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (!optionsEnded && (argument == "-h" || argument == "--help")) {
      // Help skips CheckOutputs, so "--help" alone succeeds, but a bad argument ahead of it still
      // fails.
      options.help = true;
      return true;
    }
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" is a report, not an option; after "--" even "-x" or a second "--" is one.
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      if (haveInput) return Usage(error, Joined({"only one report can be read: ", argument}));
      options.input = std::string(argument);
      haveInput = true;
      continue;
    }
    // Only the first '=' splits: "--csv=a=b" gives the file "a=b". Without one, equals is npos and
    // name is the whole argument.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    std::string* output = OutputFor(name, options);
    if (output == nullptr) return Usage(error, Joined({"unknown option ", name}));
    if (equals != std::string_view::npos) {
      *output = std::string(argument.substr(equals + 1));
    } else if (i + 1 < argc) {
      *output = argv[++i];
    } else {
      return Usage(error, Joined({name, " needs a file name"}));
    }
    // Catches "--csv=" and an empty next argument, which would otherwise look like an output not
    // asked for.
    if (output->empty()) return Usage(error, Joined({name, " needs a file name"}));
  }
  return CheckOutputs(options, error);
}
