// list's filter options read into the archive's record filter: a serial as the tools print it,
// and local dates, YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS.
#pragma once

#include <string>

#include "vandesk/archive/archive_terms.h"

// --serial: 16 hexadecimal digits, either case.
bool ReadSerialFilter(const std::string& text, RecordFilter& filter, std::string& why);

// --since: from the first second the date names. --until: through the last second it names
// (the whole day for a date alone), so --since D --until D is the day D.
bool ReadSinceFilter(const std::string& text, RecordFilter& filter, std::string& why);
bool ReadUntilFilter(const std::string& text, RecordFilter& filter, std::string& why);
