// A fresh temporary directory, removed with everything in it at the end of its scope.
#pragma once

#include <string>

namespace testsupport {

class TempDir {
 public:
  // A directory named `prefix` and six random characters, under $TMPDIR or /tmp.
  explicit TempDir(const std::string& prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }  // empty when it could not be made
  std::string Join(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace testsupport
