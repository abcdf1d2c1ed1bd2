// Wording and number formats shared by the pages.
#include "vandesk/web/page_text.h"

#include <cstdio>

#include "vandesk/archive/record_check.h"

// Turns numbers, units and verify states into the text the pages show. Conversions pass through
// Celsius, and figures end in DecimalText, which fixes the number of decimals.
std::string DecimalText(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string TemperatureText(double value, char unit) {
  return DecimalText(value, 1) + " \u00b0" + std::string(1, unit);
}

VerifyWording VerifyWordingOf(VerifyState state) {
  switch (state) {
    case VERIFY_RECORD_HOLDS:
      return {IntegrityWords(INTEGRITY_RECORD_ONLY), "checked"};
    case VERIFY_HOLDS:
      return {IntegrityWords(INTEGRITY_FILES_UNCHANGED), "checked"};
    case VERIFY_FAILS:
      return {IntegrityWords(INTEGRITY_CHANGED), "fails"};
    // Leaves the switch for the final return, so a value outside the listed states also reads as
    // not checked.
    case VERIFY_NOT_CHECKED:
      break;
  }
  return {IntegrityWords(INTEGRITY_NOT_CHECKED), "unchecked"};
}

// Any side other than 'L' reads as above high.
const char* AlarmSideText(char side) {
  return side == 'L' ? "below low" : "above high";
}

double InCelsius(double value, char unit) {
  return unit == 'F' ? (value - 32.0) * 5.0 / 9.0 : value;
}

// 5 in 'C' becomes 41 in 'F'.
double InUnit(double value, char from, char to) {
  const double celsius = InCelsius(value, from);
  return to == 'F' ? celsius * 9.0 / 5.0 + 32.0 : celsius;
}

std::string FigureText(double value, char from, char to, bool known) {
  if (!known) return "na";
  const double converted = InUnit(value, from, to);
  // No "-0.0" for a value that rounds to zero.
  return DecimalText(converted > -0.05 && converted < 0.05 ? 0.0 : converted, 1);
}

std::string UnitHeading(char unit) {
  return "\u00b0" + std::string(1, unit);
}
