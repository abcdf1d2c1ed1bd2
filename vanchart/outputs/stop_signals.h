// How a run ends when it is told to stop: SIGINT, SIGTERM and SIGHUP roll back the outputs (as a
// failed commit does), write one line on standard error and end the process by the same
// signal, so that the shell reports 130, 143 or 129. SIGPIPE and SIGXFSZ are ignored: a reader
// that went away, or a file past its size limit, is a failed write to report, not a death
// halfway through.
#pragma once

// Installs the handlers; false when the system refuses one.
bool InstallStopSignals();

// Holds the stop signals until the process ends: once the outputs are committed, a late
// signal must not turn a finished run into a stopped one.
void HoldStopSignalsToTheEnd();
