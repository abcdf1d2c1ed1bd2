// Wording and number formats shared by the pages.
#include "vandesk/web/page_text.h"

#include <cstdio>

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
      return {"record holds", "holds"};
    case VERIFY_HOLDS:
      return {"holds", "holds"};
    case VERIFY_FAILS:
      return {"fails", "fails"};
    case VERIFY_NOT_CHECKED:
      break;
  }
  return {"not checked", "unchecked"};
}

const char* AlarmSideText(char side) {
  return side == 'L' ? "below low" : "above high";
}

double InCelsius(double value, char unit) {
  return unit == 'F' ? (value - 32.0) * 5.0 / 9.0 : value;
}
