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
#include "vandesk/web/review_desk.h"
#include "vandesk/web/serve_plan.h"
#include "vandesk/web/tls_front.h"
#include "vandesk/web/web_server.h"

namespace {

// Makes the gate the plan asks for; false with the reason.
bool MakeGate(const ServeOptions& options, const ServePlan& plan, std::unique_ptr<AccessGate>& gate,
              std::string& error) {
  if (!plan.tokenNeeded) {
    gate = std::make_unique<AccessGate>();
    return true;
  }
  std::string token;
  if (!ReadTokenFile(options.tokenFile, token, error)) return false;
  gate = std::make_unique<AccessGate>(token);
  if (!gate->Ok()) {
    error = "no random bytes for the sign-in link";
    return false;
  }
  return true;
}

// The archive is named as the source names it: a server archive's URI without its password.
void PrintStart(std::FILE* out, const std::string& archive, const ServePlan& plan,
                const AccessGate& gate, bool desk) {
  const std::string base = plan.publicBase;
  std::fprintf(out, "Serving %s at %s/\n", archive.c_str(), base.c_str());
  if (plan.desk.behindProxy) {
    std::fprintf(out, "Listening on http://%s/ for the proxy on loopback\n",
                 plan.address.Authority().c_str());
  }
  if (desk) std::fprintf(out, "Accounts sign in at %s/sign-in\n", base.c_str());
  if (gate.Guarded()) {
    std::fprintf(out, "Sign in once at %s/login?code=%s (or send Authorization: Bearer TOKEN)\n",
                 base.c_str(), gate.SignInCode().c_str());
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

int ServeSource(const ServeOptions& options, WebSource& source, std::FILE* out, std::FILE* err,
                ReviewSource* review) {
  ServePlan plan;
  std::unique_ptr<AccessGate> gate;
  std::string error;
  const ServeSecurity security{options.listen, options.tokenFile,   options.tlsCertificate,
                               options.tlsKey, options.behindProxy, options.sessionIdle};
  TlsFront tls(options.limits);
  if (!PlanServe(security, review != nullptr, plan, error) ||
      !MakeGate(options, plan, gate, error) ||
      (plan.tls && !tls.Load(options.tlsCertificate, options.tlsKey, error))) {
    std::fprintf(err, "vandesk serve: %s\n", error.c_str());
    return 1;
  }
  ListenAddress& address = plan.address;
  std::mutex logLock;
  const auto log = [err, &logLock](const std::string& line) {
    std::lock_guard<std::mutex> lock(logLock);
    std::fprintf(err, "vandesk serve: %s\n", line.c_str());
  };
  std::unique_ptr<ReviewDesk> desk;
  if (review != nullptr)
    desk = std::make_unique<ReviewDesk>(source, *review, *gate, plan.desk, log);
  WebServer server(source, address, *gate, options.limits, log, options.unit, desk.get());
  if (plan.tls) server.UseTls(&tls);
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
  if (!plan.desk.behindProxy) {
    plan.publicBase = std::string(plan.tls ? "https://" : "http://") + address.Authority();
  }
  PrintStart(out, source.Name(), plan, *gate, desk != nullptr);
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

int ServeArchive(const ServeOptions& options, std::FILE* out, std::FILE* err,
                 ReviewSource* review) {
  std::string error;
  std::unique_ptr<ArchiveSource> source = ArchiveSource::Open(options.archive, error);
  if (!source) {
    std::fprintf(err, "vandesk serve: %s\n", error.c_str());
    return 1;
  }
  return ServeSource(options, *source, out, err, review);
}
