// The driver interface's common ground: the process-wide port, session and vector values, the
// one register block and call gate, driver discovery by ID string, the default port, sessions,
// driver versions, and the millisecond clock and delay.
#pragma once

#include <cstdint>

inline constexpr int16_t NET_NO_DRIVER = -200;

// The one register block through which every driver function is issued. Input fields keep their
// values from call to call; the gate fills the output fields, the segments and the carry flag.
struct DriverRegisterBlock {
  uint16_t inAx, inBx, inCx, inDx, inSi, inDi;
  uint16_t outAx, outBx, outCx, outDx, outSi, outDi;
  uint16_t es, ds;
  uint8_t carry;
};

extern int16_t PortNumber;
extern int16_t PortType;
extern int32_t SessionHandle;
extern uint16_t MainDriverVector;
extern uint16_t SubDriverVector;
extern DriverRegisterBlock DriverRegisters;

// 1 when both drivers were found among vectors 0x60-0x66 (the highest match wins), else 0.
int16_t NetFindDrivers(uint16_t& subVector, uint16_t& mainVector);
// 1 = ID copied into `text` (at least 51 characters); 0 = empty vector; -1 = length over 50.
int16_t NetReadDriverId(uint16_t interruptNumber, char* text);
void NetCallDriver(uint16_t interruptNumber, DriverRegisterBlock& registers);

// 1, or 0 when the drivers were not found.
int16_t NetReadDefaultPort(int16_t& portNumber, int16_t& portType);

int32_t NetStartSession(int16_t portNumber, int16_t portType, int16_t unused1, int16_t unused2);
int16_t NetEndSession(int32_t handle);
int16_t NetCheckSession(int32_t handle);
int32_t NetStartPortSession(int16_t portNumber);

int16_t NetMainDriverVersion(char* text);
int16_t NetSubDriverVersion(int16_t portType, char* text);

uint32_t ClockMs();
uint32_t DelayMs(uint32_t ms);
