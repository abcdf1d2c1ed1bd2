// The tests' authority: OpenSSL's TS_RESP functions behind cpp-httplib's server for the modes
// that answer HTTP, a bare socket for those that do not; every change a faulty mode makes is
// made to the request before signing or to the signed response after.
#include "vandesk/anchor/tests/test_authority.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "vandesk/anchor/time_stamp_query.h"

namespace {

constexpr long YEAR_SECONDS = 365L * 24 * 3600;
constexpr auto TRICKLE_PAUSE = std::chrono::milliseconds(50);
constexpr int POLL_MS = 50;

void Require(bool good, const char* what) {
  if (!good) throw std::runtime_error(std::string("test authority: ") + what);
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  Require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
  X509_EXTENSION_free(extension);
}

struct Validity {
  long startsIn;
  long endsIn;
};

// A certificate for `key` named `commonName`, issued by `issuer` (itself when null).
X509Handle MakeCertificate(const std::string& commonName, EVP_PKEY* key, X509* issuer,
                           EVP_PKEY* issuerKey, long serial, Validity validity) {
  X509Handle certificate(X509_new());
  X509* self = certificate.get();
  Require(X509_set_version(self, 2) == 1, "version");
  ASN1_INTEGER_set(X509_get_serialNumber(self), serial);
  X509_gmtime_adj(X509_getm_notBefore(self), validity.startsIn);
  X509_gmtime_adj(X509_getm_notAfter(self), validity.endsIn);
  Require(X509_set_pubkey(self, key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(self);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  X509* signer = issuer != nullptr ? issuer : self;
  X509_set_issuer_name(self, X509_get_subject_name(signer));
  AddExtension(self, signer, NID_subject_key_identifier, "hash");
  if (issuer == nullptr) {
    AddExtension(self, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(self, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(self, signer, NID_authority_key_identifier, "keyid");
    AddExtension(self, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(self, signer, NID_key_usage, "critical,digitalSignature");
    AddExtension(self, signer, NID_ext_key_usage, "critical,timeStamping");
  }
  Require(X509_sign(self, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return certificate;
}

std::string DerOfRequest(TS_REQ* request) {
  unsigned char* bytes = nullptr;
  const int length = i2d_TS_REQ(request, &bytes);
  Require(length > 0, "request encoding");
  std::string der(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length));
  OPENSSL_free(bytes);
  return der;
}

std::string DerOfResponse(TS_RESP* response) {
  unsigned char* bytes = nullptr;
  const int length = i2d_TS_RESP(response, &bytes);
  Require(length > 0, "response encoding");
  std::string der(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length));
  OPENSSL_free(bytes);
  return der;
}

// Flips the bits of byte `at` of `bytes`.
void FlipByte(ASN1_STRING* bytes, int at) {
  std::string copy(reinterpret_cast<const char*>(ASN1_STRING_get0_data(bytes)),
                   static_cast<std::size_t>(ASN1_STRING_length(bytes)));
  copy[static_cast<std::size_t>(at)] = static_cast<char>(~copy[static_cast<std::size_t>(at)]);
  Require(ASN1_STRING_set(bytes, copy.data(), static_cast<int>(copy.size())) == 1, "flip");
}

// The request as the faulty modes change it before it is signed.
std::string ChangedQuery(const std::string& query, AuthorityMode mode) {
  const auto* cursor = reinterpret_cast<const unsigned char*>(query.data());
  const TsRequestHandle request(d2i_TS_REQ(nullptr, &cursor, static_cast<long>(query.size())));
  if (!request) return query;
  if (mode == AUTHORITY_OTHER_DIGEST) {
    FlipByte(TS_MSG_IMPRINT_get_msg(TS_REQ_get_msg_imprint(request.get())), 0);
  } else if (mode == AUTHORITY_REPLAYING) {
    IntegerHandle other(ASN1_INTEGER_new());
    ASN1_INTEGER_set(other.get(), 12345);
    TS_REQ_set_nonce(request.get(), other.get());
  }
  return DerOfRequest(request.get());
}

void FlipSignatureByte(PKCS7* token) {
  PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(PKCS7_get_signer_info(token), 0);
  Require(signer != nullptr, "signer info");
  FlipByte(signer->enc_digest, ASN1_STRING_length(signer->enc_digest) - 1);
}

long NextSerial(TS_RESP_CTX*, void* data) {
  return ++*static_cast<std::atomic<long>*>(data);
}

ASN1_INTEGER* SerialCallback(TS_RESP_CTX* context, void* data) {
  ASN1_INTEGER* serial = ASN1_INTEGER_new();
  if (serial != nullptr) ASN1_INTEGER_set(serial, NextSerial(context, data));
  return serial;
}

void Send(int connection, const std::string& text) {
  (void)send(connection, text.data(), text.size(), MSG_NOSIGNAL);
}

// The clock of an authority whose time is shifted: its data is the shift in seconds.
int ShiftedClock(TS_RESP_CTX*, void* data, long* seconds, long* microseconds) {
  *seconds = static_cast<long>(std::time(nullptr)) + *static_cast<const long*>(data);
  *microseconds = 0;
  return 1;
}

}  // namespace

AuthorityKeys MakeAuthorityKeys(const std::string& name, long startsIn, long endsIn) {
  AuthorityKeys keys;
  keys.caKey.reset(EVP_EC_gen("P-256"));
  keys.key.reset(EVP_EC_gen("P-256"));
  Require(keys.caKey && keys.key, "keys");
  keys.ca = MakeCertificate(name + " CA", keys.caKey.get(), nullptr, nullptr, 1,
                            {-2 * 24 * 3600, YEAR_SECONDS});
  keys.certificate = MakeCertificate(name + " time-stamping authority", keys.key.get(),
                                     keys.ca.get(), keys.caKey.get(), 2, {startsIn, endsIn});
  keys.folder = std::make_unique<testsupport::TempDir>("anchor-keys-");
  Require(keys.folder->ok(), "folder");
  keys.caFile = keys.folder->Join("ca.pem");
  FILE* file = std::fopen(keys.caFile.c_str(), "w");
  Require(file != nullptr && PEM_write_X509(file, keys.ca.get()) == 1, "CA file");
  std::fclose(file);
  return keys;
}

TestAuthority::TestAuthority(const AuthorityKeys& keys, AuthorityMode mode, long clockShift)
    : keys_(keys), mode_(mode), clockShift_(clockShift) {
  if (mode_ == AUTHORITY_NOT_HTTP || mode_ == AUTHORITY_SILENT || mode_ == AUTHORITY_TRICKLING) {
    ServeRaw();
  } else {
    ServeHttp();
  }
}

TestAuthority::~TestAuthority() {
  stopping_ = true;
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
  for (const int connection : held_)
    close(connection);
  if (listener_ >= 0) close(listener_);
}

void TestAuthority::ServeHttp() {
  http_ = std::make_unique<httplib::Server>();
  http_->Post("/tsa", [this](const httplib::Request& request, httplib::Response& response) {
    ++requests_;
    if (mode_ == AUTHORITY_HTML_PAGE) {
      response.set_content("<html><body>Welcome</body></html>", "text/html");
    } else if (mode_ == AUTHORITY_NOT_FOUND) {
      response.status = 404;
    } else if (mode_ == AUTHORITY_GARBAGE_BODY) {
      response.set_content("these bytes are no time-stamp response", "application/timestamp-reply");
    } else {
      response.set_content(Reply(request.body), "application/timestamp-reply");
    }
  });
  port_ = http_->bind_to_any_port("127.0.0.1");
  Require(port_ > 0, "bind");
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // The library's stop() does nothing to a server that has not begun to listen, whose thread
  // would then never end: an authority given no request is stopped at once by its destructor.
  for (int tries = 0; !http_->is_running() && tries < 10000; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Require(http_->is_running(), "listen");
}

std::string TestAuthority::Reply(const std::string& query) {
  using ContextHandle = std::unique_ptr<TS_RESP_CTX, OpensslFree<TS_RESP_CTX_free>>;
  const ContextHandle context(TS_RESP_CTX_new());
  using ObjectHandle = std::unique_ptr<ASN1_OBJECT, OpensslFree<ASN1_OBJECT_free>>;
  const ObjectHandle policy(OBJ_txt2obj("1.2.3.4.1", 1));
  Require(context && policy, "context");
  TS_RESP_CTX_set_signer_cert(context.get(), keys_.certificate.get());
  TS_RESP_CTX_set_signer_key(context.get(), keys_.key.get());
  TS_RESP_CTX_set_signer_digest(context.get(), EVP_sha256());
  TS_RESP_CTX_set_def_policy(context.get(), policy.get());
  TS_RESP_CTX_set_serial_cb(context.get(), SerialCallback, &serial_);
  TS_RESP_CTX_set_time_cb(context.get(), ShiftedClock, &clockShift_);
  // A refusing authority takes only SHA-512 imprints, so a SHA-256 one is "badAlg".
  TS_RESP_CTX_add_md(context.get(), mode_ == AUTHORITY_REFUSING ? EVP_sha512() : EVP_sha256());
  if (mode_ == AUTHORITY_CARRYING_CA) {
    STACK_OF(X509)* certificates = sk_X509_new_null();
    sk_X509_push(certificates, keys_.ca.get());
    TS_RESP_CTX_set_certs(context.get(), certificates);
    sk_X509_free(certificates);
  }
  const std::string changed = ChangedQuery(query, mode_);
  const BioHandle input(BIO_new_mem_buf(changed.data(), static_cast<int>(changed.size())));
  const TsResponseHandle response(TS_RESP_create_response(context.get(), input.get()));
  Require(response != nullptr, "response");
  if (mode_ == AUTHORITY_BROKEN_SIGNATURE) FlipSignatureByte(TS_RESP_get_token(response.get()));
  return DerOfResponse(response.get());
}

std::string TestAuthority::TokenFor(const std::string& digest) {
  Sha256Bytes bytes{};
  std::string query;
  IntegerHandle nonce;
  std::string why;
  Require(ReadDigest(digest, bytes, why) == ANCHOR_OK &&
              BuildTimeStampQuery(bytes, query, nonce, why) == ANCHOR_OK,
          "query");
  const std::string reply = Reply(query);
  const auto* cursor = reinterpret_cast<const unsigned char*>(reply.data());
  const TsResponseHandle response(d2i_TS_RESP(nullptr, &cursor, static_cast<long>(reply.size())));
  Require(response && TS_RESP_get_token(response.get()) != nullptr, "token");
  unsigned char* bytesOut = nullptr;
  const int length = i2d_PKCS7(TS_RESP_get_token(response.get()), &bytesOut);
  Require(length > 0, "token encoding");
  std::string der(reinterpret_cast<char*>(bytesOut), static_cast<std::size_t>(length));
  OPENSSL_free(bytesOut);
  return der;
}

void TestAuthority::ServeRaw() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  Require(listener_ >= 0 && bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
              listen(listener_, 8) == 0 &&
              getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
          "listening socket");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, POLL_MS) <= 0) continue;
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) Answer(connection);
    }
  });
}

// Serves one connection in the raw modes, on the server's own thread.
void TestAuthority::Answer(int connection) {
  ++requests_;
  if (mode_ == AUTHORITY_SILENT) {
    held_.push_back(connection);
    return;
  }
  if (mode_ == AUTHORITY_NOT_HTTP) {
    Send(connection, "220 this is a mail server, not a time-stamping authority\r\n\r\n");
  } else {
    Send(connection, "HTTP/1.1 200 OK\r\n");
    while (!stopping_) {
      Send(connection, "X-Waiting: still\r\n");
      std::this_thread::sleep_for(TRICKLE_PAUSE);
      pollfd closed{connection, POLLRDHUP, 0};
      if (poll(&closed, 1, 0) > 0) break;
    }
  }
  shutdown(connection, SHUT_RDWR);
  close(connection);
}

ClosedPort::ClosedPort() {
  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Bound but not listening: a connection to it is refused, and no other program takes it.
  Require(socket_ >= 0 && bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
              getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
          "closed port");
  port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
  if (socket_ >= 0) close(socket_);
}

std::string WithBrokenSignature(const std::string& der) {
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  const Pkcs7Handle token(d2i_PKCS7(nullptr, &cursor, static_cast<long>(der.size())));
  Require(token != nullptr, "kept token");
  FlipSignatureByte(token.get());
  unsigned char* bytes = nullptr;
  const int length = i2d_PKCS7(token.get(), &bytes);
  Require(length > 0, "token encoding");
  std::string broken(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length));
  OPENSSL_free(bytes);
  return broken;
}
