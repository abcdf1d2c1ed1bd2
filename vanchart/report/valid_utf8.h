// Text that may hold any bytes (a file name), made fit for what takes only UTF-8 (the drawing
// library, JSON): every byte that does not begin or continue a well-formed sequence becomes the
// replacement character U+FFFD, one for each such byte.
#pragma once

#include <string>
#include <string_view>

// True when `text` is well-formed UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` with each byte of an ill-formed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
