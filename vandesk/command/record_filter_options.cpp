// Reading the serial and the dates of a filter.
#include "vandesk/command/record_filter_options.h"

#include <ctime>

#include "vandesk/base/local_date.h"
#include "vandesk/base/logger_serial.h"

namespace {

// Turns the text of list's filter options into fields of a RecordFilter, with one line in `why`
// when the text cannot be read. Both date readers set their flag and value only after the date is
// read, so a refused date leaves the filter as it was.
bool DateFailure(const char* option, const std::string& text, std::string& why) {
  why = std::string(option) + " '" + text +
        "': not a local date YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS";
  return false;
}

}  // namespace

bool ReadSerialFilter(const std::string& text, RecordFilter& filter, std::string& why) {
  if (!ReadLoggerSerial(text, filter.serial)) {
    why = "--serial '" + text + "': not a serial of 16 hexadecimal digits";
    return false;
  }
  return true;
}

bool ReadSinceFilter(const std::string& text, RecordFilter& filter, std::string& why) {
  std::time_t start = 0;
  int64_t span = 0;
  if (!ReadLocalDate(text, start, span)) return DateFailure("--since", text, why);
  filter.hasSince = 1;
  filter.since = static_cast<int64_t>(start);
  return true;
}

bool ReadUntilFilter(const std::string& text, RecordFilter& filter, std::string& why) {
  std::time_t start = 0;
  int64_t span = 0;
  if (!ReadLocalDate(text, start, span)) return DateFailure("--until", text, why);
  filter.hasUntil = 1;
  // Start plus span is the first second after those named: 02:47 with a span of 60 gives 02:48:00.
  filter.until = static_cast<int64_t>(start) + span;
  return true;
}
