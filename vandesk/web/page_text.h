// How the pages word and format the archive's values: temperatures and verify states.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/web/web_source.h"

// "5.5 °C": one decimal, as the report gives temperatures.
std::string TemperatureText(double value, char unit);

// A number with `decimals` decimals ("%.*f"), for coordinates and values alike.
std::string DecimalText(double value, int decimals);

// How a verify state is shown: the archive's words for what was checked (IntegrityWords), and
// the stylesheet's class for it: neutral unless something changed.
struct VerifyWording {
  const char* text;        // "Files unchanged since archived", "Record only: ...", ...
  const char* styleClass;  // "checked" (either holds), "fails", "unchecked"
};
VerifyWording VerifyWordingOf(VerifyState state);

// "below low", "above high".
const char* AlarmSideText(char side);

// A Fahrenheit value in Celsius, others unchanged.
double InCelsius(double value, char unit);

// A value in `from` ('C' or 'F') converted to `to`.
double InUnit(double value, char from, char to);

// A table's figure in its column's unit `to`, one decimal and no unit ("5.5": the heading names
// it); "na" when it is not `known` (a mission without samples).
std::string FigureText(double value, char from, char to, bool known);

// "°C", "°F": a column's unit for its heading.
std::string UnitHeading(char unit);
