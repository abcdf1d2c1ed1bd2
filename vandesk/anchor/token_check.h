// The checks a token passes before anything keeps or trusts it, shared by a fresh answer and a
// kept token: the signature and the signer's chain to the trust anchors, the digest covered,
// the nonce when there was a request, and the facts it states.
#pragma once

#include <string>

#include "vandesk/anchor/anchor_result.h"
#include "vandesk/anchor/openssl_handles.h"
#include "vandesk/anchor/time_stamp.h"
#include "vandesk/anchor/time_stamp_query.h"

struct TokenCheck {
  PKCS7* token = nullptr;       // the token as signed
  TS_TST_INFO* info = nullptr;  // what it says (decoded from `token`)
  const Sha256Bytes* digest = nullptr;
  const ASN1_INTEGER* nonce = nullptr;  // the request's; null for a kept token
  // The signer's chain checked at the token's own time (a kept token), not now (a fresh one).
  bool chainAtTokenTime = false;
};

// Checks `check` against `anchors` (a store from LoadTrustAnchors); ANCHOR_OK with `facts`
// filled (its DER from the token), or the first fault with one line in `why`.
AnchorResult CheckToken(const TokenCheck& check, X509_STORE* anchors, TimeStampToken& facts,
                        std::string& why);
