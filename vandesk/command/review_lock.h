// The review's lock: held by every command that changes a mission's review (a signature, a
// reference) from reading the mission's state to the commit of its rows, so that two people
// acting on one archive at once are taken in turn and the rules hold on the state each sees. On
// a server archive it is an advisory lock of the server, on a connection of its own; on a
// folder archive, a lock on the archive's folder. It goes when the process ends, however.
#pragma once

#include <string>

#include "vandesk/command/archive_location.h"
#include "vandesk/postgres/postgres_connection.h"

struct ReviewLock {
  int folderFd = -1;
  PostgresConnection server;
  bool held = false;
};

// Waits for the lock of the archive at `location`; false with one line in `why`.
bool TakeReviewLock(const ArchiveLocation& location, ReviewLock& lock, std::string& why);
void ReleaseReviewLock(ReviewLock& lock);
