// vanfetch, the download tool: reads a mission from the logger on the default port and writes
// its report to a named file or to the console.
#include <cstdint>
#include <cstdio>

#include "driver/driver_gate.h"
#include "platform/console.h"
#include "platform/resident.h"
#include "platform/standard_streams.h"
#include "script/run_script.h"
#include "script/step_scripts.h"
#include "vanfetch/banner.h"
#include "vanfetch/report.h"

namespace {

constexpr const char* VERSION_LINE = "vanfetch Version 1.03";

constexpr const char* USAGE_TEXT =
    "\nusage: vanfetch <output_filename> </Fahrenheit> </Debug>\n"
    "  - Vantor download on the default\n"
    "    Strand port (use Wayfix32.exe to set)\n"
    "  - <output_filename> optional output filename\n"
    "  - </Fahrenheit> optional Fahrenheit mode (default Celsius)\n"
    "  - </Debug> enable optional debug data dump at end of download\n"
    "  - press any key to stop download\n"
    "  - version 1.03\n";

constexpr int MAX_ARGUMENTS = 3;

struct Options {
  int16_t fahrenheit = 0;
  int16_t debugDump = 0;
  const char* fileName = nullptr;
};

bool UsageAsked(int argc, char** argv) {
  if (argc - 1 > MAX_ARGUMENTS) return true;
  if (argc < 2) return false;
  const char* first = argv[1];
  return first[0] == '?' || (first[0] != '\0' && first[1] == '?');
}

// Every argument that begins with "/" is an option, an absolute path too: a file elsewhere is
// named from the working directory ("./", "../"), never from the root.
bool IsOption(const char* argument) {
  return argument[0] == '/';
}

// Options by the character after "/", any other one ignored; the last file name given wins.
Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!IsOption(argument)) {
      options.fileName = argument;
    } else if (argument[1] == 'F' || argument[1] == 'f') {
      options.fahrenheit = 1;
    } else if (argument[1] == 'D' || argument[1] == 'd') {
      options.debugDump = 1;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard stream must not lend its number to a file.
  if (!OpenStandardStreams()) return 1;
  // The usage is answered before the console or the bench is touched.
  if (UsageAsked(argc, argv)) {
    std::printf("%s", USAGE_TEXT);
    return 1;
  }
  ConsoleStart();
  LoadResidentPrograms();

  if (NetReadDefaultPort(PortNumber, PortType) == 0) {
    std::printf("ERROR, Could not read the default PortNum and PortType!\n");
    return 1;
  }
  PrintBanner(VERSION_LINE);
  const Options options = ReadOptions(argc, argv);

  std::FILE* output = nullptr;
  if (options.fileName != nullptr) {
    output = std::fopen(options.fileName, "w+");
    if (output == nullptr) {
      std::printf("ERROR, Could not open output file!\n");
      return 1;
    }
    std::printf("File '%s' opened to write mission results.\n", options.fileName);
  }

  // Ending here leaves a named output file emptied; the return closes it.
  if (RunScript(DownloadScript, stdout) == 0) {
    std::printf("Vantr not downloaded, end program\n");
    return 1;
  }
  // A report that did not reach its destination is no success: WriteReport has said why.
  if (WriteReport(output, options.fahrenheit, options.debugDump) == 0) return 1;

  if (output != nullptr) {
    std::printf("File '%s' closed.\n", options.fileName);
    if (std::fclose(output) != 0) {
      std::printf("ERROR, Could not write the mission results!\n");
      return 1;
    }
  }
  if (std::printf("End program normally\n") < 0 || std::fflush(stdout) != 0) return 1;
  return 0;
}
