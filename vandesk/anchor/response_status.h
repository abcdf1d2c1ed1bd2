// The status a time-stamping authority gives its answer: granted (with or without changes), or
// refused with its reason in words.
#pragma once

#include <openssl/ts.h>

#include <string>

#include "vandesk/anchor/anchor_result.h"

// ANCHOR_OK when `response` grants a token; ANCHOR_REFUSED with one line naming the status
// and the failure reasons ("rejection: badAlg") otherwise.
AnchorResult CheckGranted(TS_RESP* response, std::string& why);
