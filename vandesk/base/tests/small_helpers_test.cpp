// The desk's small shared helpers: back-off, hexadecimal text, a logger's serial, local dates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "vandesk/base/backoff.h"
#include "vandesk/base/hex_text.h"
#include "vandesk/base/local_date.h"
#include "vandesk/base/logger_serial.h"

namespace {

// Holds the helpers to values worked out beforehand, mostly at the edges where the answer changes:
// the back-off's bound, a digit too many or too few, a day the calendar lacks. The tests share no
// fixture, but the date test sets the time zone of the whole process and leaves it set.
TEST(Backoff, DoublesFromTheFirstUpToItsBound) {
  using std::chrono::milliseconds;
  const milliseconds longest(5000);
  const milliseconds expected[] = {milliseconds(200),  milliseconds(400),  milliseconds(800),
                                   milliseconds(1600), milliseconds(3200), milliseconds(5000),
                                   milliseconds(5000)};
  for (std::uint32_t attempt = 0; attempt < std::size(expected); ++attempt) {
    EXPECT_EQ(Backoff(attempt, milliseconds(200), longest), expected[attempt]) << attempt;
  }
  // Comes back at once, because the doubling ends at the bound after five steps.
  EXPECT_EQ(Backoff(4000000000u, milliseconds(200), longest), longest);
  // A first pause above the bound is cut down to it even with no doubling.
  EXPECT_EQ(Backoff(0, milliseconds(200), milliseconds(50)), milliseconds(50));
}

TEST(HexText, DigestsAndRandomBytes) {
  char digest[SHA256_HEX_SIZE];
  ASSERT_TRUE(Sha256Hex("abc", digest));
  EXPECT_STREQ(digest, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The bytes below 0x10 show that leading zeros are kept; four bytes need nine characters with
  // the NUL.
  const unsigned char bytes[] = {0x00, 0x0f, 0xa5, 0xff};
  char text[9];
  WriteHex(bytes, sizeof bytes, text);
  EXPECT_STREQ(text, "000fa5ff");
  const std::string one = RandomHex(16);
  EXPECT_EQ(one.size(), 32u);
  EXPECT_EQ(one.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Two equal draws of 16 random bytes are too unlikely to upset the test.
  EXPECT_NE(one, RandomHex(16));
}

TEST(LoggerSerial, SixteenHexadecimalDigits) {
  EXPECT_TRUE(IsLoggerSerial("27000000A1B2C321"));
  char serial[LOGGER_SERIAL_SIZE];
  ASSERT_TRUE(ReadLoggerSerial("27000000a1b2c321", serial));
  EXPECT_STREQ(serial, "27000000A1B2C321");
  // In turn: lower case, a digit short, a digit over, a letter past F, and nothing at all.
  for (const char* wrong :
       {"27000000a1b2c321", "27000000A1B2C32", "27000000A1B2C3211", "27000000A1B2C32G", ""}) {
    EXPECT_FALSE(IsLoggerSerial(wrong)) << wrong;
  }
  EXPECT_FALSE(ReadLoggerSerial("27000000A1B2C32G", serial));
  EXPECT_FALSE(ReadLoggerSerial("27000000A1B2C32", serial));
}

TEST(LocalDate, DaysMinutesAndSecondsOfTheCalendar) {
  // The expected seconds hold in UTC only, and tzset makes the C library take up the changed
  // variable.
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    const char* text;
    bool read;
    std::time_t start;
    int64_t span;
  };
  // 10:30 is 37800 seconds into the day, so 1709164800 becomes 1709202600.
  const Case cases[] = {
      {"2024-02-29", true, 1709164800, 86400},
      {"2024-02-29T10:30", true, 1709202600, 60},
      {"2024-02-29T10:30:15", true, 1709202615, 1},
      {"2023-02-29", false, 0, 0},
      {"2024-13-01", false, 0, 0},
      {"1969-12-31", false, 0, 0},
      {"2024-02-29T24:00", false, 0, 0},
      {"2024-02-29T10:30:1", false, 0, 0},
      {"2024-2-29", false, 0, 0},
      {"2024-02-29 ", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::time_t start = 0;
    int64_t span = 0;
    EXPECT_EQ(ReadLocalDate(c.text, start, span), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(start, c.start) << c.text;
      EXPECT_EQ(span, c.span) << c.text;
    }
  }
}

}  // namespace
