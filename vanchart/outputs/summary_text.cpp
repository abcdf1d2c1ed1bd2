// Lays out the summary rows as aligned text.
#include "vanchart/outputs/summary_text.h"

#include <algorithm>
#include <vector>

#include "vanchart/statistics/readable_time.h"
#include "vanchart/statistics/statistics_rows.h"

namespace {

// The width of a name in characters on a terminal (UTF-8 continuation bytes take no column).
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // "é" is the bytes C3 A9: A9 masked gives 0x80 and is skipped, so it counts as 1.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::string FormatSummary(const ChartReport& report, const MissionStatistics& stats,
                          const std::string& timeZone) {
  std::vector<NamedValue> settings = MissionSettingsRows(report);
  if (!timeZone.empty())
    settings.insert(settings.begin(), {"Time zone", ReadableZoneName(timeZone)});
  // The array copies `settings`, so the zone row has to be inserted before this.
  const std::vector<NamedValue> groups[] = {settings, DownloadRows(report, stats),
                                            LogStatisticsRows(report, stats),
                                            AlarmSummaryRows(stats)};
  // One width over all groups, found before any line is written, keeps the values aligned across
  // the empty lines.
  std::size_t width = 0;
  for (const auto& group : groups) {
    for (const NamedValue& row : group)
      width = std::max(width, Columns(row.name));
  }
  std::string text;
  for (const auto& group : groups) {
    if (!text.empty()) text += "\n";
    for (const NamedValue& row : group) {
      // `width` is the largest count, so the subtraction cannot wrap below zero. With a width of
      // 12, a 9-column name gets 4 spaces after its colon and the longest gets 1.
      text += row.name + ":" + std::string(width - Columns(row.name) + 1, ' ') + row.value + "\n";
    }
  }
  return text;
}
