// A client's Range header: taken out of the request head before the library reads it (the
// library would cut every answer, pages too, to the range while keeping its 200), and read
// here for the archived files, which answer one byte range as HTTP says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The header the Range a client sent is kept under once taken out of the head.
inline constexpr const char* RANGE_KEPT_HEADER = "Range";

enum RangeAnswer : std::int16_t {
  RANGE_WHOLE = 0,     // no range, or one this server does not take: the whole body, 200
  RANGE_PART,          // one satisfiable byte range: 206
  RANGE_UNSATISFIABLE  // a byte range wholly beyond the body: 416
};

// Takes every Range line out of the request head at the start of `bytes`; the value of the
// one there was, empty when there was none or more than one.
std::string TakeRangeHeader(std::string& bytes);

// What `value` asks of a body of `size` bytes; for RANGE_PART, the part's `first` byte and
// `length`. Several ranges, other units and malformed values ask for the whole body.
RangeAnswer ReadByteRange(const std::string& value, std::size_t size, std::size_t& first,
                          std::size_t& length);
