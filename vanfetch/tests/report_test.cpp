// WriteReport: a report that does not reach its destination is said so and is no success.
#include "vanfetch/report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "mission/pc_clock.h"

namespace {

void* NoMemory(std::size_t) {
  return nullptr;
}
std::time_t FixedMoment() {
  return 1000000000;
}

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    text += static_cast<char>(c);
  return text;
}

TEST(WriteReportTest, WritesTheFourSectionsAndTheDumpOnlyWhenAsked) {
  SetPcClockSource(FixedMoment);  // both reports show the same "Current PC Time"
  std::FILE* plain = std::tmpfile();
  ASSERT_EQ(WriteReport(plain, 0, 0), 1);
  const std::string report = ReadAll(plain);
  std::fclose(plain);
  EXPECT_EQ(report.substr(0, 1), "\n");
  EXPECT_NE(report.find("Mission State"), std::string::npos);
  EXPECT_NE(report.find("Log Data"), std::string::npos);

  std::FILE* dumped = std::tmpfile();
  ASSERT_EQ(WriteReport(dumped, 0, 1), 1);
  const std::string withDump = ReadAll(dumped);
  std::fclose(dumped);
  // The dump follows the log: the report without it is the start of the report with it.
  EXPECT_EQ(withDump.compare(0, report.size(), report), 0);
  EXPECT_GT(withDump.size(), report.size());
  SetPcClockSource(nullptr);
}

TEST(WriteReportTest, NoBufferMeansNoReportAndNoSuccess) {
  SetReportAllocator(NoMemory);
  std::FILE* file = std::tmpfile();
  testing::internal::CaptureStdout();
  EXPECT_EQ(WriteReport(file, 0, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Insufficient memory available to print!\n");
  EXPECT_EQ(ReadAll(file), "");
  std::fclose(file);
  SetReportAllocator(nullptr);
}

// A stream that takes no byte: every write fails as on a full disk.
ssize_t WriteNothing(void*, const char*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

TEST(WriteReportTest, AFullDiskIsNoSuccess) {
  cookie_io_functions_t fullDisk{};
  fullDisk.write = WriteNothing;
  std::FILE* full = fopencookie(nullptr, "w", fullDisk);
  ASSERT_NE(full, nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(WriteReport(full, 0, 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR, Could not write the mission results!\n");
  std::fclose(full);
}

}  // namespace
