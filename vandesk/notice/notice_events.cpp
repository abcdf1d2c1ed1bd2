// The events' names in their one order.
#include "vandesk/notice/notice_events.h"

// Walks a fixed table of flag and name pairs and joins the names whose flag is set, so the table's
// row order is the output order.
std::string NoticeEventList(const NoticeEvents& events) {
  const struct {
    bool holds;
    const char* name;
  } named[] = {
      {events.excursion, "excursion"},      {events.incomplete, "incomplete"},
      {events.noData, "no-data"},           {events.productLimit, "product-limit"},
      {events.clockOffset, "clock-offset"}, {events.calibrationOverdue, "calibration-overdue"},
  };
  std::string list;
  for (const auto& event : named) {
    if (!event.holds) continue;
    // No comma before the first name.
    if (!list.empty()) list += ',';
    list += event.name;
  }
  return list;
}
