// Where an archive is, read from the command line in one place: a directory of this machine,
// or a database server's URI (postgresql://...), which a later store can take.
#pragma once

#include <cstdint>
#include <string>

enum ArchiveKind : uint8_t {
  ARCHIVE_DIRECTORY = 0,
  ARCHIVE_SERVER,  // a postgresql:// or postgres:// URI
};

struct ArchiveLocation {
  ArchiveKind kind;
  std::string text;  // the path or the URI, as given
};

// False with one line in `why` for an empty name.
bool ReadArchiveLocation(const std::string& text, ArchiveLocation& location, std::string& why);
