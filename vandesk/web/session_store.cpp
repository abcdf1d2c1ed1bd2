// Sessions in one map under one lock; expiry is checked when a key is shown, and the whole map
// is swept only when it is full.
#include "vandesk/web/session_store.h"

#include <chrono>
#include <utility>

#include "vandesk/web/access_token.h"

// Turns a random key into a live session or a refusal, by way of one map. Begin adds an entry,
// Touch checks its age and restarts its idle time, and MarkSigned and End change or remove it.
// These and Count take the lock themselves; Expired and DropOldest run inside a caller's lock and
// must not take it, because the mutex is not recursive.
int64_t SteadySeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SessionStore::SessionStore(const SessionLimits& limits, SessionClock clock)
    : limits_(limits), clock_(std::move(clock)) {}

// Either limit alone ends a session, and reaching it is enough: with 900 idle seconds, one last
// seen at 100 is live at 999 and expired at 1000.
bool SessionStore::Expired(const WebSession& session, int64_t now) const {
  return now - session.lastSeenAt >= limits_.idleSeconds ||
         now - session.createdAt >= limits_.maxAgeSeconds;
}

void SessionStore::DropOldest() {
  const int64_t now = clock_();
  auto oldest = sessions_.end();
  for (auto at = sessions_.begin(); at != sessions_.end();) {
    if (Expired(at->second, now)) {
      at = sessions_.erase(at);
      continue;
    }
    if (oldest == sessions_.end() || at->second.lastSeenAt < oldest->second.lastSeenAt) {
      oldest = at;
    }
    ++at;
  }
  // The sweep may have made room already, and then no live session is dropped.
  if (sessions_.size() >= limits_.most && oldest != sessions_.end()) sessions_.erase(oldest);
}

bool SessionStore::Begin(const std::string& account, const std::string& previous, std::string& key,
                         WebSession& session) {
  std::string fresh = RandomHex(SESSION_KEY_BYTES);
  std::string token = RandomHex(SESSION_KEY_BYTES);
  // Checked before `previous` is erased, so a failure leaves the old session in place.
  if (fresh.empty() || token.empty()) return false;
  std::lock_guard<std::mutex> hold(lock_);
  // Erased before the size is checked, so replacing one's own session in a full map pushes nobody
  // else out.
  if (!previous.empty()) sessions_.erase(previous);
  if (sessions_.size() >= limits_.most) DropOldest();
  const int64_t now = clock_();
  session = WebSession{account, std::move(token), now, now, false};
  sessions_[fresh] = session;
  key = std::move(fresh);
  return true;
}

bool SessionStore::Touch(const std::string& key, WebSession& session) {
  if (key.empty()) return false;
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = sessions_.find(key);
  if (found == sessions_.end()) return false;
  const int64_t now = clock_();
  if (Expired(found->second, now)) {
    sessions_.erase(found);
    return false;
  }
  found->second.lastSeenAt = now;
  session = found->second;
  return true;
}

bool SessionStore::MarkSigned(const std::string& key) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = sessions_.find(key);
  if (found == sessions_.end()) return false;
  found->second.hasSigned = true;
  return true;
}

void SessionStore::End(const std::string& key) {
  std::lock_guard<std::mutex> hold(lock_);
  sessions_.erase(key);
}

std::size_t SessionStore::Count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return sessions_.size();
}
