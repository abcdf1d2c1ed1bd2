// Number entry, one key at a time, from the console keyboard.
#include "vanstart/number_entry.h"

#include <cstdio>

#include "platform/console.h"

namespace {

KeySource readKey = ConsoleReadKey;

// One entry as it is typed: the magnitude so far, the characters counted, a leading minus.
struct Entry {
  int32_t value = 0;
  int16_t count = 0;
  bool negative = false;
};

enum class EntryEnd { TYPING, ENTER, FULL, ESCAPE };

// Takes one key into the entry and tells whether the entry has ended, and how.
EntryEnd TakeKey(Entry& entry, int key, int16_t maxChars) {
  if (key == KEY_ESCAPE) return EntryEnd::ESCAPE;
  if (key == KEY_ENTER) {
    std::printf("\n");
    return EntryEnd::ENTER;
  }
  if (key == '-' && entry.count == 0) {
    entry.negative = true;
    std::printf("-");
    ++entry.count;
  } else if (key == KEY_BACKSPACE && entry.count > 0) {
    if (entry.negative && entry.count == 1) {
      entry.negative = false;
    } else {
      entry.value /= 10;
    }
    std::printf("%c %c", KEY_BACKSPACE, KEY_BACKSPACE);
    --entry.count;
  } else if (key >= '0' && key <= '9') {
    std::printf("%c", key);
    entry.value = entry.value * 10 + (key - '0');
    ++entry.count;
  }
  return entry.count < maxChars ? EntryEnd::TYPING : EntryEnd::FULL;
}

}  // namespace

int16_t AskNumber(const char* prompt, int16_t maxChars, int32_t& value, int32_t minimum,
                  int32_t maximum) {
  for (;;) {
    std::printf("%s", prompt);
    Entry entry;
    EntryEnd end = EntryEnd::TYPING;
    while (end == EntryEnd::TYPING)
      end = TakeKey(entry, readKey(), maxChars);
    if (end == EntryEnd::ESCAPE) {
      std::printf("  Aborted\n\n");
      return 0;
    }
    std::printf("\n\n");
    value = entry.negative ? -entry.value : entry.value;
    if (value >= minimum && value <= maximum) return 1;
  }
}

void SetKeySource(KeySource source) {
  readKey = source != nullptr ? source : ConsoleReadKey;
}
