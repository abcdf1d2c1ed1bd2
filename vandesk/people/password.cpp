// The password's buffer, wiped with libsodium's memzero, which the compiler may not leave out.
#include "vandesk/people/password.h"

#include <sodium.h>

Password::~Password() {
  Clear();
}

bool Password::Append(char byte) {
  if (size_ == sizeof bytes_) return false;
  bytes_[size_++] = byte;
  return true;
}

void Password::DropLast() {
  if (size_ == 0) return;
  --size_;
  sodium_memzero(bytes_ + size_, 1);
}

void Password::Clear() {
  sodium_memzero(bytes_, sizeof bytes_);
  size_ = 0;
}

bool Password::Same(const Password& other) const {
  return size_ == other.size_ && sodium_memcmp(bytes_, other.bytes_, sizeof bytes_) == 0;
}
