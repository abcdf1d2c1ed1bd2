// Reading a file whole, as the tests compare it.
#pragma once

#include <string>

namespace testsupport {

// The file's bytes; empty when it does not exist or cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace testsupport
