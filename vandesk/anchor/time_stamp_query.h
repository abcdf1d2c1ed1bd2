// The request half of a time-stamp: the digest read from its hexadecimal text, and the DER
// request over it with a fresh random nonce.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "vandesk/anchor/anchor_result.h"
#include "vandesk/anchor/openssl_handles.h"

constexpr std::size_t SHA256_SIZE = 32;
using Sha256Bytes = std::array<unsigned char, SHA256_SIZE>;

// The 32 bytes of a digest given as 64 lower-case hexadecimal digits; ANCHOR_BAD_DIGEST with
// `why` for anything else.
AnchorResult ReadDigest(std::string_view text, Sha256Bytes& digest, std::string& why);

// A request (version 1, SHA-256 imprint, no policy, the signer's certificate asked for) over
// `digest` as DER in `query`, with the random nonce it carries in `nonce`.
AnchorResult BuildTimeStampQuery(const Sha256Bytes& digest, std::string& query,
                                 IntegerHandle& nonce, std::string& why);
