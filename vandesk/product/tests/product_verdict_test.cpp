// Missions judged against a product: each limit at its edge, a window the log cannot fill and a
// log that holds only part of the mission never passing, units taken across, and the words.
#include "vandesk/product/product_verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small reports by hand and judges them through Judge, which works out the report's
// statistics and passes both on with the product's rules. Mission lays samples out at an even
// rate, Chilled gives the limits, and Steady is a passing log that the cases bend at single
// samples. A mission counts as wholly logged while missionSamples equals the log's size; tests
// raise that number to make a log that holds only part of it.
ChartReport Mission(const std::vector<double>& temperatures, int sampleRate,
                    bool fahrenheit = false) {
  ChartReport report{};
  report.sampleRate = sampleRate;
  report.fahrenheit = fahrenheit;
  // A fixed start, because the expected sentence further down names it: 2027-01-03 10:00.
  const int64_t start = MinutesSince1970({2027, 1, 3, 10, 0});
  for (std::size_t i = 0; i < temperatures.size(); ++i) {
    // Sample i lies i sample rates after the start: at ten minutes, sample 3 is at 10:30.
    report.log.push_back(
        {MinuteFromCount(start + static_cast<int64_t>(i) * sampleRate), temperatures[i]});
  }
  report.missionSamples = static_cast<long>(temperatures.size());
  return report;
}

// 2-8 C, an hour above and half an hour below allowed, the mean over 2 h at most 7.5 C.
ProductRules Chilled() {
  // The two-hour window is as long as Steady's log, so there is just one window and one mean to
  // judge.
  return {"chilled", false, 8, 2, 60, 30, 2, 7.5};
}

// Twelve samples of ten minutes at 5 C: two hours.
std::vector<double> Steady() {
  // Twelve samples of ten minutes fill the 120 minutes exactly; one fewer and the window is not
  // filled.
  return std::vector<double>(12, 5.0);
}

ProductVerdict Judge(const ChartReport& report, const ProductRules& rules) {
  return JudgeAgainstProduct(report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY), rules);
}

// Each sample beyond a limit counts for one sample rate, so the time limits are met or passed in
// steps of ten minutes.
TEST(ProductVerdict, EachLimitAtItsEdge) {
  struct Case {
    const char* what;
    std::vector<double> values;
    ProductVerdictKind kind;
    const char* headline;
  };
  // Starts from a fresh steady log on each call, so no case inherits another's changes.
  auto with = [](std::vector<std::pair<std::size_t, double>> changes) {
    std::vector<double> values = Steady();
    for (const auto& [index, value] : changes)
      values[index] = value;
    return values;
  };
  // Six samples at 9 make 60 minutes, the whole budget, and still pass; seven make 70. Those seven
  // are at 8.5 to keep the mean under 7.5, so that time above is the only limit named. The single
  // 35 is ten minutes above, well within budget. The plain mean is then (11 x 5 + 35) / 12 = 7.5,
  // exactly the limit, but a kinetic mean weighs warm samples more and goes over it.
  const Case cases[] = {
      {"steady inside the range", Steady(), PRODUCT_WITHIN_LIMITS, "within product limits"},
      {"a sample at the limits is not beyond them", with({{0, 8.0}, {1, 2.0}}),
       PRODUCT_WITHIN_LIMITS, "within product limits"},
      {"an hour above is allowed", with({{2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}}),
       PRODUCT_WITHIN_LIMITS, "within product limits"},
      {"70 minutes above are not",
       with({{2, 8.5}, {3, 8.5}, {4, 8.5}, {5, 8.5}, {6, 8.5}, {7, 8.5}, {8, 8.5}}),
       PRODUCT_LIMIT_PASSED, "product limits passed: time above"},
      {"40 minutes below", with({{0, 1.9}, {1, 1.9}, {2, 1.9}, {3, 1.9}}), PRODUCT_LIMIT_PASSED,
       "product limits passed: time below"},
      {"ten minutes hot lifts the window's mean over its limit", with({{5, 35}}),
       PRODUCT_LIMIT_PASSED, "product limits passed: MKT"},
      {"above, below and the mean at once",
       with({{0, 1},
             {1, 1},
             {2, 1},
             {3, 1},
             {4, 40},
             {5, 40},
             {6, 40},
             {7, 40},
             {8, 40},
             {9, 40},
             {10, 40}}),
       PRODUCT_LIMIT_PASSED, "product limits passed: time above, time below, MKT"},
  };
  for (const Case& c : cases) {
    const ProductVerdict verdict = Judge(Mission(c.values, 10), Chilled());
    EXPECT_EQ(verdict.kind, c.kind) << c.what;
    EXPECT_EQ(ProductVerdictHeadline(verdict), c.headline) << c.what;
  }
}

// The two outcomes are not alike: a limit seen passed stays passed however little was logged,
// while limits kept can be claimed only from a full window and a whole mission.
TEST(ProductVerdict, ALogThatCannotShowEveryLimitKeptNeverPasses) {
  ChartReport shortLog = Mission(std::vector<double>(11, 5.0), 10);  // 110 min, a 2 h window
  ChartReport rolled = Mission(Steady(), 10);
  // Twelve samples logged out of 5000: what remains is within limits, but the rest is unknown.
  rolled.missionSamples = 5000;
  rolled.rollOverOccurred = true;
  // 120 minutes above against 60 allowed, so the part that was kept settles the verdict alone.
  ChartReport rolledAndHot = Mission(std::vector<double>(12, 30.0), 10);
  rolledAndHot.missionSamples = 5000;
  rolledAndHot.rollOverOccurred = true;
  const struct {
    const char* what;
    ChartReport report;
    ProductVerdictKind kind;
  } cases[] = {
      {"a window longer than the log", shortLog, PRODUCT_NOT_JUDGED},
      {"a log that holds part of the mission", rolled, PRODUCT_NOT_JUDGED},
      {"a limit passed in part of the mission is passed", rolledAndHot, PRODUCT_LIMIT_PASSED},
      {"no samples", Mission({}, 10), PRODUCT_NOT_JUDGED},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Judge(c.report, Chilled()).kind, c.kind) << c.what;
}

TEST(ProductVerdict, TakesTheProductsUnitIntoTheReports) {
  // 8 C is 46.4 F and 2 C 35.6 F: a Fahrenheit sample at the limit as converted is not beyond
  // it, one a tenth above is.
  std::vector<double> values(12, 41.0);
  values[0] = 46.4;
  values[1] = 35.6;
  ProductRules rules = Chilled();
  // With no minutes allowed, a single sample taken as beyond a limit turns the verdict, so even a
  // rounding difference in the conversion would show.
  rules.allowedMinutesAbove = 0;
  rules.allowedMinutesBelow = 0;
  EXPECT_EQ(Judge(Mission(values, 10, true), rules).kind, PRODUCT_WITHIN_LIMITS);
  values[0] = 46.5;
  const ProductVerdict verdict = Judge(Mission(values, 10, true), rules);
  EXPECT_EQ(verdict.kind, PRODUCT_LIMIT_PASSED);
  // One sample at ten minutes.
  EXPECT_EQ(verdict.minutesAbove, 10);
  // The verdict carries the limit in the report's unit, not as the product file gave it.
  EXPECT_DOUBLE_EQ(verdict.high, 46.4);

  // And a Fahrenheit product on a Celsius report.
  const ProductRules fahrenheit{"f", true, 46.4, 35.6, 0, 0, 2, 44.6};
  // The limits come to 8, 2 and 7 C, and the steady 5 C lies inside them.
  EXPECT_EQ(Judge(Mission(Steady(), 10), fahrenheit).kind, PRODUCT_WITHIN_LIMITS);
  std::vector<double> warm = Steady();
  warm[3] = 8.1;
  EXPECT_EQ(Judge(Mission(warm, 10), fahrenheit).kind, PRODUCT_LIMIT_PASSED);
}

// Holds the full sentence fixed in its three forms: judged, not judged with figures, and no
// samples at all.
TEST(ProductVerdict, SaysEveryLimitAgainstTheLog) {
  std::vector<double> values = Steady();
  values[4] = values[5] = 9.0;
  values[0] = 1.0;
  ProductRules rules = Chilled();
  // The ten minutes at 1 C now pass a limit, while the 20 minutes at 9 C stay within their hour.
  // The sentence gives both, but only the first is named as passed.
  rules.allowedMinutesBelow = 0;
  ChartReport report = Mission(values, 10);
  ProductVerdict verdict = Judge(report, rules);
  EXPECT_EQ(ProductVerdictText(verdict, report, rules),
            "product limits passed: time below; 20 min above 8.0 C (1 h 0 min allowed), 10 min "
            "below 2.0 C (none allowed), worst 2 h MKT 5.6 C from 2027-01-03 10:00 (limit 7.5 C)");

  // Six samples of 15 minutes span 1 h 30 min, far short of the 24 h window set below, and 900
  // mission samples make the log a part. Both reasons must be given.
  report = Mission(std::vector<double>(6, 46.0), 15, true);
  report.missionSamples = 900;
  rules.mktWindowHours = 24;
  // 8.25 C is 46.85 F, which needs its second decimal in the text; 2 C is 35.6 F and shows one.
  rules.high = 8.25;
  verdict = Judge(report, rules);
  EXPECT_EQ(ProductVerdictText(verdict, report, rules),
            "not judged against the product; 0 min above 46.85 F (1 h 0 min allowed), 0 min "
            "below 35.6 F (none allowed), 24 h MKT window not filled: the log spans 1 h 30 min; "
            "the log holds only part of the mission");

  // Without samples there are no figures to set against the limits, so the sentence ends at the
  // reason.
  report = Mission({}, 10);
  EXPECT_EQ(ProductVerdictText(Judge(report, rules), report, rules),
            "not judged against the product: no samples");
}

}  // namespace
