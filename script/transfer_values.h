// The transfer values: what a setup row chooses for the page read or memory write of the row
// after it. Only setup rows change them, so a repeated or rewound transfer finds them in place.
#pragma once

#include <cstdint>

extern int16_t ReadFirstPage;
extern int16_t ReadPageCount;
extern uint8_t* ReadTarget;
extern const uint8_t* WriteSource;
extern uint16_t WriteLength;
extern uint16_t WriteAddress;
extern uint8_t ClearControlByte;
