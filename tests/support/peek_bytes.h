// The logger's bytes as strandsim peek prints them, read back into numbers.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Each "ADDR: HH HH ..." line's bytes, in order.
std::vector<int> PeekBytes(const std::string& peekOutput);

}  // namespace testsupport
