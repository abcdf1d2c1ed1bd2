// The two entries: a fresh token (URL and digest read, the request built, the exchange, the
// response's status, then the token's checks) and a kept token (its DER read, then the same
// checks without a nonce, its chain at its own time).
#include "vandesk/anchor/time_stamp.h"

#include <openssl/err.h>
#include <openssl/obj_mac.h>

#include "vandesk/anchor/authority_exchange.h"
#include "vandesk/anchor/authority_url.h"
#include "vandesk/anchor/response_status.h"
#include "vandesk/anchor/time_stamp_query.h"
#include "vandesk/anchor/token_check.h"
#include "vandesk/anchor/trust_anchor.h"

namespace {

AnchorResult Fault(std::string& why, AnchorResult result, const std::string& text) {
  why = text;
  return result;
}

// The response in `reply`, read whole: DER with nothing after it.
TsResponseHandle ReadResponse(const std::string& reply) {
  const auto* start = reinterpret_cast<const unsigned char*>(reply.data());
  const unsigned char* cursor = start;
  TsResponseHandle response(d2i_TS_RESP(nullptr, &cursor, static_cast<long>(reply.size())));
  ERR_clear_error();
  if (response && cursor != start + reply.size()) response.reset();
  return response;
}

// The token's statement decoded from `der`, read whole.
TsInfoHandle ReadTokenInfo(std::string_view der) {
  const auto* start = reinterpret_cast<const unsigned char*>(der.data());
  const unsigned char* cursor = start;
  const Pkcs7Handle kept(d2i_PKCS7(nullptr, &cursor, static_cast<long>(der.size())));
  TsInfoHandle info(kept && cursor == start + der.size() ? PKCS7_to_TS_TST_INFO(kept.get())
                                                         : nullptr);
  ERR_clear_error();
  return info;
}

}  // namespace

AnchorResult RequestTimeStamp(const TimeStampAsk& ask, TimeStampToken& token, std::string& why) {
  token = TimeStampToken{};
  AuthorityUrl url;
  Sha256Bytes digest{};
  X509StoreHandle anchors;
  if (const AnchorResult read = ParseAuthorityUrl(ask.url, url, why); read != ANCHOR_OK) {
    return read;
  }
  if (const AnchorResult read = ReadDigest(ask.digest, digest, why); read != ANCHOR_OK) {
    return read;
  }
  if (const AnchorResult read = LoadTrustAnchors(ask.caFile, anchors, why); read != ANCHOR_OK) {
    return read;
  }
  std::string query;
  IntegerHandle nonce;
  if (const AnchorResult built = BuildTimeStampQuery(digest, query, nonce, why);
      built != ANCHOR_OK) {
    return built;
  }
  std::string reply;
  if (const AnchorResult asked = ExchangeWithAuthority(url, query, ask.bound, reply, why);
      asked != ANCHOR_OK) {
    return asked;
  }
  const TsResponseHandle response = ReadResponse(reply);
  if (!response) {
    return Fault(why, ANCHOR_NOT_TIME_STAMP,
                 "the time-stamping authority's answer is not a time-stamp response");
  }
  if (const AnchorResult granted = CheckGranted(response.get(), why); granted != ANCHOR_OK) {
    return granted;
  }
  TokenCheck check;
  check.token = TS_RESP_get_token(response.get());
  check.info = TS_RESP_get_tst_info(response.get());
  check.digest = &digest;
  check.nonce = nonce.get();
  if (check.token == nullptr || check.info == nullptr) {
    return Fault(why, ANCHOR_NOT_TIME_STAMP,
                 "the time-stamping authority granted the request but sent no token");
  }
  return CheckToken(check, anchors.get(), token, why);
}

AnchorResult CheckKeptTimeStamp(std::string_view der, std::string_view digest,
                                const std::string& caFile, TimeStampToken& token,
                                std::string& why) {
  token = TimeStampToken{};
  Sha256Bytes bytes{};
  X509StoreHandle anchors;
  if (const AnchorResult read = ReadDigest(digest, bytes, why); read != ANCHOR_OK) return read;
  if (const AnchorResult read = LoadTrustAnchors(caFile, anchors, why); read != ANCHOR_OK) {
    return read;
  }
  const auto* start = reinterpret_cast<const unsigned char*>(der.data());
  const unsigned char* cursor = start;
  const Pkcs7Handle kept(d2i_PKCS7(nullptr, &cursor, static_cast<long>(der.size())));
  const TsInfoHandle info(kept && cursor == start + der.size() ? PKCS7_to_TS_TST_INFO(kept.get())
                                                               : nullptr);
  ERR_clear_error();
  if (!info) return Fault(why, ANCHOR_NOT_TIME_STAMP, "the kept bytes are not a time-stamp token");
  TokenCheck check;
  check.token = kept.get();
  check.info = info.get();
  check.digest = &bytes;
  check.chainAtTokenTime = true;
  return CheckToken(check, anchors.get(), token, why);
}

AnchorResult ReadTokenDigest(std::string_view der, std::string& digest, std::string& why) {
  digest.clear();
  const TsInfoHandle info = ReadTokenInfo(der);
  if (!info) return Fault(why, ANCHOR_NOT_TIME_STAMP, "the kept bytes are not a time-stamp token");
  TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info.get());
  const ASN1_OBJECT* algorithm = nullptr;
  X509_ALGOR_get0(&algorithm, nullptr, nullptr, TS_MSG_IMPRINT_get_algo(imprint));
  const ASN1_OCTET_STRING* bytes = TS_MSG_IMPRINT_get_msg(imprint);
  if (OBJ_obj2nid(algorithm) != NID_sha256 || ASN1_STRING_length(bytes) != SHA256_SIZE) {
    return Fault(why, ANCHOR_NOT_TIME_STAMP, "the time-stamp token covers no SHA-256 digest");
  }
  static constexpr char DIGITS[] = "0123456789abcdef";
  const unsigned char* data = ASN1_STRING_get0_data(bytes);
  for (std::size_t i = 0; i < SHA256_SIZE; ++i) {
    digest += DIGITS[data[i] >> 4];
    digest += DIGITS[data[i] & 0x0F];
  }
  return ANCHOR_OK;
}
