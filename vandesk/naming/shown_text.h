// A user's text as a one-line message quotes it: control characters shown as '?', cut short at
// a character's boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// At most `limit` bytes of `text`, with every byte below 0x20 and 0x7F as '?', never ending in
// the middle of a UTF-8 sequence.
std::string ShownText(std::string_view text, std::size_t limit);
