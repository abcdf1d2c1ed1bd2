// The driver interface's process-wide values: port, session, the two drivers' interrupt
// numbers and the one register block; all start at zero.
#include "driver/driver_gate.h"

int16_t PortNumber;
int16_t PortType;
int32_t SessionHandle;
uint16_t MainDriverVector;
uint16_t SubDriverVector;
DriverRegisterBlock DriverRegisters;
