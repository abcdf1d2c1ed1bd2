// Taking an anchor of the archive's chain, as `vandesk anchor` and watch's cadence do: the head
// read, a token over its digest asked of the authority and checked against the trust anchor,
// then kept in the archive with the head's position and the chain's digests since the token
// before it. Nothing is kept unless the token checked.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "vandesk/anchor/time_stamp.h"
#include "vandesk/archive/anchor_token.h"
#include "vandesk/archive/archive.h"

// Where tokens come from and what they must chain to.
struct AnchorAuthority {
  std::string url;
  std::string caFile;
  std::chrono::milliseconds bound = TIME_STAMP_BOUND;
};

// How often watch anchors: after this many records, and/or once the oldest row under no token
// is this many minutes old; 0 for either: not by that measure.
struct AnchorCadence {
  int64_t everyRecords = 0;
  int64_t afterMinutes = 0;
};

// The authority's URL read and the trust anchor's file loaded, before anything else is done;
// false with one line naming the option.
bool CheckAuthority(const AnchorAuthority& authority, std::string& why);

enum AnchorTaking : uint8_t {
  TAKING_ANCHORED = 0,  // a token kept
  TAKING_NOTHING_NEW,   // the head is under a token already, or the archive holds nothing
  TAKING_FAILED,        // one line in `why`; nothing kept
};

// Anchors the head now. TAKING_ANCHORED with the token kept in `kept` and the head's
// PositionText in `why`; TAKING_NOTHING_NEW with the reason in `why`; TAKING_FAILED with one
// line in `why`.
AnchorTaking TakeAnchor(Archive& archive, const AnchorAuthority& authority,
                        const AnchorCadence& cadence, AnchorToken& kept, std::string& why);

// "position 12 (record 7) anchored at 2027-01-05 10:00:00 UTC, token 3", `head` from
// PositionText.
std::string AnchoredLine(const AnchorToken& token, const std::string& head);

// "2027-01-05 10:00 UTC": a token's or a row's time as verify and show name it.
std::string UtcMinuteText(int64_t seconds);
