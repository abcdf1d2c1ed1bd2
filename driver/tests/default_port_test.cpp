// The default port: the sub-driver's answer, then "default.prt" in the current directory, then
// STRANDPORT, then 1, each case in a fresh temporary directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/driver_gate.h"
#include "driver/tests/fake_driver.h"

namespace {

// Pits NetReadDefaultPort against scripted drivers, a real "default.prt" and a real environment
// variable. SetUp notes the old directory and STRANDPORT and moves into a new directory, since the
// file name is relative; TearDown puts both back. A test then places a main driver on 0x61 and a
// sub-driver on 0x62, scripts the sub-driver's reply, and compares the port and type handed back.
// The fakes must be alive during the call, because the function finds them through their vectors.
class DefaultPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
    // mkdtemp overwrites the X characters in place, so this has to be a writable array; directory_
    // copies the finished name afterwards.
    char pattern[] = "/tmp/default_port.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_EQ(chdir(directory_.c_str()), 0);
    const char* variable = getenv("STRANDPORT");
    hadVariable_ = variable != nullptr;
    // Copied before unsetenv, as the pointer from getenv need not survive a change to the
    // environment. hadVariable_ keeps "not set" apart from "set to an empty string".
    if (hadVariable_) savedVariable_ = variable;
    unsetenv("STRANDPORT");
  }
  void TearDown() override {
    // The order matters: rmdir takes an empty directory, so the file goes first, by its full path.
    // A test that wrote no file makes this call fail, which is ignored.
    std::remove((directory_ + "/default.prt").c_str());
    EXPECT_EQ(chdir(home_), 0);
    rmdir(directory_.c_str());
    if (hadVariable_) {
      setenv("STRANDPORT", savedVariable_.c_str(), 1);
    } else {
      unsetenv("STRANDPORT");
    }
    // These globals outlive the test's fakes; a vector number left here would point the next test
    // at a driver that is gone.
    SubDriverVector = 0;
    MainDriverVector = 0;
  }

  // The text goes out exactly as given, with no line end added, so a row can test a file that ends
  // without one.
  void WriteFile(const char* text) {
    FILE* file = std::fopen("default.prt", "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    std::fclose(file);
  }

  char home_[4096] = {};
  std::string directory_;
  bool hadVariable_ = false;
  std::string savedVariable_;
};

// The sub-driver answers in CX, port in CH and type in CL: 0x0305 is port 3, type 5. With CH 0 the
// port comes from the next source but the type stays, so 0x0005 with "2" in the file gives 2 and
// 5. A set carry discards CX, and the type is 0.
TEST_F(DefaultPortTest, SubDriverThenFileThenVariableThenOne) {
  struct Row {
    const char* name;
    DriverReply reply;
    const char* file;      // nullptr: no file
    const char* variable;  // nullptr: not set
    int16_t port;
    int16_t type;
  };
  // A readable file settles the port even without digits: "empty file" gives 0, not the variable's
  // 9. The number is cut to 16 signed bits: 70000 - 65536 = 4464. The first 19 characters of the
  // long line, 1234567890123456789, end in the bits 0x8115, which is 33045 - 65536 = -32491.
  const Row rows[] = {
      {"driver knows both", {0, 0, 0, 0x0305, 0, 0}, "9\n", "8", 3, 5},
      {"driver port 0", {0, 0, 0, 0x0005, 0, 0}, "2\n", nullptr, 2, 5},
      {"driver type 0", {0, 0, 0, 0x0300, 0, 0}, nullptr, "6", 6, 0},
      {"driver fails", {1, 0, 0, 0x0305, 0, 0}, nullptr, " 7x", 7, 0},
      {"file before variable", {1, 0, 0, 0, 0, 0}, "4", "9", 4, 0},
      {"neither", {0, 0, 0, 0x0006, 0, 0}, nullptr, nullptr, 1, 6},
      {"negative", {1, 0, 0, 0, 0, 0}, "-3\n", nullptr, -3, 0},
      {"empty file", {1, 0, 0, 0, 0, 0}, "", "9", 0, 0},
      {"blanks, tab, sign", {1, 0, 0, 0, 0, 0}, " \t+12abc\n", nullptr, 12, 0},
      {"no digits", {1, 0, 0, 0, 0, 0}, "x5\n", nullptr, 0, 0},
      {"low 16 bits", {1, 0, 0, 0, 0, 0}, "70000", nullptr, 4464, 0},
      {"negative low 16 bits", {1, 0, 0, 0, 0, 0}, nullptr, "-70000", -4464, 0},
      // Only the first 19 characters are read; the digits wrap in 32 bits.
      {"long line", {1, 0, 0, 0, 0, 0}, "12345678901234567890\n", nullptr, -32491, 0},
      {"long variable", {1, 0, 0, 0, 0, 0}, nullptr, "9999999999999999999", -1, 0},
      {"second line unread", {1, 0, 0, 0, 0, 0}, "\n5\n", nullptr, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one directory, so a file left by the row before would answer for a row that
    // has none.
    std::remove("default.prt");
    if (row.file != nullptr) WriteFile(row.file);
    if (row.variable != nullptr) {
      setenv("STRANDPORT", row.variable, 1);
    } else {
      unsetenv("STRANDPORT");
    }
    FakeDriver main(0x61, "ZARNF");
    FakeDriver sub(0x62, "VYRF");
    sub.Answer({row.reply});
    // No row expects 99, so an output that was not written shows up.
    int16_t port = 99;
    int16_t type = 99;
    EXPECT_EQ(NetReadDefaultPort(port, type), 1);
    EXPECT_EQ(port, row.port);
    EXPECT_EQ(type, row.type);
    ASSERT_EQ(sub.calls.size(), 1u);
    // The top four bits, which hold the port in session calls such as 0x3E01, are 0 here: the port
    // is what is being asked for.
    EXPECT_EQ(sub.calls[0].registers.ax, 0x0E05);
  }
}

// A kind of thing named "default.prt", and how to make it in the current directory.
struct FileKind {
  const char* name;
  int (*make)(const char* path);
};

int MakeNullDevice(const char* path) {
  return mknod(path, S_IFCHR | 0644, makedev(1, 3));
}

const FileKind FILE_KINDS[] = {
    {"directory", [](const char* path) { return mkdir(path, 0755); }},
    {"fifo_with_no_writer", [](const char* path) { return mkfifo(path, 0644); }},
    {"link_to_dev_null", [](const char* path) { return symlink("/dev/null", path); }},
    {"character_device", MakeNullDevice},
    {"link_to_a_character_device",
     [](const char* path) {
       return MakeNullDevice("null.dev") == 0 ? symlink("null.dev", path) : -1;
     }},
};

class DefaultPortKinds : public DefaultPortTest, public ::testing::WithParamInterface<FileKind> {
 protected:
  void TearDown() override {
    std::remove("null.dev");
    DefaultPortTest::TearDown();
  }
};

// A "default.prt" that opens is read whatever it is, without waiting: what gives no text (a
// directory, a FIFO with no writer, a device with nothing to read, reached directly or through a
// link) converts as empty text, to port 0, and the variable is not used.
TEST_P(DefaultPortKinds, WhatOpensIsReadWhateverItIs) {
  if (GetParam().make("default.prt") != 0) {
    GTEST_SKIP() << "cannot be made here: " << std::strerror(errno);
  }
  // A device on a file system mounted without devices does not open: that is a missing file.
  const int opened = open("default.prt", O_RDONLY | O_NONBLOCK);
  if (opened < 0) GTEST_SKIP() << "does not open here: " << std::strerror(errno);
  close(opened);
  setenv("STRANDPORT", "5", 1);
  FakeDriver main(0x61, "ZARNF");
  FakeDriver sub(0x62, "VYRF");
  sub.Answer({{1, 0, 0, 0, 0, 0}});
  int16_t port = 99;
  int16_t type = 99;
  EXPECT_EQ(NetReadDefaultPort(port, type), 1);
  EXPECT_EQ(port, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DefaultPortKinds, ::testing::ValuesIn(FILE_KINDS),
                         [](const ::testing::TestParamInfo<FileKind>& kind) {
                           return std::string(kind.param.name);
                         });

// A link to a regular file is read as the file.
TEST_F(DefaultPortTest, ALinkToARegularFileIsRead) {
  FILE* target = std::fopen("port.txt", "w");
  ASSERT_NE(target, nullptr);
  std::fputs("6\n", target);
  std::fclose(target);
  // The relative target is resolved from the link's own directory, which is the temporary one.
  ASSERT_EQ(symlink("port.txt", "default.prt"), 0);
  FakeDriver main(0x61, "ZARNF");
  FakeDriver sub(0x62, "VYRF");
  sub.Answer({{1, 0, 0, 0, 0, 0}});
  int16_t port = 99;
  int16_t type = 99;
  EXPECT_EQ(NetReadDefaultPort(port, type), 1);
  EXPECT_EQ(port, 6);
  // TearDown deletes "default.prt" alone, and its rmdir would fail with this file still present.
  std::remove("port.txt");
}

TEST_F(DefaultPortTest, OneDriverAloneIsNotEnough) {
  // The file could supply port 4, yet the result below is 0: a missing main driver ends the call
  // before the file counts.
  WriteFile("4\n");
  FakeDriver sub(0x62, "VYRF");
  int16_t port = 99;
  int16_t type = 99;
  EXPECT_EQ(NetReadDefaultPort(port, type), 0);
  // Both outputs are set to 0 rather than left at 99, and the sub-driver that was present is
  // dropped from its vector too.
  EXPECT_EQ(port, 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(SubDriverVector, 0);
  EXPECT_EQ(MainDriverVector, 0);
  EXPECT_TRUE(sub.calls.empty());
}

}  // namespace
