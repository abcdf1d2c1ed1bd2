// Reading the trust anchors' PEM file: read whole through the desk's regular-file reader (a
// FIFO given by mistake never hangs the check), then every PEM block must be a certificate.
#include "vandesk/anchor/trust_anchor.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cstddef>

#include "vandesk/base/regular_file.h"

namespace {

// A few certificates; a file far larger is not one.
constexpr std::size_t CA_FILE_LIMIT = 1024 * 1024;

// The next PEM block of `input`: false at the end of the text; otherwise its kind in `kind` and,
// when it is a certificate that can be read, the certificate.
bool NextPemBlock(BIO* input, std::string& kind, X509Handle& certificate) {
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long length = 0;
  ERR_set_mark();
  const int read = PEM_read_bio(input, &name, &header, &data, &length);
  ERR_pop_to_mark();
  if (read == 0) return false;
  kind = name;
  const unsigned char* cursor = data;
  certificate.reset(kind == "CERTIFICATE" ? d2i_X509(nullptr, &cursor, length) : nullptr);
  OPENSSL_free(name);
  OPENSSL_free(header);
  OPENSSL_free(data);
  return true;
}

AnchorResult BadFile(std::string& why, const std::string& caFile, const std::string& reason) {
  why = "the trust anchor " + caFile + " " + reason;
  return ANCHOR_BAD_CA_FILE;
}

}  // namespace

AnchorResult LoadTrustAnchors(const std::string& caFile, X509StoreHandle& store, std::string& why) {
  std::string text;
  std::string reason;
  if (!ReadRegularFile(caFile.c_str(), CA_FILE_LIMIT, text, reason)) {
    return BadFile(why, caFile, "cannot be read: " + reason);
  }
  store.reset(X509_STORE_new());
  const BioHandle input(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  if (!store || !input) return BadFile(why, caFile, "cannot be read: out of memory");
  std::size_t certificates = 0;
  std::string kind;
  X509Handle certificate;
  while (NextPemBlock(input.get(), kind, certificate)) {
    if (kind != "CERTIFICATE") {
      return BadFile(why, caFile, "holds a " + kind + ", not only certificates");
    }
    if (!certificate) return BadFile(why, caFile, "holds a certificate that cannot be read");
    if (X509_STORE_add_cert(store.get(), certificate.get()) != 1) {
      return BadFile(why, caFile, "cannot be read: out of memory");
    }
    ++certificates;
  }
  if (certificates == 0) return BadFile(why, caFile, "holds no PEM certificate");
  // Any certificate of the file is an anchor, not only a self-signed root.
  X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
  return ANCHOR_OK;
}
