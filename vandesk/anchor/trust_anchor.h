// The trust anchors of a time-stamp check: the certificates of one PEM file the caller names,
// and nothing else (no system store, no certificate carried in a token).
#pragma once

#include <string>

#include "vandesk/anchor/anchor_result.h"
#include "vandesk/anchor/openssl_handles.h"

// A store that trusts every certificate in `caFile` (one of them may be an intermediate: the
// chain needs to reach any of them). ANCHOR_BAD_CA_FILE with `why` when the file cannot be
// read, is not a regular file, or holds no certificate or anything but certificates.
AnchorResult LoadTrustAnchors(const std::string& caFile, X509StoreHandle& store, std::string& why);
