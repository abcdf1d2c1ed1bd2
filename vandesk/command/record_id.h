// A record's id as the commands take it: a whole number from 1.
#pragma once

#include <cstdint>
#include <string>

// False for anything but digits naming 1 or more.
bool ReadRecordId(const std::string& text, int64_t& id);
