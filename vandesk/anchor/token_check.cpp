// Token checks through OpenSSL's own time-stamp verification of the signature and the chain
// (the certificate's purpose must be time-stamping, its extended key usage critical), then the
// imprint and nonce compared here, each fault with its own line.
#include "vandesk/anchor/token_check.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <ctime>
#include <utility>

namespace {

AnchorResult Fault(std::string& why, AnchorResult result, const std::string& text) {
  why = text;
  return result;
}

// The genTime as seconds since 1970 UTC; false when it cannot be read.
bool TokenTime(TS_TST_INFO* info, int64_t& seconds) {
  const ASN1_GENERALIZEDTIME* time = TS_TST_INFO_get_time(info);
  std::tm fields{};
  if (time == nullptr || ASN1_TIME_to_tm(time, &fields) != 1) return false;
  seconds = static_cast<int64_t>(timegm(&fields));
  return true;
}

std::string SerialText(TS_TST_INFO* info) {
  const BignumHandle number(ASN1_INTEGER_to_BN(TS_TST_INFO_get_serial(info), nullptr));
  char* hex = number ? BN_bn2hex(number.get()) : nullptr;
  std::string text = hex != nullptr ? hex : "";
  OPENSSL_free(hex);
  return text;
}

std::string SubjectText(X509* certificate) {
  const BioHandle out(BIO_new(BIO_s_mem()));
  if (!out || X509_NAME_print_ex(out.get(), X509_get_subject_name(certificate), 0,
                                 XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0) {
    return "";
  }
  char* data = nullptr;
  const long length = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

// The reason of the verification's first error, and the certificate check's own text that
// OpenSSL attaches to it ("Verify error:unable to get local issuer certificate").
int FirstReason(std::string& detail) {
  const char* data = nullptr;
  int flags = 0;
  const unsigned long error = ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags);
  if (data != nullptr && (flags & ERR_TXT_STRING) != 0) detail = data;
  ERR_clear_error();
  return ERR_GET_REASON(error);
}

// Signature and chain: the token's certificates serve only to build the chain, which must end
// at one of `anchors`.
AnchorResult CheckSignature(const TokenCheck& check, X509_STORE* anchors, int64_t time,
                            X509Handle& signer, std::string& why) {
  X509_VERIFY_PARAM* parameters = X509_STORE_get0_param(anchors);
  if (check.chainAtTokenTime) {
    X509_VERIFY_PARAM_set_time(parameters, static_cast<time_t>(time));
  }
  X509* found = nullptr;
  ERR_clear_error();
  if (TS_RESP_verify_signature(check.token, nullptr, anchors, &found) == 1) {
    signer.reset(found);
    return ANCHOR_OK;
  }
  std::string detail;
  const int reason = FirstReason(detail);
  if (reason == TS_R_CERTIFICATE_VERIFY_ERROR) {
    const std::size_t colon = detail.find(':');
    if (colon != std::string::npos) detail = detail.substr(colon + 1);
    return Fault(why, ANCHOR_UNTRUSTED,
                 "the time-stamping authority's certificate does not chain to the trust anchor" +
                     (detail.empty() ? std::string() : " (" + detail + ")"));
  }
  return Fault(why, ANCHOR_BAD_SIGNATURE, "the time-stamp token's signature does not verify");
}

// The imprint must be SHA-256 over exactly the digest asked for.
bool CoversDigest(TS_TST_INFO* info, const Sha256Bytes& digest) {
  TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info);
  const ASN1_OBJECT* algorithm = nullptr;
  X509_ALGOR_get0(&algorithm, nullptr, nullptr, TS_MSG_IMPRINT_get_algo(imprint));
  const ASN1_OCTET_STRING* bytes = TS_MSG_IMPRINT_get_msg(imprint);
  return OBJ_obj2nid(algorithm) == NID_sha256 && bytes != nullptr &&
         ASN1_STRING_length(bytes) == static_cast<int>(digest.size()) &&
         std::memcmp(ASN1_STRING_get0_data(bytes), digest.data(), digest.size()) == 0;
}

// The token as DER, into `der`; false on a fault.
bool TokenDer(PKCS7* token, std::string& der) {
  const int length = i2d_PKCS7(token, nullptr);
  if (length <= 0) return false;
  der.assign(static_cast<std::size_t>(length), '\0');
  auto* cursor = reinterpret_cast<unsigned char*>(der.data());
  return i2d_PKCS7(token, &cursor) == length;
}

}  // namespace

AnchorResult CheckToken(const TokenCheck& check, X509_STORE* anchors, TimeStampToken& facts,
                        std::string& why) {
  facts = TimeStampToken{};
  int64_t time = 0;
  if (!TokenTime(check.info, time)) {
    return Fault(why, ANCHOR_NOT_TIME_STAMP, "the time-stamp token's time cannot be read");
  }
  X509Handle signer;
  if (const AnchorResult signature = CheckSignature(check, anchors, time, signer, why);
      signature != ANCHOR_OK) {
    return signature;
  }
  if (!CoversDigest(check.info, *check.digest)) {
    return Fault(why, ANCHOR_OTHER_DIGEST, "the time-stamp token covers another digest");
  }
  if (check.nonce != nullptr) {
    const ASN1_INTEGER* nonce = TS_TST_INFO_get_nonce(check.info);
    if (nonce == nullptr || ASN1_INTEGER_cmp(nonce, check.nonce) != 0) {
      return Fault(why, ANCHOR_BAD_NONCE,
                   "the time-stamp token does not carry the request's nonce (an answer to "
                   "another request)");
    }
  }
  TimeStampToken checked;
  checked.time = time;
  checked.serial = SerialText(check.info);
  checked.authority = SubjectText(signer.get());
  if (!TokenDer(check.token, checked.der)) {
    return Fault(why, ANCHOR_FAILED, "the time-stamp token could not be encoded");
  }
  facts = std::move(checked);
  return ANCHOR_OK;
}
