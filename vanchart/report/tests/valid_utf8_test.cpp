// ValidUtf8 against the Unicode standard's well-formed sequences: text that is UTF-8 passes
// unchanged, and each byte of an ill-formed sequence becomes one U+FFFD.
#include "vanchart/report/valid_utf8.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kR = "\xEF\xBF\xBD";  // U+FFFD

TEST(ValidUtf8, KeepsUtf8AndReplacesEachByteOfWhatIsNot) {
  struct Case {
    const char* name;
    std::string text;
    std::string valid;
  };
  const std::string r = kR;
  const Case cases[] = {
      {"Ascii", "report.txt", "report.txt"},
      {"EveryLength", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\xA1",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\xA1"},
      {"Latin1Bytes", "r\xFF\xFE.txt", "r" + r + r + ".txt"},
      {"LoneContinuation", "a\x80z", "a" + r + "z"},
      {"Overlong", "\xC0\xAF", r + r},
      {"OverlongThreeBytes", "\xE0\x80\xAF", r + r + r},
      {"Surrogate", "\xED\xA0\x80", r + r + r},
      {"PastTheLastCodePoint", "\xF4\x90\x80\x80", r + r + r + r},
      {"CutShortAtTheEnd", "ab\xE2\x82", "ab" + r + r},
      {"CutShortByAnother",
       "\xE2\x82"
       "A",
       r + r + "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValidUtf8(c.text), c.valid);
    EXPECT_EQ(IsValidUtf8(c.text), c.text == c.valid);
    EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.text)));
  }
}

}  // namespace
