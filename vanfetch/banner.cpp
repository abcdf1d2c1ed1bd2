// The start-up banner.
#include "vanfetch/banner.h"

#include <cstdio>
#include <cstdlib>

#include "driver/driver_gate.h"

namespace {

// Prints the banner in pieces, with one buffer for both driver ID strings, so the main driver's
// text must be printed before the sub-driver call reuses the buffer.
constexpr int BANNER_TEXT_SIZE = 82;

}  // namespace

void PrintBanner(const char* versionLine) {
  char text[BANNER_TEXT_SIZE] = "";
  std::printf("\n%s\n", versionLine);
  std::printf("Vantor logger tools\n");
  std::printf("Copyright (C) 2026\n\n");
  std::printf("Port number: %d    Port type: %d\n", PortNumber, PortType);
  NetMainDriverVersion(text);
  std::printf("Main driver version: %s\n", text);
  std::printf("Sub-driver version, Type%d:", PortType);
  // The label before this has no line break, so the ID or the failure text completes its line.
  if (NetSubDriverVersion(PortType, text) < 0) {
    std::printf("No Hardware Driver for this type found!");
    std::exit(1);
  }
  std::printf(" %s\n\n\n", text);
}
