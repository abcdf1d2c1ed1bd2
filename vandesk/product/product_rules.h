// A product's stability limits as a warehouse keeps them, in a small text file like a mission
// profile: one "name = value" a line, '#' starts a comment, the file checked whole before any of
// it is used. The limits are the product's own (time it may spend above and below its range, the
// mean kinetic temperature its rules allow over a window), not the logger's alarm thresholds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The largest product file read; a longer file is not a product's.
inline constexpr std::size_t PRODUCT_FILE_SIZE_MAX = 64 * 1024;
inline constexpr std::size_t PRODUCT_NAME_MAX = 64;

enum ProductResult : int16_t {
  PRODUCT_OK = 0,
  PRODUCT_BAD = 1,         // a line is wrong or a setting is missing
  PRODUCT_UNREADABLE = 2,  // the file cannot be read
};

struct ProductRules {
  std::string name;         // 1 to PRODUCT_NAME_MAX characters, see ParseProductRules
  bool fahrenheit = false;  // unit = F: the temperatures below are in Fahrenheit
  double high = 0;          // the product's range, in its unit; low below high
  double low = 0;
  int64_t allowedMinutesAbove = 0;  // time it may spend strictly above `high`
  int64_t allowedMinutesBelow = 0;  // and strictly below `low`
  int32_t mktWindowHours = 0;       // the window its mean kinetic temperature is taken over
  double mktLimit = 0;              // which that mean may not pass, in the product's unit
};

// Reads a product file's text; `source` names it in the message ("PATH:LINE: what is wrong, and
// the allowed values"). `unit` may be left out (Celsius); every other setting must be given
// once. On any fault `rules` is left as it was and `why` holds one line.
ProductResult ParseProductRules(std::string_view text, const char* source, ProductRules& rules,
                                std::string& why);

// The same from a file, which must be a regular file of at most PRODUCT_FILE_SIZE_MAX bytes;
// `text` receives its bytes, as the archive keeps them.
ProductResult ReadProductFile(const char* path, ProductRules& rules, std::string& text,
                              std::string& why);
