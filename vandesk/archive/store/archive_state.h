// What an open archive holds, the archive's own: its store's backend and database, the folder it
// keeps its files in, and where it is, as messages name it.
#pragma once

#include <string>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/store/store_backend.h"

inline constexpr int ARCHIVE_LOCATION_SIZE = 1024;

struct ArchiveState {
  const StoreBackend* backend = nullptr;
  StoreHandle* store = nullptr;
  int folderFd = -1;                          // -1 for a server archive, which has no folder
  char location[ARCHIVE_LOCATION_SIZE] = {};  // the folder, or the URI with its password masked
  bool readOnly = false;                      // opened read-only: nothing written through it
  std::string actor;                          // who acts; empty: the operating system's user
};
