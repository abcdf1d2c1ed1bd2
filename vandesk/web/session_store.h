// The signed-in sessions of one server run, kept in memory only: each under a random key that a
// cookie carries, with its account, its anti-forgery token, and its idle and age limits. A key
// from an earlier run names nothing here, so a restart signs everyone out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

inline constexpr int64_t SESSION_IDLE_DEFAULT_MINUTES = 15;
inline constexpr int64_t SESSION_AGE_MAX_SECONDS = 12 * 3600;
// Sessions kept at once; beyond this the one idle longest goes first, so that a client making
// sign-in forms without end cannot fill the memory.
inline constexpr std::size_t SESSIONS_MAX = 4096;
// A session key and an anti-forgery token: 32 random bytes each, as hexadecimal.
inline constexpr std::size_t SESSION_KEY_BYTES = 32;

struct SessionLimits {
  int64_t idleSeconds = SESSION_IDLE_DEFAULT_MINUTES * 60;
  int64_t maxAgeSeconds = SESSION_AGE_MAX_SECONDS;
  std::size_t most = SESSIONS_MAX;
};

// One session as the pages see it. A session without an account holds only the token of a
// sign-in form, so that the sign-in itself is a POST checked like any other.
struct WebSession {
  std::string account;    // the signed-in account's name; empty before sign-in
  std::string formToken;  // the anti-forgery token this session's forms carry
  int64_t createdAt = 0;
  int64_t lastSeenAt = 0;
  // Whether the account has signed something in this session: the first signing asks the
  // account name and the password again, later ones the password alone.
  bool hasSigned = false;
};

// Seconds on a clock that only goes forward; tests give one they move themselves.
using SessionClock = std::function<int64_t()>;

// The steady clock in seconds.
int64_t SteadySeconds();

class SessionStore {
 public:
  explicit SessionStore(const SessionLimits& limits = SessionLimits{},
                        SessionClock clock = SteadySeconds);

  // A new session for `account` (empty for a sign-in form's) under a new key and a new token;
  // the session under `previous`, if any, ends, so that a key known before sign-in is worth
  // nothing after it. False when the kernel gave no random bytes.
  bool Begin(const std::string& account, const std::string& previous, std::string& key,
             WebSession& session);

  // The live session under `key`, its idle time started again; false when there is none or it
  // has been idle or alive too long (it is then gone).
  bool Touch(const std::string& key, WebSession& session);

  // Notes that the session's account has signed; false when the session is gone.
  bool MarkSigned(const std::string& key);

  // Ends the session under `key`, if any.
  void End(const std::string& key);

  std::size_t Count() const;

 private:
  bool Expired(const WebSession& session, int64_t now) const;
  void DropOldest();

  SessionLimits limits_;
  SessionClock clock_;
  mutable std::mutex lock_;
  std::map<std::string, WebSession> sessions_;
};
