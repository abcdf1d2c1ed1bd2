// vanstart, the mission-start tool: prints the logger's current mission, asks for the new
// mission's settings, clears the logger, starts the new mission and prints its state.
#include <cstdint>
#include <cstdio>

#include "driver/driver_gate.h"
#include "mission/mission_status.h"
#include "platform/console.h"
#include "platform/resident.h"
#include "platform/standard_streams.h"
#include "script/process_records.h"
#include "script/run_script.h"
#include "script/step_scripts.h"
#include "vanfetch/banner.h"
#include "vanstart/mission_dialogue.h"

namespace {

constexpr const char* VERSION_LINE = "vanstart Version 1.03";

constexpr const char* USAGE_TEXT =
    "\nusage: vanstart </Fahrenheit>\n"
    "  - Vantor missioning on the default\n"
    "    Strand port (use Wayfix32.exe to set)\n"
    "  - </Fahrenheit> optional Fahrenheit mode (default Celsius)\n"
    "  - version 1.03\n";

constexpr int STATUS_TEXT_SIZE = 802;

bool UsageAsked(int argc, char** argv) {
  if (argc - 1 > 1) return true;
  if (argc < 2) return false;
  const char* argument = argv[1];
  return argument[0] == '?' || (argument[0] != '\0' && argument[1] == '?');
}

int16_t FahrenheitChosen(int argc, char** argv) {
  if (argc < 2) return 0;
  const char* argument = argv[1];
  return argument[0] == '/' && (argument[1] == 'F' || argument[1] == 'f') ? 1 : 0;
}

// Decodes the register page as last read and prints the "Mission State" block.
void PrintMissionState(int16_t fahrenheit) {
  char statusText[STATUS_TEXT_SIZE];
  DecodeStatus(TheMissionStatus);
  FormatMissionStatus(TheMissionStatus, fahrenheit, statusText, sizeof statusText);
  std::printf("\n%s\n", statusText);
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
  const int16_t fahrenheit = FahrenheitChosen(argc, argv);

  if (RunScript(StatusScript, stdout) == 0) {
    std::printf("Vantr not found, end program\n");
    return 1;
  }
  PrintMissionState(fahrenheit);

  // Nothing is written to the logger before every answer has been given.
  if (AskMissionParameters(fahrenheit) == 0) {
    std::printf("Aborting program\n");
    return 1;
  }
  if (RunScript(MissionScript, stdout) == 0) {
    std::printf("Vantr missioning not complete, end program\n");
    return 1;
  }
  PrintMissionState(fahrenheit);
  return 0;
}
