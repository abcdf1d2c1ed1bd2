// Sessions: opening one renews the driver discovery and hands back the port number as the
// handle; no driver function is issued for them.
#include "driver/driver_gate.h"

int32_t NetStartSession(int16_t portNumber, int16_t, int16_t, int16_t) {
  if (NetFindDrivers(SubDriverVector, MainDriverVector) == 0) {
    SubDriverVector = 0;
    MainDriverVector = 0;
    return 0;
  }
  return portNumber;
}

int16_t NetEndSession(int32_t) {
  return 1;
}

int16_t NetCheckSession(int32_t) {
  return 1;
}

int32_t NetStartPortSession(int16_t portNumber) {
  return NetStartSession(static_cast<int16_t>(portNumber & 0x0F), 0, 0, 0);
}
