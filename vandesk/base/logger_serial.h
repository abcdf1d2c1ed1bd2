// A logger's serial as the desk keeps it: 16 hexadecimal digits, upper case.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t LOGGER_SERIAL_SIZE = 17;  // 16 digits and the NUL

// Whether `text` is a serial as kept: 16 digits 0-9, A-F.
bool IsLoggerSerial(std::string_view text);

// A serial as a user may write it, digits in either case, into `serial` in upper case; false
// when it is no serial.
bool ReadLoggerSerial(std::string_view text, char (&serial)[LOGGER_SERIAL_SIZE]);
