// The results the fleet's room gives when it reads what a user names for a logger: calibration
// dates and a certificate. Every fault comes with one line saying why.
#pragma once

#include <cstdint>

enum FleetResult : int16_t {
  FLEET_OK = 0,
  FLEET_BAD_DATE = 1,         // a date that does not parse, or a due date before the calibration
  FLEET_BAD_CERTIFICATE = 2,  // missing, not a regular file, too large, neither PDF nor text
};
