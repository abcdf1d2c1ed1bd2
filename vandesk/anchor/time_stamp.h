// Anchoring a digest with a trusted time-stamp (RFC 3161): a token asked of an authority and
// checked before anyone keeps it, and a kept token checked again later. The trust anchor always
// comes from a file the caller names; certificates carried in a token are never trusted alone.
// Plain text and bytes in, a plain record out: nothing here knows the archive.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "vandesk/anchor/anchor_result.h"

// How long one exchange with an authority may take, all of it.
constexpr std::chrono::milliseconds TIME_STAMP_BOUND = std::chrono::seconds(10);

// What is asked: a SHA-256 digest in lower-case hexadecimal (the chain's own form), of the
// authority at `url` (http:// or https://), whose certificate must chain to a certificate in
// the PEM file `caFile`.
struct TimeStampAsk {
  std::string url;
  std::string digest;
  std::string caFile;
  std::chrono::milliseconds bound = TIME_STAMP_BOUND;
};

// A checked token and what it says.
struct TimeStampToken {
  std::string der;        // the TimeStampToken (CMS SignedData) as DER bytes, what is kept
  int64_t time = 0;       // its genTime, seconds since 1970 UTC (a fraction dropped)
  std::string serial;     // its serial number in upper-case hexadecimal
  std::string authority;  // the signing certificate's subject, RFC 2253 ("CN=...,O=...")
};

// Asks the authority for a token over `ask.digest` (SHA-256, a random 64-bit nonce, the
// signer's certificate requested) and checks it: granted, its signature, the digest it covers,
// the nonce, and the signer's chain to `ask.caFile` at the present time. ANCHOR_OK with `token`
// filled; otherwise one line in `why` and `token` left empty.
AnchorResult RequestTimeStamp(const TimeStampAsk& ask, TimeStampToken& token, std::string& why);

// Checks a kept token's DER bytes against `digest` and the PEM file `caFile`: its signature,
// that it covers exactly that digest, and the signer's chain to the file at the token's own
// time (so a token stays checkable once the authority's certificate has expired). ANCHOR_OK
// with `token` filled; otherwise one line in `why` and `token` left empty.
AnchorResult CheckKeptTimeStamp(std::string_view der, std::string_view digest,
                                const std::string& caFile, TimeStampToken& token, std::string& why);

// The digest a kept token says it covers (SHA-256 as 64 lower-case hexadecimal digits), read
// without any check of who signed it: only for naming where a token that failed its check
// points. ANCHOR_NOT_TIME_STAMP with `why` for bytes that are no token or another imprint.
AnchorResult ReadTokenDigest(std::string_view der, std::string& digest, std::string& why);
