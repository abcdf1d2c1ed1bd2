// TLS in front of the web server: one thread accepts connections on the public address, each
// connection's handshake and its bytes are carried by a thread of its own (as many as the
// server's threads and line together, no more), and the plain HTTP inside goes to the server
// over a Unix socket in a folder only this user can enter, so that the server's own bounds on
// every request apply unchanged and no plain port is open beside the TLS one.
#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "vandesk/web/listen_address.h"
#include "vandesk/web/server_limits.h"

class TlsFront {
 public:
  explicit TlsFront(const ServerLimits& limits);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  // Loads the certificate chain and its private key (PEM files) and checks that they belong
  // together; TLS 1.2 at least. False with one line in `why`.
  bool Load(const std::string& certificateFile, const std::string& keyFile, std::string& why);

  // Listens on `address`; `port` is the one bound (the system's choice for port 0).
  bool Bind(const ListenAddress& address, std::uint16_t& port, std::string& why);

  // A listening Unix socket in a new private folder, for the plain server; -1 with `why`.
  int InnerListener(std::string& why);

  // Accepts and carries connections until Stop(); every connection is ended before it returns.
  void Run();
  // Ends Run(); safe from any thread, before Run() too.
  void Stop();

 private:
  void Carry(int client);
  bool Connected(SSL* ssl, int client);
  void Relay(SSL* ssl, int client, int inner);

  ServerLimits limits_;
  SSL_CTX* context_ = nullptr;
  int listening_ = -1;
  std::string folder_;
  std::string socketPath_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  int carried_ = 0;  // under mutex_
};
