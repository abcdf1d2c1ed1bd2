// Resident programs: what was loaded into memory before a tool ran (under DOS, the drivers that
// took their interrupt vectors at boot). Whatever stands in for them registers a loader when the
// program is linked; the tool's start-up runs the loaders once, before its main flow.
#pragma once

using ResidentLoader = void (*)();

// Adds a loader; called from static initialisation, so it keeps at most a handful.
void RegisterResidentLoader(ResidentLoader loader);

// Runs every registered loader once, in the order registered; later calls do nothing.
void LoadResidentPrograms();
