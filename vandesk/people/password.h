// A password held in memory: one buffer of its own, never copied, wiped when it goes, so that no
// copy of what was typed outlives its use. The rooms that read, hash and check passwords take it
// by reference.
#pragma once

#include <cstddef>

// A password is 12 to 1024 bytes.
inline constexpr std::size_t PASSWORD_MIN = 12;
inline constexpr std::size_t PASSWORD_MAX = 1024;

class Password {
 public:
  Password() = default;
  ~Password();
  Password(const Password&) = delete;
  Password& operator=(const Password&) = delete;

  const char* Bytes() const { return bytes_; }
  std::size_t Size() const { return size_; }

  // Adds one byte; false when the buffer is full (PASSWORD_MAX + 1 bytes, so that one byte past
  // the limit is seen).
  bool Append(char byte);
  // Drops the last byte (a CR before the line's end).
  void DropLast();
  // Wipes it: empty again.
  void Clear();
  // The same bytes, compared in a time that does not depend on where they differ.
  bool Same(const Password& other) const;

 private:
  char bytes_[PASSWORD_MAX + 1] = {};
  std::size_t size_ = 0;
};
