// The front's connections are blocking sockets with send and receive timeouts, polled so that a
// stop is seen within a tenth of a second; OpenSSL reads and writes through them directly.
#include "vandesk/web/tls_front.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Ends TLS for clients and carries the plain bytes to and from an HTTP server that listens on a
// Unix socket. Load, Bind and InnerListener prepare the certificate, the public port and that
// inner socket, and must succeed before Run. Run accepts clients and gives each a detached thread
// in Carry, which does the handshake, connects to the inner socket and lets Relay copy both ways.
// The threads share stopping_, which ends the loops, and carried_, which mutex_ guards and which
// keeps Run from returning while a connection is still open.
constexpr int STOP_CHECK_MILLISECONDS = 100;

// The limit is split into seconds and microseconds: 2500 becomes 2 s and 500000 µs. To the system
// a limit of zero means no timeout at all.
void SetTimeouts(int fd, int32_t milliseconds) {
  timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// Takes the oldest error off this thread's OpenSSL queue, so it has to be called right after the
// call that failed.
std::string OpenSslError() {
  const unsigned long code = ERR_get_error();
  if (code == 0) return "no reason given";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

// send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into an
// error return instead of SIGPIPE, and a send timeout counts as failure too.
bool SendAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

}  // namespace

TlsFront::TlsFront(const ServerLimits& limits) : limits_(limits) {}

// Stop() only sets a flag and waits for nothing, so Run must have returned before the object is
// destroyed.
TlsFront::~TlsFront() {
  Stop();
  if (listening_ >= 0) close(listening_);
  if (context_ != nullptr) SSL_CTX_free(context_);
  // The socket file goes first, because rmdir removes only an empty folder.
  if (!socketPath_.empty()) unlink(socketPath_.c_str());
  if (!folder_.empty()) rmdir(folder_.c_str());
}

// A second call replaces the earlier context. After a failure the context stays in context_, and
// the next Load or the destructor frees it.
bool TlsFront::Load(const std::string& certificateFile, const std::string& keyFile,
                    std::string& why) {
  if (context_ != nullptr) SSL_CTX_free(context_);
  context_ = SSL_CTX_new(TLS_server_method());
  if (context_ == nullptr) {
    why = "TLS cannot start: " + OpenSslError();
    return false;
  }
  SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
  SSL_CTX_set_options(context_, SSL_OP_NO_RENEGOTIATION);
  if (SSL_CTX_use_certificate_chain_file(context_, certificateFile.c_str()) != 1) {
    why = "--tls-cert " + certificateFile + ": no PEM certificate could be read (" +
          OpenSslError() + ")";
    return false;
  }
  if (SSL_CTX_use_PrivateKey_file(context_, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
    why = "--tls-key " + keyFile + ": no PEM private key could be read (" + OpenSslError() + ")";
    return false;
  }
  if (SSL_CTX_check_private_key(context_) != 1) {
    why = "--tls-key " + keyFile + " is not the key of the certificate in --tls-cert";
    return false;
  }
  return true;
}

// With port 0 the system picks the port, and getsockname below reports which. The host must be a
// numeric address, as inet_pton looks up no names. On failure the socket is left to the
// destructor.
bool TlsFront::Bind(const ListenAddress& address, std::uint16_t& port, std::string& why) {
  const int family = address.ipv6 ? AF_INET6 : AF_INET;
  listening_ = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  setsockopt(listening_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (address.ipv6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(address.port);
    inet_pton(AF_INET6, address.host.c_str(), &v6->sin6_addr);
    length = sizeof *v6;
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(address.port);
    inet_pton(AF_INET, address.host.c_str(), &v4->sin_addr);
    length = sizeof *v4;
  }
  if (listening_ < 0 || bind(listening_, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
      listen(listening_, limits_.backlog) != 0 ||
      getsockname(listening_, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
    why =
        "cannot listen on " + address.Authority() + " (in use, or not an address of this machine)";
    return false;
  }
  port = ntohs(address.ipv6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                            : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  return true;
}

// Returns a listening descriptor that the caller owns, or -1. The folder and the path are stored
// as soon as they are known, so the destructor can remove them even if a later step fails.
int TlsFront::InnerListener(std::string& why) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vandesk-serve-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place and creates the folder with mode 0700, so
  // other ordinary users cannot get to the socket in it.
  if (mkdtemp(pattern.data()) == nullptr) {
    why = "no private folder for the server's socket in " + pattern;
    return -1;
  }
  folder_ = pattern;
  socketPath_ = folder_ + "/http";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the final NUL, so a path of exactly its size is already too long.
  if (socketPath_.size() >= sizeof address.sun_path) {
    why = "the temporary folder's name is too long for a socket: " + folder_;
    return -1;
  }
  std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, limits_.backlog) != 0) {
    if (fd >= 0) close(fd);
    why = "cannot listen on the server's own socket " + socketPath_;
    return -1;
  }
  return fd;
}

void TlsFront::Run() {
  while (!stopping_.load()) {
    pollfd watched{listening_, POLLIN, 0};
    // A timeout and an interrupted poll both lead back to the check of stopping_.
    if (poll(&watched, 1, STOP_CHECK_MILLISECONDS) <= 0) continue;
    const int client = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::unique_lock<std::mutex> lock(mutex_);
    // With 8 threads and 32 waiting, say, 40 connections are carried and the next one is closed
    // before any TLS is spoken.
    if (carried_ >= limits_.threads + limits_.waiting) {
      lock.unlock();
      close(client);
      continue;
    }
    // Counted before the thread starts, so the wait at the end cannot miss a connection whose
    // thread has not run yet.
    ++carried_;
    lock.unlock();
    std::thread(&TlsFront::Carry, this, client).detach();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // The detached threads use this object's members, so Run must outlast them.
  ended_.wait(lock, [this] { return carried_ == 0; });
}

void TlsFront::Stop() {
  stopping_.store(true);
}

bool TlsFront::Connected(SSL* ssl, int client) {
  // Set before the handshake, so that a client that sends nothing cannot hold the thread in
  // SSL_accept.
  SetTimeouts(client, limits_.requestMilliseconds);
  if (SSL_set_fd(ssl, client) != 1 || SSL_accept(ssl) != 1) return false;
  return true;
}

void TlsFront::Carry(int client) {
  // OpenSSL writes to the client with write(), which raises SIGPIPE on a connection the client
  // has reset; blocked here, the signal stays with this thread and is dropped when it ends.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  SSL* ssl = SSL_new(context_);
  if (ssl != nullptr && Connected(ssl, client)) {
    const int inner = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    if (inner >= 0 && connect(inner, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      Relay(ssl, client, inner);
      SSL_shutdown(ssl);
    }
    if (inner >= 0) close(inner);
  }
  if (ssl != nullptr) SSL_free(ssl);
  // SSL_set_fd leaves the descriptor with the caller, so SSL_free does not close it.
  close(client);
  ERR_clear_error();
  std::lock_guard<std::mutex> lock(mutex_);
  // Notified while the lock is held, so Run cannot wake and return while this thread is still
  // inside notify_all.
  if (--carried_ == 0) ended_.notify_all();
}

void TlsFront::Relay(SSL* ssl, int client, int inner) {
  SetTimeouts(client, limits_.responseMilliseconds);
  std::array<char, 16384> buffer{};
  // A connection that carries nothing for longer than the server would keep it is ended.
  const int32_t quiet = limits_.idleMilliseconds + limits_.requestMilliseconds;
  auto last = std::chrono::steady_clock::now();
  // The server may answer and close before it has read all the client sent (a refusal, a body
  // over the limit): from then on nothing more goes to it, but its answer is still carried.
  bool toServer = true;
  while (!stopping_.load()) {
    // poll ignores a negative descriptor and reports no events for it, which is how the client's
    // side is switched off.
    pollfd watched[2] = {{inner, POLLIN, 0}, {toServer ? client : -1, POLLIN, 0}};
    // Bytes that OpenSSL has already decrypted no longer show on the socket, so poll could wait
    // while data is at hand. In that case poll is skipped, revents stays zero, and only the
    // client's branch runs.
    const bool pending = toServer && SSL_pending(ssl) > 0;
    const int ready = pending ? 1 : poll(watched, 2, STOP_CHECK_MILLISECONDS);
    if (ready < 0) return;
    if (ready == 0) {
      if (std::chrono::steady_clock::now() - last > std::chrono::milliseconds(quiet)) return;
      continue;
    }
    last = std::chrono::steady_clock::now();
    if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      // A hang-up is read like data: the last bytes of the answer may still be queued, and recv
      // returns 0 only after them.
      const ssize_t got = recv(inner, buffer.data(), buffer.size(), 0);
      if (got <= 0 || SSL_write(ssl, buffer.data(), static_cast<int>(got)) <= 0) return;
    }
    if (pending || (watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const int got = SSL_read(ssl, buffer.data(), static_cast<int>(buffer.size()));
      if (got <= 0) return;
      toServer = SendAll(inner, buffer.data(), static_cast<std::size_t>(got));
    }
  }
}
