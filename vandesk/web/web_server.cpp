// Binding and the run loop; Stop() ends the bounded server's loop, or keeps it from starting,
// and waits until Run() has returned.
#include "vandesk/web/web_server.h"

#include <sys/socket.h>

#include <chrono>
#include <thread>
#include <utility>

WebServer::WebServer(WebSource& source, const ListenAddress& address, AccessGate& gate,
                     const ServerLimits& limits, std::function<void(const std::string&)> log,
                     char unit, ReviewDesk* desk)
    : address_(address), server_(limits) {
  context_.unit = unit;
  context_.source = &source;
  context_.gate = &gate;
  context_.desk = desk;
  // Behind a proxy the Host is the public origin's, which the desk checks instead.
  context_.loopbackHostsOnly = address.loopback && (desk == nullptr || !desk->BehindProxy());
  context_.log = std::move(log);
  InstallRoutes(server_, context_);
  server_.set_address_family(address.ipv6 ? AF_INET6 : AF_INET);
  // The library's default adds SO_REUSEPORT, with which a second server (anyone's) could bind
  // the same port and take a share of the requests; a port in use must be refused instead.
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server_.set_keep_alive_max_count(static_cast<std::size_t>(limits.requestsPerConnection));
}

bool WebServer::Bind(std::uint16_t& port, std::string& error) {
  if (tls_ != nullptr) {
    if (!tls_->Bind(address_, port, error)) return false;
    const int inner = tls_->InnerListener(error);
    if (inner < 0) return false;
    server_.AdoptListener(inner);
    return true;
  }
  int bound = address_.port;
  if (address_.port == 0) {
    bound = server_.bind_to_any_port(address_.host);
  } else if (!server_.bind_to_port(address_.host, address_.port)) {
    bound = -1;
  }
  if (bound <= 0) {
    error = "cannot listen on " + address_.Authority() +
            " (in use, or not an address of this "
            "machine)";
    return false;
  }
  port = static_cast<std::uint16_t>(bound);
  return true;
}

bool WebServer::Run() {
  running_.store(true);
  bool listened = true;
  std::thread front;
  if (tls_ != nullptr) front = std::thread([this] { tls_->Run(); });
  if (!stopping_.load()) listened = server_.Listen();
  if (tls_ != nullptr) {
    tls_->Stop();
    front.join();
  }
  running_.store(false);
  return listened || stopping_.load();
}

void WebServer::Stop() {
  stopping_.store(true);
  if (tls_ != nullptr) tls_->Stop();
  server_.Shutdown();
  while (running_.load())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
