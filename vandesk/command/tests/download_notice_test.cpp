// A download's events from its verdicts: the mission's thresholds without a product, the
// product's limits in their place with one, what cannot be judged always an event.
#include "vandesk/command/download_notice.h"

#include <gtest/gtest.h>

namespace {

// Turns a mission verdict, an optional product verdict and two flags into the comma-separated
// event list, so that each case is one comparison of strings. A null product means none was named,
// and the mission's own thresholds then decide. The order of the events is part of what is
// checked.
std::string Events(VerdictKind mission, const ProductVerdictKind* product, bool clockOff = false,
                   bool overdue = false) {
  MissionVerdict verdict;
  verdict.kind = mission;
  ProductVerdict productVerdict;
  if (product != nullptr) productVerdict.kind = *product;
  MissionStatistics stats{};
  stats.download.loggerClockOff = clockOff;
  return NoticeEventList(DownloadNoticeEvents(
      verdict, product != nullptr ? &productVerdict : nullptr, stats, overdue));
}

TEST(DownloadNotice, EventsFromTheVerdicts) {
  // Named constants, because Events takes the product's verdict by address.
  const ProductVerdictKind within = PRODUCT_WITHIN_LIMITS;
  const ProductVerdictKind passed = PRODUCT_LIMIT_PASSED;
  const ProductVerdictKind unjudged = PRODUCT_NOT_JUDGED;
  // With a product, its limits replace the mission's thresholds: excursions within them give no
  // event, and a passed limit gives "product-limit" without "excursion". An incomplete mission is
  // still reported beside a passed limit, while no data stands alone even though the product could
  // not be judged.
  const struct {
    const char* what;
    std::string got;
    const char* events;
  } cases[] = {
      {"within limits: no notice", Events(VERDICT_WITHIN_LIMITS, nullptr), ""},
      {"excursions", Events(VERDICT_EXCURSIONS, nullptr), "excursion"},
      {"incomplete", Events(VERDICT_INCOMPLETE, nullptr), "incomplete"},
      {"no data", Events(VERDICT_NO_DATA, nullptr), "no-data"},
      {"a clock off and overdue on a clean mission",
       Events(VERDICT_WITHIN_LIMITS, nullptr, true, true), "clock-offset,calibration-overdue"},
      {"excursions the product allows", Events(VERDICT_EXCURSIONS, &within), ""},
      {"a product limit passed", Events(VERDICT_EXCURSIONS, &passed), "product-limit"},
      {"a product window not filled", Events(VERDICT_WITHIN_LIMITS, &unjudged), "incomplete"},
      {"part of the mission, a limit passed in it", Events(VERDICT_INCOMPLETE, &passed),
       "incomplete,product-limit"},
      {"no data with a product is no data alone", Events(VERDICT_NO_DATA, &unjudged), "no-data"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.got, c.events) << c.what;
}

}  // namespace
