// The temporary directory: made with mkdtemp, removed recursively.
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
  std::error_code failed;
  const fs::path base = fs::temp_directory_path(failed);
  std::string pattern = ((failed ? fs::path("/tmp") : base) / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;  // nothing left to tell at the end of a test
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

}  // namespace testsupport
