// The three standard descriptors made sure of at start-up, before the program opens anything.
#pragma once

// Opens /dev/null in place of each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes a standard stream's number (a report file that would also receive
// everything printed, say). Call it first thing in main. False when a closed descriptor could
// not be filled: the program must then end at once with exit code 1, opening nothing.
bool OpenStandardStreams();
