// The transfer values, zero until a setup row sets them.
#include "script/transfer_values.h"

int16_t ReadFirstPage;
int16_t ReadPageCount;
uint8_t* ReadTarget;
const uint8_t* WriteSource;
uint16_t WriteLength;
uint16_t WriteAddress;
uint8_t ClearControlByte;
