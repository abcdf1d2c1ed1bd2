// The one check of a logger's serial.
#include "vandesk/base/logger_serial.h"

#include <cctype>

// Tests a serial's length first, then each character; the reading form also stores it in upper
// case, so what it accepts passes the strict check.
bool IsLoggerSerial(std::string_view text) {
  if (text.size() != LOGGER_SERIAL_SIZE - 1) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

bool ReadLoggerSerial(std::string_view text, char (&serial)[LOGGER_SERIAL_SIZE]) {
  if (text.size() != LOGGER_SERIAL_SIZE - 1) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // isxdigit and toupper are undefined for negative values, which a plain char may hold.
    const auto c = static_cast<unsigned char>(text[i]);
    if (std::isxdigit(c) == 0) return false;
    serial[i] = static_cast<char>(std::toupper(c));
  }
  serial[text.size()] = '\0';
  return true;
}
