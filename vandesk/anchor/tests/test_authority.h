// A time-stamping authority of the tests' own on 127.0.0.1 (a free port), with its keys and
// certificates made in memory, that answers well or in one of the ways a faulty or hostile
// authority would; and the ways a kept token can be broken afterwards.
#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "vandesk/anchor/openssl_handles.h"

using KeyHandle = std::unique_ptr<EVP_PKEY, OpensslFree<EVP_PKEY_free>>;

// A CA and the time-stamping certificate it issued (extended key usage timeStamping, critical),
// the CA's certificate written as a PEM file in a folder of its own.
struct AuthorityKeys {
  KeyHandle caKey;
  X509Handle ca;
  KeyHandle key;
  X509Handle certificate;
  std::unique_ptr<testsupport::TempDir> folder;
  std::string caFile;
};

// Keys whose certificates' common names begin with `name`. The CA's certificate is valid from
// two days ago for a year; the authority's from `startsIn` to `endsIn` seconds from now.
AuthorityKeys MakeAuthorityKeys(const std::string& name, long startsIn = -3600,
                                long endsIn = 365L * 24 * 3600);

enum AuthorityMode : int16_t {
  AUTHORITY_GOOD = 0,
  AUTHORITY_OTHER_DIGEST = 1,      // signs a digest other than the one asked for
  AUTHORITY_BROKEN_SIGNATURE = 2,  // a byte of the signature flipped after signing
  AUTHORITY_REPLAYING = 3,         // a token made for another request (another nonce)
  AUTHORITY_REFUSING = 4,          // answers "rejection: badAlg"
  AUTHORITY_CARRYING_CA = 5,       // a good token that also carries its CA's certificate
  AUTHORITY_GARBAGE_BODY = 6,      // 200, application/timestamp-reply, bytes that are no DER
  AUTHORITY_HTML_PAGE = 7,         // 200, text/html
  AUTHORITY_NOT_FOUND = 8,         // 404
  AUTHORITY_NOT_HTTP = 9,          // a line of text that is no HTTP answer
  AUTHORITY_SILENT = 10,           // takes the connection and never answers
  AUTHORITY_TRICKLING = 11,        // a header line every 50 ms, never the end of the headers
};

class TestAuthority {
 public:
  // Its tokens' time is its clock's shifted by `clockShift` seconds.
  TestAuthority(const AuthorityKeys& keys, AuthorityMode mode, long clockShift = 0);
  ~TestAuthority();
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tsa"; }
  int Requests() const { return requests_.load(); }
  // The DER of the token it would answer a request over `digest` with, asked of it directly.
  std::string TokenFor(const std::string& digest);

 private:
  std::string Reply(const std::string& query);
  void ServeHttp();
  void ServeRaw();
  void Answer(int connection);

  const AuthorityKeys& keys_;
  AuthorityMode mode_;
  long clockShift_ = 0;
  int port_ = 0;
  int listener_ = -1;
  std::atomic<int> requests_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<long> serial_{0};
  std::unique_ptr<httplib::Server> http_;  // for the modes that speak HTTP
  std::vector<int> held_;                  // connections the silent mode keeps open
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens, held for as long as the object lives.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// A kept token's DER with one byte of its signature flipped.
std::string WithBrokenSignature(const std::string& der);
