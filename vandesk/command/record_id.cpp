// Reading a record's id.
#include "vandesk/command/record_id.h"

#include <cerrno>
#include <cstdlib>

// Admits digits only, because strtoll alone would take signs and leading blanks; errno catches
// overflow, and `id` changes only on success.
bool ReadRecordId(const std::string& text, int64_t& id) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || value < 1) return false;
  id = value;
  return true;
}
