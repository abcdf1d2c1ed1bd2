// The identity of the logger last found on the bus; zero until the search step reads one.
#include "mission/device_id.h"

uint16_t CurrentDeviceId[DEVICE_ID_LENGTH] = {};
