// Programs started in a process group of their own, with their output discarded.
#include "tests/support/background_process.h"

#include <fcntl.h>

#include "tests/support/child_launch.h"
#include "tests/support/unique_fd.h"

namespace testsupport {

pid_t StartInBackground(const std::vector<std::string>& argv) {
  const UniqueFd discard(open("/dev/null", O_WRONLY));
  if (!discard.ok()) return -1;
  Launch launch;
  launch.output = discard.get();
  launch.error = discard.get();
  launch.ownGroup = true;
  return LaunchChild(argv, ChildEnvironment({}, {}), "", launch);
}

int WaitForBackground(pid_t pid) {
  return WaitForChild(pid);
}

}  // namespace testsupport
