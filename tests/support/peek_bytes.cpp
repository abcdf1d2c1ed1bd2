// strandsim peek's lines parsed into bytes.
#include "tests/support/peek_bytes.h"

#include <charconv>
#include <sstream>

namespace testsupport {

std::vector<int> PeekBytes(const std::string& peekOutput) {
  std::vector<int> bytes;
  std::istringstream lines(peekOutput);
  for (std::string line; std::getline(lines, line);) {
    // Without a colon, npos + 1 wraps to 0 and the whole line is parsed.
    std::istringstream fields(line.substr(line.find(':') + 1));
    for (std::string hex; fields >> hex;) {
      int byte = 0;
      // A field that is not hexadecimal leaves the 0 in place; "0A FF" gives 10 and 255.
      std::from_chars(hex.data(), hex.data() + hex.size(), byte, 16);
      bytes.push_back(byte);
    }
  }
  return bytes;
}

}  // namespace testsupport
