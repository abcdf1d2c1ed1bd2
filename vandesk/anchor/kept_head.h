// The chain's head as one short line for keeping apart from the archive (printed, mailed, kept
// on another machine), and that line read back exactly:
//
//   vandesk-head position=17 time=2027-01-05T10:00:00Z sha256=3a7bd3e2...dd4f1b
//
// The position is the head row's place in the chain, the time when that row was recorded (UTC,
// whole seconds), the digest the chain's own at that position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vandesk/anchor/anchor_result.h"

struct KeptHead {
  int64_t position = 0;  // 1 for the first row
  int64_t time = 0;      // seconds since 1970 UTC
  std::string digest;    // SHA-256, 64 lower-case hexadecimal digits
};

// The head's line, without a line break. The head must be valid: a position from 1, a time from
// 1970 to 9999, a digest as above (FormatKeptHead does not check; ParseKeptHead would refuse).
std::string FormatKeptHead(const KeptHead& head);

// Reads a line that FormatKeptHead made, and nothing else: ANCHOR_BAD_HEAD with one line in
// `why` for any other text (a space more or less, a leading zero, an upper-case digit, a date
// that does not exist, a line break), so that FormatKeptHead gives back the very line.
AnchorResult ParseKeptHead(std::string_view line, KeptHead& head, std::string& why);
