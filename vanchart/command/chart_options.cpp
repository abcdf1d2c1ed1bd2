// Parses vanchart's command line: one report (a file, "-" or nothing for standard input), the
// outputs, each given as "--name FILE" or "--name=FILE", and the activation energy of the mean
// kinetic temperature.
#include "vanchart/command/chart_options.h"
#include "vanchart/report/text_join.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

// Reads the arguments once from left to right into freshly reset options, then checks the chosen
// outputs as a whole. The main loop settles help, version, "--" and the report name itself and
// passes the rest to ParseOption, which may consume one further argument as a value. The first
// problem ends the parse with its reason in the error text, so what the options hold after a
// failure is not a usable command line.
const char* const CHART_USAGE =
    "usage: vanchart [REPORT] [-o SVG] [--png FILE] [--pdf FILE] [--json FILE]\n"
    "                [--summary FILE] [--csv FILE] [--alarms FILE] [--histogram FILE]\n"
    "                [--activation-energy KJ_PER_MOL] [--no-sign-off]\n"
    "Turns a report written by vanfetch into pictures, a printable report, statistics and\n"
    "spreadsheets.\n"
    "  REPORT              the report file; \"-\" or none reads standard input\n"
    "  -o, --output SVG    the chart as an SVG picture: the log over time, thresholds,\n"
    "                      alarm periods and the histogram\n"
    "  --png FILE          the same chart as a PNG picture\n"
    "  --pdf FILE          a printable A4 report: settings, statistics, alarm summary,\n"
    "                      the download's facts and chart on page 1, then the alarm\n"
    "                      periods, every sample and a block for a reviewer's sign-off\n"
    "  --json FILE         the whole mission as one JSON document\n"
    "  --summary FILE      the statistics as text, one \"name: value\" a line\n"
    "  --csv FILE          the log as CSV: time,temperature,unit\n"
    "  --alarms FILE       the alarm periods as CSV: alarm,begin,end\n"
    "  --histogram FILE    the histogram as CSV: low,high,count,unit\n"
    "  --activation-energy KJ_PER_MOL\n"
    "                      for the mean kinetic temperature, from 1 to 1000\n"
    "                      (default 83.144)\n"
    "  --no-sign-off       the printed report without its sign-off block\n"
    "  -h, --help          this text\n"
    "  --version           the version\n"
    "A FILE of \"-\" is standard output (for one output at most). Times are local,\n"
    "YYYY-MM-DDTHH:MM, in the zone TZ names. Nothing is written unless the whole report\n"
    "reads and every output can be made.\n"
    "Exit codes: 0 written, 1 a usage error, an unreadable report or a failed write.\n";

const char* const CHART_VERSION_LINE = "vanchart " VANTOR_VERSION "\n";

namespace {

// The output field that an option names, or nullptr.
std::string* OutputFor(std::string_view name, ChartOptions& options) {
  // A new output needs its name here, its field in the list of CheckOutputs and an entry in
  // RequestedOutputs; left out of CheckOutputs, it would count as nothing to write when asked for
  // alone.
  if (name == "-o" || name == "--output") return &options.svg;
  if (name == "--png") return &options.png;
  if (name == "--pdf") return &options.pdf;
  if (name == "--json") return &options.json;
  if (name == "--summary") return &options.summary;
  if (name == "--csv") return &options.csv;
  if (name == "--alarms") return &options.alarms;
  if (name == "--histogram") return &options.histogram;
  return nullptr;
}

// Returns false in every case, so that a caller can set the reason and fail in one return
// statement.
bool Usage(std::string& error, std::string reason) {
  error = Joined({reason, " (try vanchart --help)"});
  return false;
}

bool CheckOutputs(const ChartOptions& options, std::string& error) {
  const std::string* outputs[] = {&options.svg,    &options.png,      &options.pdf,
                                  &options.json,   &options.summary,  &options.csv,
                                  &options.alarms, &options.histogram};
  int toStandardOutput = 0;
  bool any = false;
  for (const std::string* output : outputs) {
    any = any || !output->empty();
    // Only the exact text "-" counts, so "./-" is an ordinary file name. Two outputs on one stream
    // would run into each other, hence the limit of one.
    toStandardOutput += *output == "-" ? 1 : 0;
  }
  if (!any) {
    return Usage(error,
                 "nothing to write: give -o, --png, --pdf, --json, --summary, --csv, --alarms "
                 "or --histogram");
  }
  if (toStandardOutput > 1) return Usage(error, "only one output can go to standard output");
  return true;
}

// A number of kJ/mol within the range the statistics take, the whole text read.
bool ParseActivationEnergy(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The end pointer must reach the end of the text, which refuses "60x" and "abc"; NaN and
  // infinity, which strtod accepts, fail the finite test. The value is already overwritten when
  // this returns false.
  return end == text.c_str() + text.size() && std::isfinite(value) &&
         value >= ACTIVATION_ENERGY_LOWEST && value <= ACTIVATION_ENERGY_HIGHEST;
}

// The value of an option given as "--name=VALUE" or "--name VALUE"; empty when there is none.
std::string OptionValue(int argc, const char* const* argv, int& i, std::string_view argument) {
  const std::size_t equals = argument.find('=');
  // The split is at the first equals sign, so "--csv=a=b.csv" gives "a=b.csv". "--pdf=" gives an
  // empty value and leaves the next argument alone.
  if (equals != std::string_view::npos) return std::string(argument.substr(equals + 1));
  // Advancing the caller's index keeps the main loop from reading the value again as an option or
  // a report. The argument is taken whatever it looks like, which lets "--csv -" name standard
  // output.
  return i + 1 < argc ? std::string(argv[++i]) : std::string();
}

bool ParseOption(int argc, const char* const* argv, int& i, ChartOptions& options,
                 std::string& error) {
  const std::string_view argument = argv[i];
  const std::string_view name = argument.substr(0, argument.find('='));
  // Compared with the whole argument, because this option takes no value: "--no-sign-off=x" falls
  // through and is reported as unknown.
  if (argument == "--no-sign-off") {
    options.signOff = false;
    return true;
  }
  if (name == "--activation-energy") {
    if (!ParseActivationEnergy(OptionValue(argc, argv, i, argument), options.activationEnergy)) {
      return Usage(error, "--activation-energy needs a number of kJ/mol from 1 to 1000");
    }
    return true;
  }
  std::string* output = OutputFor(name, options);
  // Checked before the value is fetched, so an unknown option is named as such even when nothing
  // follows it.
  if (output == nullptr) return Usage(error, Joined({"unknown option ", name}));
  const std::string value = OptionValue(argc, argv, i, argument);
  if (value.empty()) return Usage(error, Joined({name, " needs a file name"}));
  *output = value;
  return true;
}

}  // namespace

bool ParseChartOptions(int argc, const char* const* argv, ChartOptions& options,
                       std::string& error) {
  // Clears whatever the caller's object held, so that fields not named on the command line have
  // their defaults.
  options = ChartOptions{};
  bool optionsEnded = false;
  // Needed beside the input field, whose default "-" looks the same as a "-" the user gave.
  bool haveInput = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsEnded && (argument == "-h" || argument == "--help")) {
      options.help = true;
      // Returns before CheckOutputs, which would refuse a command line that names no output.
      // Arguments after this one are not looked at, but a mistake before it has already failed the
      // parse.
      return true;
    }
    if (!optionsEnded && argument == "--version") {
      options.version = true;
      return true;
    }
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" is the report on standard input, not an option. After "--" a name such as
    // "-log.txt" is taken as the report too.
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      if (haveInput) return Usage(error, Joined({"only one report can be read: ", argument}));
      options.input = std::string(argument);
      haveInput = true;
      continue;
    }
    if (!ParseOption(argc, argv, i, options, error)) return false;
  }
  return CheckOutputs(options, error);
}
