// Where a report came from, as the printed report and the JSON name it: the file as the user
// gave it (or "standard input") and the SHA-256 of its bytes.
#pragma once

#include <string>

struct ReportSource {
  std::string name;
  std::string sha256;  // 64 lower-case hexadecimal digits
};
