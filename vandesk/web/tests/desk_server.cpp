// The desk's server for tests, as RunningServer is the read-only view's.
#include "vandesk/web/tests/desk_server.h"

#include <mutex>

namespace {

// Serves a ReviewDesk from a WebServer on its own thread, with the steady clock and the log text
// shared between this object and the callbacks handed out. The constructor sets port_ last, so
// every early return leaves Ok() false. This lock is one for the whole process, so the logs of
// several servers share it.
std::mutex logLock;

}  // namespace

DeskServer::DeskServer(WebSource& web, ReviewSource& review, ReviewDeskOptions options,
                       const std::string& token, const std::string& listen,
                       const std::string& tlsCertificate, const std::string& tlsKey)
    : steady_(std::make_shared<std::atomic<int64_t>>(1000)),
      gate_(token.empty() ? std::make_unique<AccessGate>() : std::make_unique<AccessGate>(token)),
      log_(std::make_shared<std::string>()) {
  auto steady = steady_;
  options.steadyClock = [steady] { return steady->load(); };
  auto log = log_;
  const auto logLine = [log](const std::string& line) {
    std::lock_guard<std::mutex> lock(logLock);
    *log += line + "\n";
  };
  desk_ = std::make_unique<ReviewDesk>(web, review, *gate_, options, logLine);
  ListenAddress address;
  std::string error;
  if (!ParseListenAddress(listen, address, error)) return;
  server_ =
      std::make_unique<WebServer>(web, address, *gate_, ServerLimits{}, logLine, 'C', desk_.get());
  if (!tlsCertificate.empty()) {
    tls_ = std::make_unique<TlsFront>(ServerLimits{});
    if (!tls_->Load(tlsCertificate, tlsKey, error)) {
      logLine(error);
      return;
    }
    server_->UseTls(tls_.get());
  }
  std::uint16_t port = 0;
  // Binding comes before the thread starts, so the port is known, and a failure seen, on the
  // caller's thread.
  if (!server_->Bind(port, error)) return;
  thread_ = std::thread([this] { server_->Run(); });
  port_ = port;
}

DeskServer::~DeskServer() {
  if (server_) server_->Stop();
  // Run() must have returned before the server it runs on is destroyed.
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

std::string DeskServer::Log() const {
  std::lock_guard<std::mutex> lock(logLock);
  return *log_;
}
