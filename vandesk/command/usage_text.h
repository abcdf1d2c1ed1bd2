// The text of `vandesk --help` and the version line.
#pragma once

extern const char* const USAGE_TEXT;
extern const char* const VERSION_LINE;
