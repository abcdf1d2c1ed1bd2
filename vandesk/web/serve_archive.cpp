// The serve command's run: options checked, the server bound, the signals waited for on a
// thread of their own (blocked everywhere else, so no server thread is interrupted).
#include "vandesk/web/serve_archive.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "vandesk/web/access_token.h"
#include "vandesk/web/archive_source.h"
#include "vandesk/web/web_server.h"

namespace {

// Makes the gate the options ask for; false with the reason.
bool MakeGate(const ServeOptions& options, const ListenAddress& address,
              std::unique_ptr<AccessGate>& gate, std::string& error) {
  if (options.tokenFile.empty()) {
    if (!address.loopback) {
      error = "--listen " + options.listen +
              " is beyond this machine's loopback: give "
              "--token-file FILE too";
      return false;
    }
    gate = std::make_unique<AccessGate>();
    return true;
  }
  std::string token;
  if (!ReadTokenFile(options.tokenFile, token, error)) return false;
  gate = std::make_unique<AccessGate>(token);
  if (!gate->ok()) {
    error = "no random bytes for the sign-in link";
    return false;
  }
  return true;
}

// The archive is named as the source names it: a server archive's URI without its password.
void PrintStart(std::FILE* out, const std::string& archive, const ListenAddress& address,
                const AccessGate& gate) {
  const std::string base = "http://" + address.Authority();
  std::fprintf(out, "Serving %s at %s/\n", archive.c_str(), base.c_str());
  if (gate.guarded()) {
    std::fprintf(out, "Sign in once at %s/login?code=%s (or send Authorization: Bearer TOKEN)\n",
                 base.c_str(), gate.signInCode().c_str());
  }
  std::fflush(out);
}

// Waits for SIGINT or SIGTERM (blocked by the caller) and stops the server; ends at once when
// `done` is set and the thread is sent SIGTERM itself.
void WaitForSignal(const sigset_t& signals, WebServer& server, const std::atomic<bool>& done) {
  int number = 0;
  sigwait(&signals, &number);
  if (!done.load()) server.Stop();
}

// Takes a second Ctrl-C or SIGTERM that came while the server stopped, so that unblocking the
// signals afterwards does not end the program with it.
void DropPendingSignals(const sigset_t& signals) {
  const timespec now{0, 0};
  while (sigtimedwait(&signals, nullptr, &now) > 0) {
  }
}

}  // namespace

int ServeSource(const ServeOptions& options, WebSource& source, std::FILE* out, std::FILE* err) {
  ListenAddress address;
  std::unique_ptr<AccessGate> gate;
  std::string error;
  if (!ParseListenAddress(options.listen, address, error) ||
      !MakeGate(options, address, gate, error)) {
    std::fprintf(err, "vandesk serve: %s\n", error.c_str());
    return 1;
  }
  std::mutex logLock;
  WebServer server(source, address, *gate, options.limits,
                   [err, &logLock](const std::string& line) {
                     std::lock_guard<std::mutex> lock(logLock);
                     std::fprintf(err, "vandesk serve: %s\n", line.c_str());
                   });
  if (!server.Bind(address.port, error)) {
    std::fprintf(err, "vandesk serve: %s\n", error.c_str());
    return 1;
  }
  sigset_t signals;
  sigset_t previous;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, &previous);
  std::atomic<bool> done{false};
  std::thread waiter(WaitForSignal, std::cref(signals), std::ref(server), std::cref(done));
  PrintStart(out, source.Name(), address, *gate);
  const bool served = server.Run();
  done.store(true);
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  DropPendingSignals(signals);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!served) {
    std::fprintf(err, "vandesk serve: the server stopped listening on %s\n",
                 address.Authority().c_str());
    return 1;
  }
  return 0;
}

int ServeArchive(const ServeOptions& options, std::FILE* out, std::FILE* err) {
  std::string error;
  std::unique_ptr<ArchiveSource> source = ArchiveSource::Open(options.archive, error);
  if (!source) {
    std::fprintf(err, "vandesk serve: %s\n", error.c_str());
    return 1;
  }
  return ServeSource(options, *source, out, err);
}
