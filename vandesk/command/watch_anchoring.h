// Watch's anchoring beside the desk: a thread of its own, with its own connection to the
// archive, that anchors the chain's head at the cadence asked for, so that no download ever
// waits for an authority. A failed anchor is one line and another attempt later; the desk's
// thread prints the lines, and nothing of an anchor stops the desk.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vandesk/command/anchor_cadence.h"
#include "vandesk/command/anchor_taking.h"
#include "vandesk/command/archive_location.h"

class WatchAnchoring {
 public:
  // `actor` is who the anchors are recorded as: the account signed in, or the system's user.
  WatchAnchoring(const ArchiveLocation& archive, const std::string& actor,
                 const AnchorAuthority& authority, const AnchorCadence& cadence);
  // Stops and joins the thread; a download kept just before is still anchored when due, and an
  // exchange in flight ends within its bound.
  ~WatchAnchoring();
  WatchAnchoring(const WatchAnchoring&) = delete;
  WatchAnchoring& operator=(const WatchAnchoring&) = delete;

  void Start();
  // A download was kept: look at the cadence now.
  void Poke();
  // The lines the thread has for the desk since the last call, oldest first.
  std::vector<std::string> TakeLines();
  void Stop();

 private:
  void Run();
  // One look at the archive: anchors when the cadence wants it. Sets the next look's time.
  void Look(Archive& archive, bool& opened);
  void Say(std::string line);

  ArchiveLocation archive_;
  std::string actor_;
  AnchorAuthority authority_;
  AnchorCadence cadence_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool poked_ = true;  // look once at start: rows past the cadence may be waiting already
  uint32_t failures_ = 0;
  int64_t retryAt_ = 0;  // no attempt before this (seconds since 1970 UTC)
  std::vector<std::string> lines_;
  std::thread thread_;
};
