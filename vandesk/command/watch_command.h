// `vandesk watch`: the command line read and checked in full (pattern, profile, timeout) before
// the bench or the archive is touched, then the desk's loop with the archive keeping each
// download.
#pragma once

// argv[first] is the first argument after "watch"; the exit code.
int RunWatchCommand(int argc, char** argv, int first);
