// Opening a file the desk reads from outside (a token file, a profile, a report to import): only
// a regular file is read, and the open itself never waits, so a FIFO or a device given by mistake
// is refused in one line instead of hanging the desk.
#pragma once

#include <string>

// Opens `path` for reading. Gives the descriptor (blocking reads, close-on-exec), or -1 with
// `why` set to one line such as "is not a regular file" or the system's error text.
int OpenRegularFileForReading(const char* path, std::string& why);

// Reads the whole regular file `path` into `bytes`, refusing one past `limit` bytes. False with
// `why` set on any fault.
bool ReadRegularFile(const char* path, std::size_t limit, std::string& bytes, std::string& why);
