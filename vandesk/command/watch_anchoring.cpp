// The anchoring thread: it sleeps until poked, stopped, or the time cadence's next look, then
// reads what lies under no token and anchors when due.
#include "vandesk/command/watch_anchoring.h"

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <ctime>

#include "vandesk/archive/archive_anchors.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/command/archive_opening.h"

namespace {

// How often the time cadence is looked at between downloads.
constexpr std::chrono::seconds TIME_LOOK{20};

int64_t Now() {
  return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

WatchAnchoring::WatchAnchoring(const ArchiveLocation& archive, const std::string& actor,
                               const AnchorAuthority& authority, const AnchorCadence& cadence)
    : archive_(archive), actor_(actor), authority_(authority), cadence_(cadence) {}

WatchAnchoring::~WatchAnchoring() {
  Stop();
}

void WatchAnchoring::Start() {
  // The thread is started with every signal blocked, and keeps them so: a signal meant for the
  // desk is always taken by the desk's own thread, which its handlers and waits expect.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  thread_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void WatchAnchoring::Poke() {
  const std::lock_guard<std::mutex> lock(mutex_);
  poked_ = true;
  wake_.notify_one();
}

std::vector<std::string> WatchAnchoring::TakeLines() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> lines;
  lines.swap(lines_);
  return lines;
}

void WatchAnchoring::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void WatchAnchoring::Say(std::string line) {
  const std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(std::move(line));
}

void WatchAnchoring::Run() {
  Archive archive;
  bool opened = false;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Until the retry's time after a failure, else the time cadence's next look.
    std::chrono::seconds pause = cadence_.afterMinutes > 0 ? TIME_LOOK : std::chrono::hours(24);
    if (retryAt_ > 0) pause = std::chrono::seconds(retryAt_ > Now() ? retryAt_ - Now() : 0);
    wake_.wait_for(lock, pause, [this] { return stopping_ || poked_; });
    // A download kept just before the stop is still looked at (watch --once ends so).
    const bool last = stopping_;
    if (last && !poked_) break;
    poked_ = false;
    if (Now() >= retryAt_) {
      lock.unlock();
      Look(archive, opened);
      lock.lock();
    }
    if (last) break;
  }
  if (opened) CloseArchive(archive);
}

void WatchAnchoring::Look(Archive& archive, bool& opened) {
  std::string why;
  if (!opened) {
    opened = OpenArchiveAt(archive_, false, archive, why);
    if (opened) SetArchiveActor(archive, actor_);
  }
  std::vector<AnchorToken> tokens;
  UnanchoredRecords unanchored;
  ArchiveMessage message{};
  bool read = opened && ReadAnchorTokens(archive, tokens, message) == ARCHIVE_OK;
  read = read && ReadRecordsAfter(archive, tokens.empty() ? 0 : tokens.back().position,
                                  unanchored.count, unanchored.oldestTime, message) == ARCHIVE_OK;
  if (opened && !read) why = message.text;
  AnchorTaking taken = TAKING_NOTHING_NEW;
  AnchorToken kept;
  if (read && !AnchorDue(cadence_, unanchored, Now())) return;
  if (read) taken = TakeAnchor(archive, authority_, cadence_, kept, why);
  if (taken == TAKING_NOTHING_NEW) return;
  if (taken == TAKING_ANCHORED) {
    failures_ = 0;
    retryAt_ = 0;
    Say(AnchoredLine(kept, why));
    return;
  }
  // A connection that failed is opened afresh for the next attempt.
  if (opened && !read) {
    CloseArchive(archive);
    opened = false;
  }
  const std::chrono::seconds pause = AnchorRetryPause(++failures_);
  retryAt_ = Now() + pause.count();
  Say("anchor failed: " + why + "; trying again in " + std::to_string(pause.count()) + " s");
}
