// Number entry at the console: a prompt, the keys echoed as typed, backspace to correct, the
// range checked and the prompt repeated until the answer is in range, Escape to give up.
#pragma once

#include <cstdint>

// 1 with a number from `minimum` to `maximum` in `value`; 0 when the user pressed Escape. An
// entry ends with Enter or by itself once it holds `maxChars` characters, a minus included.
int16_t AskNumber(const char* prompt, int16_t maxChars, int32_t& value, int32_t minimum,
                  int32_t maximum);

// Test seam: the source of keys (ConsoleReadKey); nullptr puts it back.
using KeySource = int (*)();
void SetKeySource(KeySource source);
