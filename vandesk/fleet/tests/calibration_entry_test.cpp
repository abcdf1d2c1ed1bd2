// Calibration dates and certificates as a user names them: every date that is none, a due date
// before the calibration, and certificates that are missing, too large, a FIFO, a directory or
// neither PDF nor text, each refused in one line with nothing taken.
#include "vandesk/fleet/calibration_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// Both tests run tables of inputs through the readers, comparing the result code and the exact
// `why` line. The output arguments are filled with marker values before each refused call, so a
// reader that writes to them before it has finished checking is caught. Certificates are real
// files in a temporary directory, written by Write, because ReadCertificate takes a path; the FIFO
// and the directory are there to exercise the file-type checks.
TEST(CalibrationEntry, ReadsTheDatesAndRefusesEveryOtherText) {
  CalibrationEntry entry;
  std::string why;
  ASSERT_EQ(ReadCalibrationDates("2026-02-28", "2027-02-28", entry, why), FLEET_OK) << why;
  EXPECT_EQ(FormatCalendarDate(entry.calibrated), "2026-02-28");
  EXPECT_EQ(FormatCalendarDate(entry.due), "2027-02-28");
  ASSERT_EQ(ReadCalibrationDates("2028-02-29", "2028-02-29", entry, why), FLEET_OK)
      << "a leap day, due the same day: " << why;

  // Rows fail at different stages: '2026-1-01' has nine characters and fails on length,
  // '2027-01-0x' on its digits, '2027-04-31' on the calendar, and the last row has two good dates
  // in the wrong order.
  const struct {
    const char* calibrated;
    const char* due;
    const char* why;
  } cases[] = {
      {"2026-02-29", "2027-01-01", "--calibrated '2026-02-29': not a date YYYY-MM-DD"},
      {"2026-13-01", "2027-01-01", "--calibrated '2026-13-01': not a date YYYY-MM-DD"},
      {"2026-1-01", "2027-01-01", "--calibrated '2026-1-01': not a date YYYY-MM-DD"},
      {"26-01-01", "2027-01-01", "--calibrated '26-01-01': not a date YYYY-MM-DD"},
      {"2026-01-01T10:00", "2027-01-01", "--calibrated '2026-01-01T10:00': not a date YYYY-MM-DD"},
      {"1969-12-31", "2027-01-01", "--calibrated '1969-12-31': not a date YYYY-MM-DD"},
      {"", "2027-01-01", "--calibrated '': not a date YYYY-MM-DD"},
      {"2026-01-01", "2027-04-31", "--due '2027-04-31': not a date YYYY-MM-DD"},
      {"2026-01-01", "2027-01-0x", "--due '2027-01-0x': not a date YYYY-MM-DD"},
      {"2026-01-01", " 2027-01-01", "--due ' 2027-01-01': not a date YYYY-MM-DD"},
      {"2026-06-01", "2026-05-31", "--due 2026-05-31 is before the calibration on 2026-06-01"},
  };
  for (const auto& c : cases) {
    CalibrationEntry kept;
    // A marker no row could produce; it must survive the rows where the calibrated date parses and
    // only the due date fails.
    kept.due.year = 1234;
    EXPECT_EQ(ReadCalibrationDates(c.calibrated, c.due, kept, why), FLEET_BAD_DATE) << c.why;
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(kept.due.year, 1234) << "changed by " << c.why;
  }
}

// Returns void because ASSERT_NE needs a plain return; a failed open ends this helper and marks
// the test failed, but does not stop the caller's body.
void Write(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

TEST(CalibrationEntry, KeepsOnlyACertificateThatIsOne) {
  testsupport::TempDir dir("vandesk-certificate-");
  ASSERT_TRUE(dir.ok());
  const std::string pdf = dir.Join("cert.pdf");
  // 0x80 and 0x81 are stray continuation bytes that IsText refuses, so this file passes on its
  // "%PDF-" prefix alone.
  Write(pdf, "%PDF-1.7\n\x80\x81 binary body\n%%EOF\n");
  const std::string text = dir.Join("cert.txt");
  // The literal is split after \xB0 because a hex escape takes every hex digit that follows, and
  // the C would become part of it.
  Write(text,
        "Calibration certificate 2026-117\r\nReference 25.00 \xC2\xB0"
        "C\tdeviation 0.02\f\n");
  const std::string largest = dir.Join("largest.pdf");
  // Five prefix bytes plus the maximum less five make exactly CERTIFICATE_SIZE_MAX, which is still
  // accepted; large.pdf below is one byte more.
  Write(largest, "%PDF-" + std::string(CERTIFICATE_SIZE_MAX - 5, 'x'));
  const struct {
    std::string path;
    CertificateKind kind;
  } good[] = {{pdf, CERTIFICATE_PDF}, {text, CERTIFICATE_TEXT}, {largest, CERTIFICATE_PDF}};
  for (const auto& c : good) {
    std::string bytes;
    CertificateKind kind = CERTIFICATE_TEXT;
    std::string why;
    EXPECT_EQ(ReadCertificate(c.path.c_str(), bytes, kind, why), FLEET_OK) << c.path << why;
    EXPECT_EQ(kind, c.kind) << c.path;
    EXPECT_FALSE(bytes.empty());
  }

  const std::string large = dir.Join("large.pdf");
  Write(large, "%PDF-" + std::string(CERTIFICATE_SIZE_MAX - 4, 'x'));
  const std::string fifo = dir.Join("fifo");
  // Nothing ever writes to this FIFO, so a reader that opened it in blocking mode would hang the
  // test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string empty = dir.Join("empty.txt");
  Write(empty, "");
  const std::string binary = dir.Join("photo.jpg");
  Write(binary, std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF");
  const std::string nul = dir.Join("nul.txt");
  // The explicit length of 9 keeps the NUL and what follows; without it the string would end at
  // "text" and be a good certificate.
  Write(nul, std::string("text\0more", 9));
  const std::string overlong = dir.Join("overlong.txt");
  // C0 AF is an overlong form of '/', refused at its lead byte.
  Write(overlong, "slash \xC0\xAF");
  const struct {
    std::string path;
    const char* why;
  } bad[] = {
      {dir.Join("none.pdf"), ": No such file or directory"},
      {dir.path(), ": is a directory"},
      {fifo, ": is not a regular file"},
      {large, ": is larger than 20 MiB"},
      {empty, ": is empty"},
      {binary, ": is neither a PDF nor a text file"},
      {nul, ": is neither a PDF nor a text file"},
      {overlong, ": is neither a PDF nor a text file"},
  };
  for (const auto& c : bad) {
    std::string bytes = "kept";
    CertificateKind kind = CERTIFICATE_TEXT;
    std::string why;
    EXPECT_EQ(ReadCertificate(c.path.c_str(), bytes, kind, why), FLEET_BAD_CERTIFICATE) << c.path;
    EXPECT_EQ(why, c.path + c.why);
    EXPECT_EQ(bytes, "kept") << c.path;
  }
}

}  // namespace
