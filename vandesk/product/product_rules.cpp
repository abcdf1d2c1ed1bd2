// Reading and checking a product file.
#include "vandesk/product/product_rules.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "vandesk/base/regular_file.h"

namespace {

enum Setting {
  PRODUCT,
  UNIT,
  HIGH,
  LOW,
  ALLOWED_ABOVE,
  ALLOWED_BELOW,
  MKT_WINDOW,
  MKT_LIMIT,
  SETTINGS
};

// Temperatures are read in hundredths of a degree, so that a limit is the very value written.
enum ValueKind { NAME_TEXT, UNIT_LETTER, TEMPERATURE, WHOLE };

struct SettingRule {
  const char* name;
  ValueKind kind;
  int64_t minimum;  // for WHOLE
  int64_t maximum;
  const char* allowed;  // the allowed values, for the message; temperatures say their unit's
};

constexpr SettingRule RULES[SETTINGS] = {
    {"product", NAME_TEXT, 0, 0, "1 to 64 characters: letters, digits, spaces and - _ . / + ( )"},
    {"unit", UNIT_LETTER, 0, 0, "C or F"},
    {"high", TEMPERATURE, 0, 0, nullptr},
    {"low", TEMPERATURE, 0, 0, nullptr},
    {"allowed-minutes-above", WHOLE, 0, 1000000, "whole minutes from 0 to 1000000"},
    {"allowed-minutes-below", WHOLE, 0, 1000000, "whole minutes from 0 to 1000000"},
    {"mkt-window-hours", WHOLE, 1, 8760, "whole hours from 1 to 8760"},
    {"mkt-limit", TEMPERATURE, 0, 0, nullptr},
};

constexpr const char* KNOWN =
    "product, unit, high, low, allowed-minutes-above, allowed-minutes-below, mkt-window-hours, "
    "mkt-limit";

// The range the logger measures, in hundredths of a degree: a limit beyond it could never be
// seen passed or kept.
constexpr int64_t TEMPERATURE_MIN = -4000;
constexpr int64_t CELSIUS_MAX = 8500;
constexpr int64_t FAHRENHEIT_MAX = 18500;
// Not a number is out of every range: the check against the unit, which may be given on a
// later line, names it.
constexpr int64_t NOT_A_TEMPERATURE = INT64_MIN;

struct Reading {
  int line[SETTINGS] = {};  // 0: not given
  int64_t value[SETTINGS] = {};
  std::string name;
};

int Shown(std::string_view text) {
  return static_cast<int>(text.size() > 40 ? 40 : text.size());
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool ParseDigits(std::string_view text, int64_t& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// "8", "-2.5", "25.05": an optional minus, digits, and at most two decimals after a point.
bool ParseHundredths(std::string_view text, int64_t& hundredths) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  int64_t whole = 0;
  int64_t fraction = 0;
  if (!ParseDigits(text.substr(0, point), whole)) return false;
  if (point != std::string_view::npos) {
    const std::string_view decimals = text.substr(point + 1);
    if (decimals.empty() || decimals.size() > 2 || !ParseDigits(decimals, fraction)) return false;
    if (decimals.size() == 1) fraction *= 10;
  }
  hundredths = (whole * 100 + fraction) * (negative ? -1 : 1);
  return true;
}

bool NameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view(" -_./+()").find(c) != std::string_view::npos;
}

bool ParseName(std::string_view text, std::string& name) {
  if (text.empty() || text.size() > PRODUCT_NAME_MAX) return false;
  for (const char c : text) {
    if (!NameCharacter(c)) return false;
  }
  name.assign(text);
  return true;
}

std::string Hundredths(int64_t value) {
  char text[32];
  const int64_t magnitude = value < 0 ? -value : value;
  std::snprintf(text, sizeof text, "%s%lld.%02lld", value < 0 ? "-" : "",
                static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
  std::string shown = text;
  while (shown.back() == '0')
    shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

struct Parser {
  const char* source;
  std::string& why;
  Reading reading;

  ProductResult Fail(int line, const std::string& what) {
    why =
        std::string(source) + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
    return PRODUCT_BAD;
  }

  bool ParseValue(Setting setting, std::string_view text) {
    int64_t& value = reading.value[setting];
    switch (RULES[setting].kind) {
      case NAME_TEXT:
        return ParseName(text, reading.name);
      case UNIT_LETTER:
        if (text != "C" && text != "F") return false;
        value = text == "F" ? 1 : 0;
        return true;
      case TEMPERATURE:
        if (!ParseHundredths(text, value)) value = NOT_A_TEMPERATURE;
        return true;
      case WHOLE:
        return ParseDigits(text, value) && value >= RULES[setting].minimum &&
               value <= RULES[setting].maximum;
    }
    return false;
  }

  ProductResult TakeLine(std::string_view text, int line) {
    text = Trim(text.substr(0, text.find('#')));
    if (text.empty()) return PRODUCT_OK;
    const std::size_t equals = text.find('=');
    char what[200];
    if (equals == std::string_view::npos) {
      std::snprintf(what, sizeof what, "expected \"name = value\", not \"%.*s\"", Shown(text),
                    text.data());
      return Fail(line, what);
    }
    const std::string_view name = Trim(text.substr(0, equals));
    const std::string_view value = Trim(text.substr(equals + 1));
    int setting = 0;
    while (setting < SETTINGS && name != RULES[setting].name)
      ++setting;
    if (setting == SETTINGS) {
      std::snprintf(what, sizeof what, "unknown setting \"%.*s\" (known: %s)", Shown(name),
                    name.data(), KNOWN);
      return Fail(line, what);
    }
    if (reading.line[setting] != 0) {
      return Fail(line, std::string(RULES[setting].name) + " given again (first on line " +
                            std::to_string(reading.line[setting]) + ")");
    }
    if (!ParseValue(static_cast<Setting>(setting), value)) {
      return Fail(line, std::string(RULES[setting].name) + " must be " + RULES[setting].allowed);
    }
    reading.line[setting] = line;
    return PRODUCT_OK;
  }

  std::string TemperatureAllowed() const {
    const bool fahrenheit = reading.value[UNIT] != 0;
    return std::string("degrees ") + (fahrenheit ? "Fahrenheit" : "Celsius") + " from -40 to " +
           (fahrenheit ? "185" : "85") + ", at most two decimals" +
           (reading.line[UNIT] == 0 ? " (no unit line: Celsius)" : "");
  }

  // Once every line is read: nothing missing, the temperatures in the unit's range, the range
  // itself the right way round.
  ProductResult CheckWhole() {
    for (int setting = 0; setting < SETTINGS; ++setting) {
      if (setting == UNIT || reading.line[setting] != 0) continue;
      const bool temperature = RULES[setting].kind == TEMPERATURE;
      return Fail(0, std::string("no ") + RULES[setting].name + " line (" +
                         (temperature ? TemperatureAllowed() : RULES[setting].allowed) + ")");
    }
    const int64_t maximum = reading.value[UNIT] != 0 ? FAHRENHEIT_MAX : CELSIUS_MAX;
    for (const Setting setting : {HIGH, LOW, MKT_LIMIT}) {
      const int64_t value = reading.value[setting];
      if (value < TEMPERATURE_MIN || value > maximum) {
        return Fail(reading.line[setting],
                    std::string(RULES[setting].name) + " must be " + TemperatureAllowed());
      }
    }
    if (reading.value[LOW] >= reading.value[HIGH]) {
      return Fail(reading.line[LOW], "low must be below high (" + Hundredths(reading.value[HIGH]) +
                                         ", line " + std::to_string(reading.line[HIGH]) + ")");
    }
    return PRODUCT_OK;
  }
};

}  // namespace

ProductResult ParseProductRules(std::string_view text, const char* source, ProductRules& rules,
                                std::string& why) {
  Parser parser{source, why, {}};
  for (int line = 1; !text.empty(); ++line) {
    const std::size_t end = text.find('\n');
    const ProductResult result = parser.TakeLine(text.substr(0, end), line);
    if (result != PRODUCT_OK) return result;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  const ProductResult whole = parser.CheckWhole();
  if (whole != PRODUCT_OK) return whole;
  const Reading& reading = parser.reading;
  rules.name = reading.name;
  rules.fahrenheit = reading.value[UNIT] != 0;
  rules.high = static_cast<double>(reading.value[HIGH]) / 100;
  rules.low = static_cast<double>(reading.value[LOW]) / 100;
  rules.allowedMinutesAbove = reading.value[ALLOWED_ABOVE];
  rules.allowedMinutesBelow = reading.value[ALLOWED_BELOW];
  rules.mktWindowHours = static_cast<int32_t>(reading.value[MKT_WINDOW]);
  rules.mktLimit = static_cast<double>(reading.value[MKT_LIMIT]) / 100;
  return PRODUCT_OK;
}

ProductResult ReadProductFile(const char* path, ProductRules& rules, std::string& text,
                              std::string& why) {
  std::string bytes;
  std::string fault;
  if (!ReadRegularFile(path, PRODUCT_FILE_SIZE_MAX, bytes, fault)) {
    why = std::string(path) + ": " + fault;
    return PRODUCT_UNREADABLE;
  }
  const ProductResult result = ParseProductRules(bytes, path, rules, why);
  if (result == PRODUCT_OK) text = std::move(bytes);
  return result;
}
