// Sessions: opening one renews the driver discovery and asks the sub-driver for the port, so
// that a port shared by several programs is held by one at a time; the handle is the port
// number, or 0 while another program holds the port. Ending one gives the port back.
#include "driver/driver_function.h"
#include "driver/driver_gate.h"

namespace {

// The sub-driver's session functions. The start answers AL 1 when the port is this program's
// and AL 0 while another holds it; a driver that knows no sessions (carry set) shares the port
// with everyone, so the start then succeeds as well.
constexpr uint16_t SESSION_START_FUNCTION = 0x0E;
constexpr uint16_t SESSION_START_AL = 0x01;
constexpr uint16_t SESSION_END_FUNCTION = 0x0F;

}  // namespace

int32_t NetStartSession(int16_t portNumber, int16_t, int16_t, int16_t) {
  if (NetFindDrivers(SubDriverVector, MainDriverVector) == 0) {
    SubDriverVector = 0;
    MainDriverVector = 0;
    return 0;
  }
  // Port 0 is never acquired and a negative one is not available: no session to ask for.
  if (portNumber <= 0) return portNumber;
  DriverRegisters.inAx =
      FunctionAx(HandlePort(portNumber), SESSION_START_FUNCTION, SESSION_START_AL);
  if (IssueFunction(SubDriverVector) && OutAl() == 0) return 0;
  return portNumber;
}

int16_t NetEndSession(int32_t handle) {
  if (handle > 0 && SubDriverVector != 0) {
    DriverRegisters.inAx = FunctionAx(HandlePort(handle), SESSION_END_FUNCTION, 0);
    IssueFunction(SubDriverVector);
  }
  return 1;
}

int16_t NetCheckSession(int32_t) {
  return 1;
}

int32_t NetStartPortSession(int16_t portNumber) {
  return NetStartSession(static_cast<int16_t>(portNumber & 0x0F), 0, 0, 0);
}
