// The outputs are written to what the user named, all or nothing: regular files replaced whole,
// symbolic links followed, FIFOs, character devices and descriptors written in place, the input
// and doubly named files refused, and every rename undone when a later step fails. Special files
// are made inside the test's own directory; where that is not permitted the test is skipped.
#include "vanchart/outputs/output_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "vanchart/outputs/tests/temp_dir.h"

namespace {

// Runs the output code on real files in a fresh directory for each test, then looks at contents,
// file types and the number of entries, which gives away a forgotten temporary. Most tests go
// through WriteOutputs; some call CheckOutputs, StageOutputs and CommitOutputs themselves, in that
// order, to see a refusal or to step in between. Threads play the other party: a FIFO's reader, a
// rival writer or a second run. ModeOf uses lstat, so a symbolic link is reported as a link and
// not as its target.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

// A character device node in `dir` with the numbers of the kernel's null (1, 3) or full (1, 7)
// device; false where nodes cannot be made or opened there.
bool MakeDevice(const std::string& path, unsigned minor) {
  // Making a device node normally needs privilege; without it this returns false and the calling
  // test is skipped.
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return false;
  const int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;  // a file system mounted without devices
  close(fd);
  return true;
}

TEST(OutputFiles, WritesEveryFileAndLeavesNoTemporaryBehind) {
  TempDir dir;
  WriteFile(dir.Path("old.csv"), "stale\n");
  // Set by chmod because a mode given at creation is cut by the umask. 0640 also differs from the
  // usual 0644, so a replacement made with default permissions would show.
  chmod(dir.Path("old.csv").c_str(), 0640);
  std::string error;
  ASSERT_TRUE(
      WriteOutputs({dir.Path("a.svg"), dir.Path("old.csv")}, {"<svg/>\n", "fresh\n"}, error))
      << error;
  EXPECT_EQ(ReadFile(dir.Path("a.svg")), "<svg/>\n");
  EXPECT_EQ(ReadFile(dir.Path("old.csv")), "fresh\n");
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(ModeOf(dir.Path("old.csv")) & 0777, 0640u) << "a replaced file keeps its permissions";
  EXPECT_EQ(FilesIn(dir.path()), 2);
}

TEST(OutputFiles, AnOutputThatCannotBeWrittenChangesNoFileInEitherOrder) {
  for (const bool directoryFirst : {false, true}) {
    SCOPED_TRACE(directoryFirst ? "directory first" : "directory last");
    TempDir dir;
    WriteFile(dir.Path("a.csv"), "old\n");
    ASSERT_EQ(mkdir(dir.Path("adir").c_str(), 0755), 0);
    std::vector<std::string> named = {dir.Path("a.csv"), dir.Path("new.svg"), dir.Path("adir")};
    // Brings the directory to the front: {a.csv, new.svg, adir} becomes {adir, a.csv, new.svg}.
    // The failure then comes before the good files instead of after them.
    if (directoryFirst) std::rotate(named.begin(), named.begin() + 2, named.end());
    std::string error;
    EXPECT_FALSE(WriteOutputs(named, {"x\n", "y\n", "z\n"}, error));
    EXPECT_EQ(error, "cannot write " + dir.Path("adir") + ": Is a directory");
    EXPECT_EQ(ReadFile(dir.Path("a.csv")), "old\n");
    EXPECT_EQ(FilesIn(dir.path()), 2);  // a.csv and adir, nothing new, nothing temporary
  }
  // The same promise for another failure: the second output's directory does not exist, and a.csv,
  // named before it, stays as it was.
  TempDir dir;
  WriteFile(dir.Path("a.csv"), "old\n");
  std::string error;
  EXPECT_FALSE(WriteOutputs({dir.Path("a.csv"), dir.Path("missing/x.csv")}, {"x", "y"}, error));
  EXPECT_NE(error.find("missing/x.csv: No such file or directory"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(dir.Path("a.csv")), "old\n");
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST(OutputFiles, ASymbolicLinkIsFollowedAndItsTargetReplaced) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.Path("real").c_str(), 0755), 0);
  WriteFile(dir.Path("real/target.csv"), "old\n");
  // A relative target is resolved from the directory the link lies in, not from the process's
  // working directory, so following it must start there.
  ASSERT_EQ(symlink("real/target.csv", dir.Path("link.csv").c_str()), 0);
  ASSERT_EQ(symlink("link.csv", dir.Path("link-to-link.csv").c_str()), 0);
  // The target does not exist yet; writing through the link has to create it in real and leave the
  // link alone.
  ASSERT_EQ(symlink("real/not-yet.csv", dir.Path("dangling.csv").c_str()), 0);
  std::string error;
  ASSERT_TRUE(WriteOutputs({dir.Path("link-to-link.csv"), dir.Path("dangling.csv")},
                           {"new\n", "made\n"}, error))
      << error;
  EXPECT_TRUE(S_ISLNK(ModeOf(dir.Path("link.csv"))));
  EXPECT_TRUE(S_ISLNK(ModeOf(dir.Path("link-to-link.csv"))));
  EXPECT_TRUE(S_ISLNK(ModeOf(dir.Path("dangling.csv"))));
  EXPECT_EQ(ReadFile(dir.Path("real/target.csv")), "new\n");
  EXPECT_EQ(ReadFile(dir.Path("real/not-yet.csv")), "made\n");
  // The directory real and three links here, two files inside real: a temporary left in either
  // place would raise one of the counts.
  EXPECT_EQ(FilesIn(dir.path()), 4);
  EXPECT_EQ(FilesIn(dir.Path("real")), 2);
}

TEST(OutputFiles, AFifoIsWrittenInPlace) {
  TempDir dir;
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO blocks until the other end is opened too, so the reader needs its own thread.
  // It reads until the writer closes, and received may be looked at only after the join.
  std::thread reader([&] { received = ReadFile(fifo); });
  std::string error;
  const bool written = WriteOutputs({fifo}, {"through the pipe\n"}, error);
  reader.join();
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(received, "through the pipe\n");
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST(OutputFiles, ACharacterDeviceIsWrittenInPlaceNeverReplaced) {
  TempDir dir;
  const std::string device = dir.Path("null");
  if (!MakeDevice(device, 3)) GTEST_SKIP() << "no device nodes can be made here";
  std::string error;
  EXPECT_TRUE(WriteOutputs({device, dir.Path("beside.csv")}, {"gone\n", "kept\n"}, error)) << error;
  // A rename onto the path would have put a regular file where the device was.
  EXPECT_TRUE(S_ISCHR(ModeOf(device)));
  EXPECT_EQ(ReadFile(dir.Path("beside.csv")), "kept\n");
  EXPECT_EQ(FilesIn(dir.path()), 2);
}

TEST(OutputFiles, ADeviceThatRefusesTheWritePutsBackTheRenamedFiles) {
  TempDir dir;
  const std::string device = dir.Path("full");
  if (!MakeDevice(device, 7)) GTEST_SKIP() << "no device nodes can be made here";
  WriteFile(dir.Path("a.csv"), "old\n");
  std::string error;
  // Every write to this device fails with "No space left on device". The two regular files are
  // named before it, so a.csv must get its old content back and b.csv, which was not there before,
  // must be gone.
  EXPECT_FALSE(
      WriteOutputs({dir.Path("a.csv"), dir.Path("b.csv"), device}, {"x", "y", "z"}, error));
  EXPECT_EQ(error, "cannot write " + device + ": No space left on device");
  EXPECT_EQ(ReadFile(dir.Path("a.csv")), "old\n");
  EXPECT_EQ(FilesIn(dir.path()), 2);  // a.csv and the device
}

TEST(OutputFiles, ADescriptorIsWrittenInPlace) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string error;
  const bool written =
      WriteOutputs({"/proc/self/fd/" + std::to_string(ends[1])}, {"to the descriptor\n"}, error);
  // Closed before reading: were nothing written, an open write end would make the read wait for
  // ever instead of returning 0.
  close(ends[1]);
  char got[64] = {};
  const ssize_t n = read(ends[0], got, sizeof got - 1);
  close(ends[0]);
  EXPECT_TRUE(written) << error;
  // A failed read returns -1, which as a size would be enormous; it is taken as an empty text, and
  // the comparison fails plainly.
  EXPECT_EQ(std::string(got, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
            "to the descriptor\n");
}

TEST(OutputFiles, TheInputAndAFileNamedTwiceAreRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  WriteFile(dir.Path("report.txt"), "the report\n");
  ASSERT_EQ(symlink("report.txt", dir.Path("alias.txt").c_str()), 0);
  // A hard link is the same file under a second name, with no link to follow, so comparing
  // resolved paths would not reveal it.
  ASSERT_EQ(link(dir.Path("report.txt").c_str(), dir.Path("hard.txt").c_str()), 0);
  const int input = open(dir.Path("report.txt").c_str(), O_RDONLY);
  ASSERT_GE(input, 0);
  for (const char* name : {"report.txt", "alias.txt", "hard.txt"}) {
    std::vector<OutputTarget> targets;
    std::string error;
    // The acceptable new.csv comes first, and the count of files further down shows that it was
    // not created before the refusal.
    EXPECT_FALSE(CheckOutputs({dir.Path("new.csv"), dir.Path(name)}, input, targets, error));
    EXPECT_EQ(error, "cannot write " + dir.Path(name) + ": it is the report being read");
  }
  close(input);
  WriteFile(dir.Path("a.csv"), "old\n");
  ASSERT_EQ(symlink("a.csv", dir.Path("b.csv").c_str()), 0);
  // A file not there yet is one file however it is named: by another path to its directory, or
  // through a link that points at it.
  ASSERT_EQ(symlink("new.csv", dir.Path("dangling.csv").c_str()), 0);
  // Each pair names one file in two ways: through a link, by the same path, by a path with "/./"
  // or "//", through a dangling link, and as standard output. The -1 stands where the input's
  // descriptor was, so only the doubling can cause the refusal.
  for (const std::vector<std::string>& named :
       {std::vector<std::string>{dir.Path("a.csv"), dir.Path("b.csv")},
        std::vector<std::string>{dir.Path("new.csv"), dir.Path("new.csv")},
        std::vector<std::string>{dir.Path("new.csv"), dir.path() + "/./new.csv"},
        std::vector<std::string>{dir.Path("new.csv"), dir.path() + "//new.csv"},
        std::vector<std::string>{dir.Path("dangling.csv"), dir.Path("new.csv")},
        std::vector<std::string>{"-", "/dev/stdout"}}) {
    std::vector<OutputTarget> targets;
    std::string error;
    EXPECT_FALSE(CheckOutputs(named, -1, targets, error));
    EXPECT_NE(error.find(": the same file as "), std::string::npos) << error;
  }
  EXPECT_EQ(ReadFile(dir.Path("report.txt")), "the report\n");
  EXPECT_EQ(ReadFile(dir.Path("a.csv")), "old\n");
  // report.txt, alias.txt, hard.txt, a.csv, b.csv and dangling.csv; no new.csv.
  EXPECT_EQ(FilesIn(dir.path()), 6);
  // The counterpart: two different files that are both absent must not be taken for one.
  std::vector<OutputTarget> targets;
  std::string error;
  EXPECT_TRUE(CheckOutputs({dir.Path("new.csv"), dir.Path("other.csv")}, -1, targets, error))
      << error;
}

TEST(OutputFiles, ARenameThatFailsPutsBackWhatTheEarlierOnesReplaced) {
  TempDir dir;
  WriteFile(dir.Path("a.csv"), "old a\n");
  WriteFile(dir.Path("c.csv"), "old c\n");
  std::vector<OutputTarget> targets;
  std::vector<StagedOutput> staged;
  std::string error;
  ASSERT_TRUE(
      CheckOutputs({dir.Path("a.csv"), dir.Path("b.csv"), dir.Path("c.csv")}, -1, targets, error));
  // Staging and committing are called apart so that the directory can be changed between them.
  ASSERT_TRUE(StageOutputs(targets, {"new a\n", "new b\n", "new c\n"}, staged, error));
  // Between staging and renaming, c.csv becomes a directory that no rename can replace.
  ASSERT_EQ(unlink(dir.Path("c.csv").c_str()), 0);
  ASSERT_EQ(mkdir(dir.Path("c.csv").c_str(), 0755), 0);
  WriteFile(dir.Path("c.csv/inside"), "x");
  EXPECT_FALSE(CommitOutputs(staged, error));
  EXPECT_NE(error.find("c.csv"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(dir.Path("a.csv")), "old a\n");
  // The two are a.csv and the directory c.csv.
  EXPECT_EQ(FilesIn(dir.path()), 2) << "b.csv taken back, no temporary left";
}

// Polls `holds` for up to 20 seconds.
bool WaitFor(const std::function<bool()>& holds) {
  // 2000 rounds of 10 ms. The condition is tried once more after the last sleep, so a change
  // during it still counts.
  for (int i = 0; i < 2000; ++i) {
    if (holds()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return holds();
}

// Hidden files left in `directory`.
std::vector<std::string> HiddenFiles(const std::string& directory) {
  std::vector<std::string> hidden;
  // The iterator leaves out "." and "..", so every name with a leading dot is a real entry. Its
  // order is unspecified, which matters once more than one name is expected.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) hidden.push_back(name);
  }
  return hidden;
}

TEST(OutputFiles, TheUndoLeavesAFileThatAnotherWriterReplacedSince) {
  signal(SIGPIPE, SIG_IGN);  // as vanchart has it: a reader gone is a failed write
  TempDir dir;
  WriteFile(dir.Path("a.csv"), "old\n");
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Once a.csv is renamed into place, another writer replaces it; then the FIFO's reader takes
  // a byte and leaves, so that the write to the FIFO, and the commit, fail.
  std::thread other([&] {
    // The commit waits at the FIFO until a reader opens it, which holds a.csv in its renamed state
    // for this thread to see. Should the wait time out, the thread still goes on to open the FIFO,
    // so the main thread is not left hanging.
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir.Path("a.csv")) == "new\n"; }));
    WriteFile(dir.Path("theirs"), "theirs\n");
    // The rename puts a different file under the name a.csv, rather than new content in the file
    // the commit placed there.
    EXPECT_EQ(rename(dir.Path("theirs").c_str(), dir.Path("a.csv").c_str()), 0);
    const int reader = open(fifo.c_str(), O_RDONLY);
    char byte = 0;
    // The read returns once a byte is there, so the reader leaves only after the write has begun.
    EXPECT_EQ(read(reader, &byte, 1), 1);
    close(reader);
  });
  std::string error;
  const bool written =
      WriteOutputs({dir.Path("a.csv"), fifo}, {"new\n", std::string(1 << 20, 'x')}, error);
  other.join();
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "cannot write " + fifo + ": Broken pipe");
  EXPECT_EQ(ReadFile(dir.Path("a.csv")), "theirs\n") << "the other writer's file stays";
  EXPECT_TRUE(HiddenFiles(dir.path()).empty());
  EXPECT_EQ(FilesIn(dir.path()), 2);
}

TEST(OutputFiles, WhatAKilledRunLeftOfAFileGoesWhenTheNextRunHoldsItsLock) {
  TempDir dir;
  WriteFile(dir.Path("a.csv"), "old\n");
  // A lock taken with flock ends with its process, so the lock file left behind is held by nobody
  // and must not stop the run. The first three names belong to a.csv and go; the fourth belongs to
  // b.csv, which this run does not write.
  for (const char* left : {".a.csv.vanchart-new", ".a.csv.vanchart-old", ".a.csv.vanchart-lock",
                           ".b.csv.vanchart-new"}) {
    WriteFile(dir.Path(left), "left\n");
  }
  std::string error;
  ASSERT_TRUE(WriteOutputs({dir.Path("a.csv")}, {"new\n"}, error)) << error;
  EXPECT_EQ(ReadFile(dir.Path("a.csv")), "new\n");
  EXPECT_EQ(HiddenFiles(dir.path()), std::vector<std::string>{".b.csv.vanchart-new"})
      << "another file's are not this run's to judge";
}

TEST(OutputFiles, AFileWhoseLockAnotherRunHoldsIsWrittenOnceItIsReleased) {
  TempDir dir;
  WriteFile(dir.Path("a.csv"), "old\n");
  const std::string lock = dir.Path(".a.csv.vanchart-lock");
  const int held = open(lock.c_str(), O_RDONLY | O_CREAT, 0644);
  // A flock belongs to the opened file, not to the process, so a second open in the same process
  // has to wait for it. That lets one test play both runs; fcntl's record locks would not exclude
  // each other here.
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  bool written = false;
  std::string error;
  std::thread run([&] {
    written = WriteOutputs({dir.Path("a.csv"), dir.Path("b.csv")}, {"new\n", "b\n"}, error);
  });
  // However long the other run holds it, nothing is written meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(ReadFile(dir.Path("a.csv")), "old\n");
  // b.csv is not locked by anyone, yet it must wait as well: the outputs appear together or not at
  // all.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("b.csv")));
  // As a run releasing its lock does: the lock's file goes, then the lock.
  unlink(lock.c_str());
  // Closing the only descriptor releases the lock and lets the waiting run go on. Its result is
  // read only after the join.
  close(held);
  run.join();
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(ReadFile(dir.Path("a.csv")), "new\n");
  EXPECT_EQ(ReadFile(dir.Path("b.csv")), "b\n");
  EXPECT_TRUE(HiddenFiles(dir.path()).empty());
}

TEST(OutputFiles, ANameVancharKeepsForItselfIsRefused) {
  TempDir dir;
  // One name for each suffix. These are the names a later run clears away as leftovers, so an
  // output written under one of them could be deleted.
  for (const char* name : {".a.csv.vanchart-new", ".a.csv.vanchart-old", ".x.vanchart-lock"}) {
    std::vector<OutputTarget> targets;
    std::string error;
    EXPECT_FALSE(CheckOutputs({dir.Path(name)}, -1, targets, error)) << name;
    EXPECT_NE(error.find("vanchart keeps that name for its own temporary files"), std::string::npos)
        << error;
  }
  EXPECT_EQ(FilesIn(dir.path()), 0);
}

}  // namespace
