// The program's files as DOS starts it: the three standard descriptors made sure of before the
// program opens anything, and a write that the file-size limit refuses failing as a write to a
// full disk does, rather than ending the program.
#pragma once

// Opens /dev/null in place of each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes a standard stream's number (a report file that would also receive
// everything printed, say), and ignores SIGXFSZ, so that a write past RLIMIT_FSIZE fails with
// EFBIG and the program reports it like any failed write. Call it first thing in main. False
// when a closed descriptor could not be filled: the program must then end at once with exit
// code 1, opening nothing.
bool OpenStandardStreams();
