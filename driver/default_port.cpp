// The default port: the sub-driver's answer, else the number in "default.prt" in the current
// directory, else the variable STRANDPORT, else 1.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "driver/driver_function.h"
#include "driver/driver_gate.h"

namespace {

constexpr uint16_t DEFAULT_PORT_FUNCTION = 0x0E05;  // port field 0: the driver's own default
constexpr int FIRST_LINE_SIZE = 20;                 // at most 19 characters and the NUL

// Blanks and tabs, one optional sign, decimal digits up to the first other character. The
// value wraps in 32 unsigned bits however long the digits run, and its low 16 bits are kept.
int16_t PortFromText(const char* text) {
  while (*text == ' ' || *text == '\t')
    ++text;
  bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    value = value * 10u + static_cast<uint32_t>(*text - '0');
  if (negative) value = 0u - value;
  return static_cast<int16_t>(value & 0xFFFF);
}

// Opens "default.prt" in the current directory for reading as text, or gives nullptr. Whatever
// it is, it is opened without waiting (a FIFO with no writer opens at once) and never becomes
// the program's terminal; then it is read as a text file is, waiting for what is to come, so a
// FIFO's writer that waited for this open gets its line read.
FILE* OpenDefaultPortFile() {
  const int fd = open("default.prt", O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const int flags = fcntl(fd, F_GETFL);
  FILE* file =
      flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "r") : nullptr;
  if (file == nullptr) close(fd);
  return file;
}

// Reads the first line of the opened "default.prt" into `line` and closes the file. What gives
// no text (a directory, a FIFO with no writer, an empty device) is empty text, as an empty file.
void ReadFirstLine(FILE* file, char* line, int size) {
  if (fgets(line, size, file) == nullptr) line[0] = '\0';
  fclose(file);
}

}  // namespace

int16_t NetReadDefaultPort(int16_t& portNumber, int16_t& portType) {
  if (NetFindDrivers(SubDriverVector, MainDriverVector) == 0) {
    SubDriverVector = 0;
    MainDriverVector = 0;
    portNumber = 0;
    portType = 0;
    return 0;
  }
  DriverRegisters.inAx = DEFAULT_PORT_FUNCTION;
  if (IssueFunction(SubDriverVector)) {
    portNumber = static_cast<int16_t>(DriverRegisters.outCx >> 8);
    portType = OutCl();
  } else {
    portNumber = 0;
    portType = 0;
  }
  if (portNumber != 0 && portType != 0) return 1;

  FILE* file = OpenDefaultPortFile();
  const char* variable = getenv("STRANDPORT");
  char line[FIRST_LINE_SIZE];
  if (file != nullptr) {
    ReadFirstLine(file, line, sizeof line);
    portNumber = PortFromText(line);
  } else if (variable != nullptr) {
    portNumber = PortFromText(variable);
  } else {
    portNumber = 1;
  }
  return 1;
}
