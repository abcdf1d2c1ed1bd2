// A trusted time-stamp's token as the archive keeps it: the chain's position and digest it
// covers, what the authority said, the cadence it was taken at, and the chain's digests since the
// token before it, so that verify can name the first row changed after the anchored moment.
#pragma once

#include <cstdint>
#include <string>

struct AnchorToken {
  int64_t sequence = 0;   // 1, 2, ... in the order kept; given by the archive
  int64_t position = 0;   // the chain's head it covers
  int64_t headTime = 0;   // when that head row was recorded, seconds since 1970 UTC
  std::string digest;     // the chain's digest at that position, 64 lower-case hexadecimal digits
  int64_t tokenTime = 0;  // when the authority signed it, seconds since 1970 UTC
  std::string serial;     // the token's serial number, upper-case hexadecimal
  std::string authority;  // the signer's subject, as the token was checked
  // The cadence the desk was anchoring at when it took the token; 0 for none (taken by hand).
  int64_t everyRecords = 0;
  int64_t afterMinutes = 0;
  // The chain's digests at the positions after the token before it, up to and including this
  // token's position, each 64 digits, one after the other.
  std::string span;
  std::string der;  // the token itself (CMS SignedData, DER)
};
