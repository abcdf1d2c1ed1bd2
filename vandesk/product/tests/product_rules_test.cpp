// Product files read into their limits, each fault named with its line and the allowed values,
// and files that are no product's refused without waiting on them.
#include "vandesk/product/product_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

constexpr const char* CHILLED =
    "# chilled vaccines, dock 3\n"
    "product = Vaccine A (2-8)\n"
    "high = 8\n"
    "low = 2\n"
    "allowed-minutes-above = 60   # the stability study's excursion budget\n"
    "allowed-minutes-below = 0\n"
    "mkt-window-hours = 24\n"
    "mkt-limit = 8.0\n";

// The source name is fixed here because it opens the messages: the expected texts below all begin
// with "p.txt".
ProductResult Parse(const std::string& text, ProductRules& rules, std::string& why) {
  return ParseProductRules(text, "p.txt", rules, why);
}

// Compares all eight fields for each text. In the second case all the numbers differ, so two
// settings read into each other's fields would show.
TEST(ProductRules, ReadsEveryLimit) {
  struct Case {
    const char* what;
    std::string text;
    ProductRules expect;
  };
  // The first text has no unit line and must come out as Celsius, with the remark after 60 cut
  // off. The second ends without a newline, so its last line, the product, must be read all the
  // same.
  const Case cases[] = {
      {"Celsius by default, comments and blanks",
       CHILLED,
       {"Vaccine A (2-8)", false, 8, 2, 60, 0, 24, 8}},
      {"Fahrenheit, the range's ends, decimals, any order, no spaces, CRLF",
       "mkt-limit=77.05\r\nunit=F\r\nlow=-40\r\nhigh=185\r\nmkt-window-hours=8760\r\n"
       "allowed-minutes-below=1000000\r\nallowed-minutes-above=0\r\nproduct=x_y.z/1+2",
       {"x_y.z/1+2", true, 185, -40, 0, 1000000, 8760, 77.05}},
      {"a tenth, a negative decimal, a one-hour window",
       "product = frozen\nunit = C\nhigh = -15.5\nlow = -25.25\nallowed-minutes-above = 5\n"
       "allowed-minutes-below = 7\nmkt-window-hours = 1\nmkt-limit = -18\n",
       {"frozen", false, -15.5, -25.25, 5, 7, 1, -18}},
  };
  for (const Case& c : cases) {
    ProductRules rules;
    std::string why;
    // A text that is refused leaves nothing worth comparing, so the test stops here and prints the
    // reader's own message.
    ASSERT_EQ(Parse(c.text, rules, why), PRODUCT_OK) << c.what << ": " << why;
    EXPECT_EQ(rules.name, c.expect.name) << c.what;
    EXPECT_EQ(rules.fahrenheit, c.expect.fahrenheit) << c.what;
    EXPECT_DOUBLE_EQ(rules.high, c.expect.high) << c.what;
    EXPECT_DOUBLE_EQ(rules.low, c.expect.low) << c.what;
    EXPECT_EQ(rules.allowedMinutesAbove, c.expect.allowedMinutesAbove) << c.what;
    EXPECT_EQ(rules.allowedMinutesBelow, c.expect.allowedMinutesBelow) << c.what;
    EXPECT_EQ(rules.mktWindowHours, c.expect.mktWindowHours) << c.what;
    EXPECT_DOUBLE_EQ(rules.mktLimit, c.expect.mktLimit) << c.what;
  }
}

// CHILLED with one line replaced (1-based, comment line included) or, with 0, one appended.
std::string Chilled(int line, const std::string& replacement) {
  std::string text = CHILLED;
  // CHILLED ends in a newline, so the addition starts a line of its own, the ninth.
  if (line == 0) return text + replacement + "\n";
  std::size_t begin = 0;
  for (int n = 1; n < line; ++n)
    begin = text.find('\n', begin) + 1;
  // The newline at end is kept. An empty replacement therefore leaves a blank line, and the lines
  // after it keep their numbers.
  const std::size_t end = text.find('\n', begin);
  return text.replace(begin, end - begin, replacement);
}

// Compares the whole message, so the wording, the line number and the allowed values are all held
// fixed.
TEST(ProductRules, NamesTheLineAndTheAllowedValues) {
  const std::string celsius = "degrees Celsius from -40 to 85, at most two decimals";
  // The remark belongs to files without a unit line, where the range named comes from the default.
  // The case that opens with "unit = F" expects its message without it.
  const std::string noUnit = celsius + " (no unit line: Celsius)";
  const std::string name = "1 to 64 characters: letters, digits, spaces and - _ . / + ( )";
  struct Case {
    std::string text;
    std::string why;
  };
  const Case cases[] = {
      {Chilled(2, "product ="), "p.txt:2: product must be " + name},
      {Chilled(2, "product = " + std::string(65, 'a')), "p.txt:2: product must be " + name},
      {Chilled(2, "product = caf\xC3\xA9"), "p.txt:2: product must be " + name},
      {Chilled(2, "product = a;b"), "p.txt:2: product must be " + name},
      {Chilled(0, "unit = K"), "p.txt:9: unit must be C or F"},
      {Chilled(0, "unit = f"), "p.txt:9: unit must be C or F"},
      {Chilled(3, "high = 86"), "p.txt:3: high must be " + noUnit},
      {Chilled(3, "high = 8.125"), "p.txt:3: high must be " + noUnit},
      {Chilled(3, "high = 8."), "p.txt:3: high must be " + noUnit},
      {Chilled(3, "high = +8"), "p.txt:3: high must be " + noUnit},
      {Chilled(3, "high = warm"), "p.txt:3: high must be " + noUnit},
      {Chilled(4, "low = -40.01"), "p.txt:4: low must be " + noUnit},
      {Chilled(8, "mkt-limit = 85.5"), "p.txt:8: mkt-limit must be " + noUnit},
      {"unit = F\n" + Chilled(3, "high = 186"),
       "p.txt:4: high must be degrees Fahrenheit from -40 to 185, at most two decimals"},
      {Chilled(4, "low = 8"), "p.txt:4: low must be below high (8, line 3)"},
      {Chilled(4, "low = 9.5"), "p.txt:4: low must be below high (8, line 3)"},
      {Chilled(5, "allowed-minutes-above = -1"),
       "p.txt:5: allowed-minutes-above must be whole minutes from 0 to 1000000"},
      {Chilled(5, "allowed-minutes-above = 1000001"),
       "p.txt:5: allowed-minutes-above must be whole minutes from 0 to 1000000"},
      {Chilled(6, "allowed-minutes-below = 1.5"),
       "p.txt:6: allowed-minutes-below must be whole minutes from 0 to 1000000"},
      {Chilled(7, "mkt-window-hours = 0"),
       "p.txt:7: mkt-window-hours must be whole hours from 1 to 8760"},
      {Chilled(7, "mkt-window-hours = 8761"),
       "p.txt:7: mkt-window-hours must be whole hours from 1 to 8760"},
      {Chilled(7, "mkt-window-hours = 99999999999"),
       "p.txt:7: mkt-window-hours must be whole hours from 1 to 8760"},
      {Chilled(0, "high = 9"), "p.txt:9: high given again (first on line 3)"},
      {Chilled(0, "colour = blue"),
       "p.txt:9: unknown setting \"colour\" (known: product, unit, high, low, "
       "allowed-minutes-above, allowed-minutes-below, mkt-window-hours, mkt-limit)"},
      {Chilled(6, "allowed-minutes-below 0"),
       "p.txt:6: expected \"name = value\", not \"allowed-minutes-below 0\""},
      {Chilled(2, ""), "p.txt: no product line (" + name + ")"},
      {Chilled(8, ""), "p.txt: no mkt-limit line (" + noUnit + ")"},
      {Chilled(7, ""), "p.txt: no mkt-window-hours line (whole hours from 1 to 8760)"},
      {"", "p.txt: no product line (" + name + ")"},
  };
  for (const Case& c : cases) {
    ProductRules rules;
    // A marker to show that a refused text leaves the caller's rules as they were, even when the
    // fault comes after a good product line.
    rules.name = "before";
    std::string why;
    EXPECT_EQ(Parse(c.text, rules, why), PRODUCT_BAD) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
    EXPECT_EQ(rules.name, "before") << "changed by " << c.text;
  }
}

// ASSERT_NE needs a function that returns void, and a failure leaves only this helper: the calling
// test carries on.
void Write(const std::string& path, const std::string& text) {
  // Binary mode writes the bytes as given, which the later comparison of the file's text with
  // CHILLED relies on.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// The good file is read first, so the rules hold a known product before the refusals start.
TEST(ProductRules, ReadsOnlyARegularFileOfAProductsSize) {
  testsupport::TempDir dir("vandesk-product-");
  ASSERT_TRUE(dir.ok());
  const std::string good = dir.Join("chilled.txt");
  Write(good, CHILLED);
  ProductRules rules;
  std::string text;
  std::string why;
  ASSERT_EQ(ReadProductFile(good.c_str(), rules, text, why), PRODUCT_OK) << why;
  // The text handed back is the file's own, comments and spacing included, not a form rebuilt from
  // the rules.
  EXPECT_EQ(text, CHILLED);
  EXPECT_EQ(rules.name, "Vaccine A (2-8)");

  const std::string large = dir.Join("large.txt");
  // The padding is one long comment line after a valid product, so the size is the only ground for
  // refusing it.
  Write(large, std::string(CHILLED) + std::string(PRODUCT_FILE_SIZE_MAX, '#'));
  const std::string fifo = dir.Join("fifo");
  // Nothing ever opens this pipe for writing. A plain blocking open for reading would wait for a
  // writer and hang the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string bad = dir.Join("bad.txt");
  // This file reads well but breaks a rule, so it must give PRODUCT_BAD where the other cases give
  // PRODUCT_UNREADABLE.
  Write(bad, Chilled(3, "high = 99"));
  // Here why is only the part after the path, since the temporary directory's name is not known
  // beforehand.
  const struct {
    std::string path;
    ProductResult result;
    std::string why;
  } cases[] = {
      {dir.Join("none.txt"), PRODUCT_UNREADABLE, ": No such file or directory"},
      {dir.path(), PRODUCT_UNREADABLE, ": is a directory"},
      {fifo, PRODUCT_UNREADABLE, ": is not a regular file"},
      {large, PRODUCT_UNREADABLE, ": is larger than 65536 bytes"},
      {bad, PRODUCT_BAD,
       ":3: high must be degrees Celsius from -40 to 85, at most two decimals (no unit line: "
       "Celsius)"},
  };
  for (const auto& c : cases) {
    // Set anew for each case, so that a change made by one cannot hide behind another. The bad
    // file is covered too: its text must not be handed out although it could be read.
    text = "kept";
    EXPECT_EQ(ReadProductFile(c.path.c_str(), rules, text, why), c.result) << c.path;
    EXPECT_EQ(why, c.path + c.why);
    EXPECT_EQ(text, "kept") << c.path;
  }
}

}  // namespace
