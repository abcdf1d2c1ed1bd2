// A record in full: every column once, values aligned, the download's moment also at the zone
// it was recorded in, east and west of UTC.
#include "vandesk/command/record_output.h"

#include <gtest/gtest.h>

#include <string>

#include "vandesk/archive/record_columns.h"

namespace {

TEST(RecordOutput, ShowsEveryColumnAndTheDownloadAtItsZone) {
  struct Case {
    int32_t zoneOffset;
    const char* shown;
  };
  const Case cases[] = {{0, "1798859763 (2027-01-02 03:16:03 +0000)"},
                        {-18000, "1798859763 (2027-01-01 22:16:03 -0500)"},
                        {19800, "1798859763 (2027-01-02 08:46:03 +0530)"}};
  for (const Case& c : cases) {
    MissionRecord record{};
    record.downloadedAt = 1798859763;
    record.zoneOffset = c.zoneOffset;
    const std::string text = RecordInFull(record);
    EXPECT_NE(text.find("downloaded_at:   " + std::string(c.shown) + "\n"), std::string::npos)
        << text;
    for (int i = 0; i < RECORD_COLUMN_COUNT; ++i)
      EXPECT_NE(text.find(std::string(RECORD_COLUMNS[i].name) + ":"), std::string::npos);
  }
}

}  // namespace
