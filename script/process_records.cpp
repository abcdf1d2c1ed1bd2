// The process-wide records, zeroed when the process starts and kept until it ends.
#include "script/process_records.h"

MissionStatus TheMissionStatus;
AlarmLog TheAlarmLog;
Histogram TheHistogram;
TemperatureLog TheTemperatureLog;
uint8_t StateBuffer[STATE_BUFFER_SIZE];
