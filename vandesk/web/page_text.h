// How the pages word and format the archive's values: temperatures, verify states, file kinds.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/web/web_source.h"

// "5.5 °C": one decimal, as the report gives temperatures.
std::string TemperatureText(double value, char unit);

// A number with `decimals` decimals ("%.*f"), for coordinates and values alike.
std::string DecimalText(double value, int decimals);

// "record holds", "holds", "fails", "not checked", and the stylesheet's class for each.
const char* VerifyText(VerifyState state);
const char* VerifyClass(VerifyState state);

// "Report", "PDF", "JSON".
const char* FileLabel(ServedFile kind);

// "below low", "above high".
const char* AlarmSideText(char side);

// A Fahrenheit value in Celsius, others unchanged.
double InCelsius(double value, char unit);
