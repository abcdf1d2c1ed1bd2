// Password lines read a byte at a time with read(2): no buffer of the C library keeps a copy,
// and no byte past the line is taken from the descriptor.
#include "vandesk/people/password_input.h"

#include <fcntl.h>
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

PasswordRead Refused(std::string& why, std::string line) {
  why = std::move(line);
  return PASSWORD_REFUSED;
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// The terminal's keys that would send a signal or end the input: read as keys, they cancel.
bool IsCancelKey(const termios& modes, char byte) {
  const auto key = static_cast<cc_t>(byte);
  return key != _POSIX_VDISABLE && (key == modes.c_cc[VINTR] || key == modes.c_cc[VQUIT] ||
                                    key == modes.c_cc[VSUSP] || key == modes.c_cc[VEOF]);
}

// The terminal's erase and kill keys, done here as the terminal's own line editing would.
bool EditLine(const termios& modes, char byte, Password& password) {
  const auto key = static_cast<cc_t>(byte);
  if (key == _POSIX_VDISABLE) return false;
  if (key == modes.c_cc[VERASE] || byte == '\b' || byte == '\x7f') {
    password.DropLast();
    return true;
  }
  if (key == modes.c_cc[VKILL]) {
    password.Clear();
    return true;
  }
  return false;
}

// Reads one line into `password`; `terminal` holds the modes when it is a terminal's.
PasswordRead ReadLine(int fd, const termios* terminal, Password& password, std::string& why) {
  const std::string source = terminal != nullptr
                                 ? std::string("the password")
                                 : "the password on descriptor " + std::to_string(fd);
  password.Clear();
  char byte = 0;
  PasswordRead result = PASSWORD_READ;
  for (;;) {
    const ssize_t got = read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result = Refused(why, source + " cannot be read: " + std::strerror(errno));
      break;
    }
    if (got == 0) {
      result = terminal != nullptr
                   ? PASSWORD_CANCELLED
                   : Refused(why, source + " is missing or does not end in a line feed");
      if (result == PASSWORD_CANCELLED) why = "no password given";
      break;
    }
    if (terminal != nullptr && IsCancelKey(*terminal, byte)) {
      why = "no password given";
      result = PASSWORD_CANCELLED;
      break;
    }
    if (terminal != nullptr && EditLine(*terminal, byte, password)) continue;
    // Without the terminal's own mapping a terminal's Enter is a CR.
    if (byte == '\n' || (terminal != nullptr && byte == '\r')) break;
    if (byte == '\0') {
      result = Refused(why, source + " holds a NUL byte");
      break;
    }
    if (!password.Append(byte)) {
      result = Refused(why, source + " is longer than 1024 bytes");
      break;
    }
  }
  sodium_memzero(&byte, sizeof byte);
  if (result == PASSWORD_READ) {
    if (password.Size() > 0 && password.Bytes()[password.Size() - 1] == '\r') password.DropLast();
    if (password.Size() > PASSWORD_MAX) {
      result = Refused(why, source + " is longer than 1024 bytes");
    } else if (password.Size() < PASSWORD_MIN) {
      result = Refused(why, source + " is shorter than 12 bytes");
    }
  }
  if (result != PASSWORD_READ) password.Clear();
  return result;
}

PasswordRead AskNew(int fd, const std::string& prompt, Password& password, std::string& why) {
  PasswordRead result = AskPassword(fd, prompt, password, why);
  if (result != PASSWORD_READ) return result;
  Password again;
  result = AskPassword(fd, "Again, to confirm: ", again, why);
  if (result == PASSWORD_READ && !again.Same(password))
    result = Refused(why, "the two new passwords differ");
  if (result != PASSWORD_READ) password.Clear();
  return result;
}

}  // namespace

PasswordRead OpenPasswordTerminal(PasswordSource& source, std::string& why) {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || isatty(fd) == 0) {
    if (fd >= 0) close(fd);
    return Refused(why, "no terminal to ask the password at: name a descriptor with --password-fd");
  }
  source.fd = fd;
  source.terminal = true;
  return PASSWORD_READ;
}

PasswordRead ReadPasswordLine(int fd, Password& password, std::string& why) {
  return ReadLine(fd, nullptr, password, why);
}

PasswordRead AskPassword(int fd, const std::string& prompt, Password& password, std::string& why) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0)
    return Refused(why, std::string("the terminal cannot be set: ") + std::strerror(errno));
  // Byte by byte, without echo, the signal keys read as keys (they cancel) so that no signal
  // can end the program while the echo is off; erase and kill are done while reading.
  termios quiet = modes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ISIG | ICANON);
  quiet.c_cc[VMIN] = 1;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &quiet) != 0)
    return Refused(why, std::string("the terminal cannot be set: ") + std::strerror(errno));
  WriteAll(fd, prompt);
  const PasswordRead result = ReadLine(fd, &modes, password, why);
  // The line feed typed was not echoed; the next output begins on a line of its own.
  WriteAll(fd, "\n");
  tcsetattr(fd, TCSANOW, &modes);
  return result;
}

PasswordRead ReadPasswords(const PasswordSource& source, const PasswordAsk* asks, std::size_t count,
                           Password* passwords, std::string& why) {
  PasswordRead result = PASSWORD_READ;
  for (std::size_t i = 0; i < count && result == PASSWORD_READ; ++i) {
    if (!source.terminal) {
      result = ReadPasswordLine(source.fd, passwords[i], why);
    } else if (asks[i].isNew) {
      result = AskNew(source.fd, asks[i].prompt, passwords[i], why);
    } else {
      result = AskPassword(source.fd, asks[i].prompt, passwords[i], why);
    }
  }
  if (result != PASSWORD_READ) {
    for (std::size_t i = 0; i < count; ++i)
      passwords[i].Clear();
  }
  return result;
}
