// Fuzz target: the web view's routes fed any request (its path, query, headers and body, as the
// bytes of one connection) over an archive in memory. Every answer carries one of the statuses
// the view gives, a guarded server answers nothing of the archive without its token, and no
// file of any name is opened while a request is answered: files come from the archive's records,
// never from a path in the request.
#include <dlfcn.h>
#include <fcntl.h>
#include <httplib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/web/access_token.h"
#include "vandesk/web/memory_source.h"
#include "vandesk/web/web_routes.h"

namespace {

bool answering = false;  // set while the routes answer a request

[[noreturn]] void Opened(const char* call, const char* path) {
  std::fprintf(stderr, "%s(\"%s\") while answering a request\n", call, path);
  std::abort();
}

template <typename Call>
Call Next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Every way of opening a file by name, watched while a request is answered.
extern "C" {
int open(const char* path, int flags, ...) {
  if (answering) Opened("open", path);
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
  va_end(args);
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  if (answering) Opened("open64", path);
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
  va_end(args);
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  return next(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
  if (answering) Opened("openat", path);
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
  va_end(args);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  return next(dir, path, flags, mode);
}
std::FILE* fopen(const char* path, const char* mode) {
  if (answering) Opened("fopen", path);
  static const auto next = Next<std::FILE* (*)(const char*, const char*)>("fopen");
  return next(path, mode);
}
std::FILE* fopen64(const char* path, const char* mode) {
  if (answering) Opened("fopen64", path);
  static const auto next = Next<std::FILE* (*)(const char*, const char*)>("fopen64");
  return next(path, mode);
}
}

namespace {

constexpr const char* TOKEN = "fuzz-token-0123456789";

// One connection's bytes: the request read from the input, the answer kept.
class InputStream : public httplib::Stream {
 public:
  explicit InputStream(std::string_view input) : input_(input) {}

  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t length = std::min(size, input_.size() - position_);
    std::memcpy(ptr, input_.data() + position_, length);
    position_ += length;
    return static_cast<ssize_t>(length);
  }
  ssize_t write(const char* ptr, size_t size) override {
    answer_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8080;
  }
  socket_t socket() const override { return INVALID_SOCKET; }

  const std::string& answer() const { return answer_; }

 private:
  std::string_view input_;
  size_t position_ = 0;
  std::string answer_;
};

// httplib's server with the routes installed, answering one connection from memory.
class RoutesServer : public httplib::Server {
 public:
  std::string Answer(std::string_view request) {
    InputStream stream(request);
    bool closed = false;
    answering = true;
    process_request(stream, true, closed, nullptr);
    answering = false;
    return stream.answer();
  }
};

std::string DigestOf(const std::string& bytes) {
  char digest[DIGEST_TEXT_SIZE] = {};
  Sha256Text(bytes, digest);
  return digest;
}

MemoryMission Mission(std::int64_t id, const std::string& serial, bool changedReport) {
  MemoryMission mission;
  MissionRow& row = mission.detail.row;
  row.id = id;
  row.serial = serial;
  row.missionStart = "2024-05-01T10:20";
  row.downloadedAt = "2024-05-02 17:30 +01:00";
  row.samples = 420;
  row.excursions = static_cast<std::int32_t>(id % 2);
  row.excursion = row.excursions > 0;
  const std::string base = serial + "/" + serial + "_" + std::to_string(id);
  const struct {
    ServedFile kind;
    const char* extension;
  } files[] = {{SERVED_REPORT, ".txt"}, {SERVED_PDF, ".pdf"}, {SERVED_JSON, ".json"}};
  for (const auto& file : files) {
    const std::string bytes = "file " + std::to_string(id) + file.extension;
    mission.detail.files.push_back({file.kind, base + file.extension, DigestOf(bytes),
                                    static_cast<std::int64_t>(bytes.size())});
    mission.fileBytes[file.kind] =
        changedReport && file.kind == SERVED_REPORT ? bytes + "!" : bytes;
  }
  mission.detail.statistics = {{"Samples", "420"}};
  mission.detail.alarms.push_back({'H', row.missionStart, row.missionStart, 30});
  mission.chartSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  return mission;
}

struct View {
  MemorySource source{"fuzz archive"};
  AccessGate gate;
  RouteContext context;
  RoutesServer server;

  View(bool guarded, bool failing) : gate(guarded ? AccessGate(TOKEN) : AccessGate()) {
    source.Add(Mission(1, "27000000A1B2C301", false));
    source.Add(Mission(2, "27000000A1B2C301", true));  // its report changed since archived
    source.Add(Mission(7, "27000000D4E5F602", false));
    if (failing) source.FailEveryCall("the archive is gone");
    context.source = &source;
    context.gate = &gate;
    context.loopbackHostsOnly = !guarded;
    InstallRoutes(server, context);
  }
};

// The status of an answer, 0 for none; an interim "100 Continue" before it is passed over.
int StatusOf(const std::string& answer) {
  std::string_view rest(answer);
  constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";
  while (rest.substr(0, CONTINUE.size()) == CONTINUE)
    rest.remove_prefix(CONTINUE.size());
  if (rest.empty()) return 0;
  FUZZ_CHECK(rest.substr(0, 9) == "HTTP/1.1 " && rest.size() >= 12);
  const std::string status(rest.substr(9, 3));
  return std::atoi(status.c_str());
}

// The statuses the view answers with, and those httplib gives a request it cannot take.
bool Documented(int status) {
  switch (status) {
    case 0:    // the connection closed without an answer
    case 200:  // a page, a file, the chart, the stylesheet
    case 206:  // part of a file, for a Range header (httplib's own)
    case 303:  // signed in
    case 400:  // a bad filter, a request httplib cannot read
    case 401:  // no token
    case 403:  // a Host that is not loopback
    case 404:  // no such page, mission, logger or file
    case 405:  // not GET or HEAD
    case 409:  // a file that no longer matches its SHA-256
    case 413:  // a request larger than the server takes
    case 414:  // an address longer than the server takes
    case 416:  // a Range beyond the file (httplib's own)
    case 500:  // the archive could not be read
      return true;
    default:
      return false;
  }
}

void CheckAnswer(View& view, std::string_view request, bool tokenShown) {
  const std::string answer = view.server.Answer(request);
  const int status = StatusOf(answer);
  if (!Documented(status)) {
    std::fprintf(stderr, "status %d not documented:\n%.300s\n", status, answer.c_str());
    std::abort();
  }
  // Without the token, nothing of the archive: refused, or a request httplib could not take
  // (a Range header on the refusal gives 416).
  if (view.gate.Guarded() && !tokenShown) {
    FUZZ_CHECK(status == 0 || status == 400 || status == 401 || status == 413 || status == 414 ||
               status == 416);
  }
}

}  // namespace

// The input is one connection's bytes, answered by a server on loopback and by one guarded by
// a token whose archive cannot be read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static View open(false, false);
  static View guarded(true, true);
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  CheckAnswer(open, request, true);
  CheckAnswer(guarded, request, request.find(TOKEN) != std::string_view::npos);
  return 0;
}
