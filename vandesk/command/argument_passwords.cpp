// Hiding URI passwords in the process's own argument strings.
#include "vandesk/command/argument_passwords.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "vandesk/postgres/postgres_uri.h"

namespace {

// Overwrites with '*' the part of `text` that masking changes: everything between the longest
// run the two share at the start and the longest they share at the end. With two passwords in
// one URI this hides what lies between them as well, which errs towards hiding.
void StarChangedPart(char* text, const std::string& masked) {
  const std::size_t size = std::strlen(text);
  std::size_t head = 0;
  while (head < size && head < masked.size() && text[head] == masked[head])
    ++head;
  std::size_t tail = 0;
  while (tail < size - head && tail < masked.size() - head &&
         text[size - 1 - tail] == masked[masked.size() - 1 - tail]) {
    ++tail;
  }
  std::memset(text + head, '*', size - head - tail);
}

}  // namespace

bool HideArgumentPasswords(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!IsPostgresUri(argv[i]) && !LooksLikeKeyValueString(argv[i])) continue;
    const std::string masked = MaskPassword(argv[i]);
    if (masked == argv[i]) continue;
    // The copy lives as long as the process, as the arguments themselves do.
    char* copy = strdup(argv[i]);
    if (copy == nullptr) return false;
    StarChangedPart(argv[i], masked);
    argv[i] = copy;
  }
  return true;
}
