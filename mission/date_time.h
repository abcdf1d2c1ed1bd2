// Clock, date and temperature conversions shared by the mission data: packed BCD, seconds since
// 1970 (local time, no zone correction) to and from a broken-down date, raw temperature bytes.
#pragma once

#include <cstdint>

struct DateTime {
  uint16_t seconds;
  uint16_t minutes;
  uint16_t hours;
  uint16_t day;
  uint16_t month;
  uint16_t year;
};

uint8_t ToBcd(int16_t value);
uint16_t FromBcd(uint8_t byte);
void SecondsToDate(DateTime& destination, uint32_t time);
uint32_t DateToSeconds(const DateTime& source);
float RawToTemperature(uint8_t raw, int16_t fahrenheit);
float CelsiusToFahrenheit(float celsius);
