// Building the request with OpenSSL's TS_REQ functions; the nonce comes from its random
// generator, so an old answer replayed for this request is told apart.
#include "vandesk/anchor/time_stamp_query.h"

#include <openssl/rand.h>

namespace {

constexpr int NONCE_BITS = 64;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

AnchorResult Failed(std::string& why) {
  why = "the time-stamp request could not be made (the cryptographic library failed)";
  return ANCHOR_FAILED;
}

using ImprintHandle = std::unique_ptr<TS_MSG_IMPRINT, OpensslFree<TS_MSG_IMPRINT_free>>;
using AlgorithmHandle = std::unique_ptr<X509_ALGOR, OpensslFree<X509_ALGOR_free>>;

// The SHA-256 imprint of `digest`; empty on a fault.
ImprintHandle Sha256Imprint(const Sha256Bytes& digest) {
  ImprintHandle imprint(TS_MSG_IMPRINT_new());
  AlgorithmHandle algorithm(X509_ALGOR_new());
  if (!imprint || !algorithm) return nullptr;
  if (X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) != 1 ||
      TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get()) != 1 ||
      TS_MSG_IMPRINT_set_msg(imprint.get(), const_cast<unsigned char*>(digest.data()),
                             static_cast<int>(digest.size())) != 1) {
    return nullptr;
  }
  return imprint;
}

}  // namespace

AnchorResult ReadDigest(std::string_view text, Sha256Bytes& digest, std::string& why) {
  bool good = text.size() == 2 * SHA256_SIZE;
  for (std::size_t i = 0; good && i < SHA256_SIZE; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    good = high >= 0 && low >= 0;
    if (good) digest[i] = static_cast<unsigned char>(high * 16 + low);
  }
  if (good) return ANCHOR_OK;
  why = "the digest to time-stamp is not a SHA-256 digest in lower-case hexadecimal";
  return ANCHOR_BAD_DIGEST;
}

AnchorResult BuildTimeStampQuery(const Sha256Bytes& digest, std::string& query,
                                 IntegerHandle& nonce, std::string& why) {
  const TsRequestHandle request(TS_REQ_new());
  const ImprintHandle imprint = Sha256Imprint(digest);
  const BignumHandle random(BN_new());
  if (!request || !imprint || !random) return Failed(why);
  if (BN_rand(random.get(), NONCE_BITS, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1) {
    return Failed(why);
  }
  nonce.reset(BN_to_ASN1_INTEGER(random.get(), nullptr));
  if (!nonce || TS_REQ_set_version(request.get(), 1) != 1 ||
      TS_REQ_set_msg_imprint(request.get(), imprint.get()) != 1 ||
      TS_REQ_set_nonce(request.get(), nonce.get()) != 1 ||
      TS_REQ_set_cert_req(request.get(), 1) != 1) {
    return Failed(why);
  }
  const int length = i2d_TS_REQ(request.get(), nullptr);
  if (length <= 0) return Failed(why);
  query.assign(static_cast<std::size_t>(length), '\0');
  auto* cursor = reinterpret_cast<unsigned char*>(query.data());
  if (i2d_TS_REQ(request.get(), &cursor) != length) return Failed(why);
  return ANCHOR_OK;
}
