// Reading passwords: at a terminal, asked without echo (a new one twice, the two the same);
// otherwise only from a descriptor the caller names, one line a password in the order the
// terminal would ask them. Every password is 12 to 1024 bytes and goes straight into a Password;
// nothing else holds a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vandesk/people/password.h"

enum PasswordRead : int16_t {
  PASSWORD_READ = 0,
  PASSWORD_REFUSED = 1,    // a line that is no password, or two new ones that differ
  PASSWORD_CANCELLED = 2,  // the terminal's interrupt, quit, suspend or end-of-file key
};

// One password asked for: the words the terminal shows, and whether it is a new one (asked twice
// at a terminal, once from a descriptor).
struct PasswordAsk {
  std::string prompt;  // "Password for alice: "
  bool isNew = false;
};

// Where the passwords come from: a descriptor the caller named (`--password-fd N`), or the
// terminal (read and written on `fd`, its echo off while a password is typed).
struct PasswordSource {
  int fd = -1;
  bool terminal = false;
};

// The controlling terminal opened for asking, or PASSWORD_REFUSED with `why` set when there is
// none (then a descriptor must be named).
PasswordRead OpenPasswordTerminal(PasswordSource& source, std::string& why);

// One line from descriptor `fd`: the bytes before its LF (a CR just before it dropped), 12 to
// 1024 of them, no NUL. Reads no byte past the LF, so the next password stays for the next call.
PasswordRead ReadPasswordLine(int fd, Password& password, std::string& why);

// At the terminal `fd`: writes `prompt`, reads one line with the echo off (the erase and kill
// keys edit it; the interrupt, quit, suspend and end-of-file keys cancel, sending no signal), and
// gives the modes back before it returns.
PasswordRead AskPassword(int fd, const std::string& prompt, Password& password, std::string& why);

// `count` passwords in the order of `asks`, into `passwords` (as many as `asks`). At a terminal
// a new one is asked twice and must be the same both times; from a descriptor it is one line.
// On any failure every password read so far is wiped.
PasswordRead ReadPasswords(const PasswordSource& source, const PasswordAsk* asks, std::size_t count,
                           Password* passwords, std::string& why);
