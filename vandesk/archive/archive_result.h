// The results every archive operation gives, and the one-line message that goes with a fault.
#pragma once

#include <cstdint>

enum ArchiveResult : int16_t {
  ARCHIVE_OK = 0,
  ARCHIVE_NOT_FOUND = 1,       // no archive, no such record
  ARCHIVE_LOCKED = 2,          // the database stayed locked by another program past the timeout
  ARCHIVE_NO_SPACE = 3,        // the archive's disk is full
  ARCHIVE_UNWRITABLE = 4,      // permission refused, read-only file system
  ARCHIVE_IO = 5,              // any other fault of the file system or the database
  ARCHIVE_BAD_RECORD = 6,      // a record or name the archive cannot hold
  ARCHIVE_DAMAGED = 7,         // not an archive's database, or one damaged
  ARCHIVE_TOO_NEW = 8,         // made by a later version of the archive's schema
  ARCHIVE_NAME_TAKEN = 9,      // every numbered variant of a name is taken
  ARCHIVE_UNREACHABLE = 10,    // the archive's server does not answer, or the connection was lost
  ARCHIVE_NAME_TOO_LONG = 11,  // the archive's folder name is longer than the archive holds
  ARCHIVE_OLD_SCHEMA = 12,  // a reader met a schema older than this build's; a writer upgrades it
  ARCHIVE_DUPLICATE = 13,   // an imported report the archive holds already (the same SHA-256)
};

struct ArchiveMessage {
  char text[512];
};

// Writes the message and gives `result`, so a fault is reported and returned in one statement.
ArchiveResult ArchiveFault(ArchiveMessage& message, ArchiveResult result, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The result of a failed system call, from its errno: no space, unwritable, or I/O.
ArchiveResult ResultOfErrno(int error);
