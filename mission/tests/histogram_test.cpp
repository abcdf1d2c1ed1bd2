// Decoding the histogram pages, and the "Temperature Histogram" block.
#include "mission/histogram.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

// Checks how the raw histogram bytes become counts and temperature bounds, and how those are
// printed. Each test fills a few page bytes by hand and runs DecodeHistogram, which must come
// before formatting because the text is made from the decoded counts. Bytes 126 and 127 are filled
// as well, so that a 64th bin leaking into the results would show.
std::string Text(const Histogram& h, int16_t fahrenheit) {
  return TextOf([&](char* t, std::size_t n) { return FormatHistogram(h, fahrenheit, t, n); });
}

// The text must be at least as long as the expected ending: a shorter one makes the unsigned
// subtraction wrap, and substr throws std::out_of_range.
std::string Tail(const std::string& text, const std::string& expected) {
  return text.substr(text.size() - expected.size());
}

int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text)
    lines += c == '\n' ? 1 : 0;
  return lines;
}

}  // namespace

TEST(DecodeHistogram, ReadsSixtyThreeBinsLowByteFirst) {
  Histogram h{};
  h.histogramPages[0] = 0x34;
  h.histogramPages[1] = 0x12;
  h.histogramPages[2] = 0xFF;
  h.histogramPages[3] = 0xFF;
  h.histogramPages[124] = 0x01;
  h.histogramPages[125] = 0x02;
  h.histogramPages[126] = 0xEF;  // bin 63: only the debug dump shows it
  h.histogramPages[127] = 0xBE;
  // Stays 7 only if DecodeHistogram stops at bin 62 and leaves this entry alone.
  h.counts[63] = 7;
  DecodeHistogram(h);
  EXPECT_EQ(h.counts[0], 4660);
  EXPECT_EQ(h.counts[1], 65535);
  EXPECT_EQ(h.counts[62], 0x0201);
  EXPECT_EQ(h.counts[63], 7);
  EXPECT_EQ(h.lowBound[0], -40.0f);
  EXPECT_EQ(h.highBound[0], -38.5f);
  // Bins start 2.0 degrees apart and end 1.5 above their start: bin 31 runs from -40 + 31 * 2 =
  // 22.0 to 23.5.
  EXPECT_EQ(h.lowBound[31], 22.0f);
  EXPECT_EQ(h.highBound[31], 23.5f);
  EXPECT_EQ(h.lowBound[62], 84.0f);
  EXPECT_EQ(h.highBound[62], 85.5f);
}

TEST(FormatHistogram, WritesEveryReportedBinInEitherUnit) {
  Histogram h{};
  h.histogramPages[0] = 0x34;
  h.histogramPages[1] = 0x12;
  h.histogramPages[124] = 0xFF;
  h.histogramPages[125] = 0xFF;
  h.histogramPages[126] = 0xEF;
  h.histogramPages[127] = 0xBE;  // 48879 in bin 63
  DecodeHistogram(h);
  const std::string celsius = Text(h, 0);
  const std::string head =
      "Temperature Histogram\n---------------------\nFormat: [Temp Range, Count] (Celsius)\n"
      " -40.0 to  -38.5, 4660\n";
  EXPECT_EQ(celsius.substr(0, head.size()), head);
  EXPECT_NE(celsius.find("\n -38.0 to  -36.5, 0\n"), std::string::npos);
  const std::string last = "\n  84.0 to   85.5, 65535\n";
  EXPECT_EQ(Tail(celsius, last), last);
  // Three heading lines, then one line for each of the 63 bins, empty ones included.
  EXPECT_EQ(Lines(celsius), 3 + 63);
  EXPECT_EQ(celsius.find("48879"), std::string::npos);

  const std::string fahrenheit = Text(h, 1);
  EXPECT_NE(fahrenheit.find("(Fahrenheit)\n -40.0 to  -37.3, 4660\n"), std::string::npos);
  const std::string lastF = "\n 183.2 to  185.9, 65535\n";
  EXPECT_EQ(Tail(fahrenheit, lastF), lastF);
  EXPECT_EQ(Lines(fahrenheit), 3 + 63);
}
