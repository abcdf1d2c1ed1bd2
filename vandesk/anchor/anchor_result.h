// The results the time-stamping room gives: a token asked for, a kept token checked, a URL or a
// kept head line read. Every fault comes with one line saying why.
#pragma once

#include <cstdint>

enum AnchorResult : int16_t {
  ANCHOR_OK = 0,
  ANCHOR_BAD_URL = 1,         // not an http:// or https:// URL the desk can ask
  ANCHOR_BAD_DIGEST = 2,      // not a SHA-256 digest in lower-case hexadecimal
  ANCHOR_BAD_CA_FILE = 3,     // the trust anchor's file cannot be read or holds no certificate
  ANCHOR_UNREACHABLE = 4,     // no connection to the authority
  ANCHOR_TOO_SLOW = 5,        // no whole answer within the bound
  ANCHOR_NOT_TIME_STAMP = 6,  // an answer that is no time-stamp response (or no token)
  ANCHOR_REFUSED = 7,         // the authority answered, but did not grant a token
  ANCHOR_BAD_SIGNATURE = 8,   // the token's signature does not verify
  ANCHOR_OTHER_DIGEST = 9,    // the token covers another digest than the one asked for
  ANCHOR_BAD_NONCE = 10,      // the token answers another request
  ANCHOR_UNTRUSTED = 11,      // the authority's certificate does not chain to the trust anchor
  ANCHOR_BAD_HEAD = 12,       // a head line that is not exactly one the desk prints
  ANCHOR_FAILED = 13,         // the cryptographic library could not do its part
};
