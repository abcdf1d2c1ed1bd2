// Names of files inside the archive: the check that a name stays inside it, and the numbered
// variant that a download takes when its name is already taken.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vandesk/naming/file_name_pattern.h"

// NAME_OK when `name` is relative, has no empty, "." or ".." part, no part beginning with '.'
// (the archive's own files begin so), no control character, and fits the name limits.
NameResult CheckArchiveName(const char* name, NameMessage& message);

// `base` for number 1, `base-N` for a later one, into `out` (at most `size` bytes, NUL
// included). False when it does not fit.
bool NumberedName(const char* base, int32_t number, char* out, std::size_t size);
