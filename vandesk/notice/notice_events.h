// What about a download makes it worth a notice, and those events as the notice program reads
// them in VANDESK_EVENT: comma-separated, in one fixed order.
#pragma once

#include <string>

struct NoticeEvents {
  bool excursion = false;           // the verdict: excursions beyond the mission's thresholds
  bool incomplete = false;          // the log cannot show the whole mission, or does not agree
  bool noData = false;              // no samples
  bool productLimit = false;        // a limit of the product passed
  bool clockOffset = false;         // the logger's clock more than a minute off the PC's
  bool calibrationOverdue = false;  // the logger is past its calibration's due date
};

// "excursion,product-limit,clock-offset": every event that holds, in the order of the struct;
// empty when none does, and no notice is due.
std::string NoticeEventList(const NoticeEvents& events);
