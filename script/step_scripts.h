// The three built-in scripts: the download, the status read and the new mission.
#pragma once

#include "script/step_record.h"

extern const StepRecord DownloadScript[12];
extern const StepRecord StatusScript[6];
extern const StepRecord MissionScript[14];
