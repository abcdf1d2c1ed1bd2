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
    case VerifyState::kRecordHolds:
      return {"record holds", "holds"};
    case VerifyState::kHolds:
      return {"holds", "holds"};
    case VerifyState::kFails:
      return {"fails", "fails"};
    case VerifyState::kNotChecked:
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
