// The exchange runs on cpp-httplib's client with its connect, read and write timeouts at the
// bound, and a watchdog beside it that shuts the connection once the bound has passed: the
// library's timeouts hold each wait, the watchdog holds their sum.
#include "vandesk/anchor/authority_exchange.h"

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A time-stamp response with its certificates fits well within this; more is no answer of one.
constexpr std::size_t REPLY_LIMIT = 256 * 1024;
constexpr auto WATCHDOG_RETRY = std::chrono::milliseconds(20);

std::unique_ptr<httplib::ClientImpl> MakeClient(const AuthorityUrl& url) {
  if (url.https) return std::make_unique<httplib::SSLClient>(url.host, url.port);
  return std::make_unique<httplib::ClientImpl>(url.host, url.port);
}

// Shuts the client's connection once `deadline` passes, until the exchange is done: a stop
// that comes before the connection is open does nothing, so it is repeated.
class Watchdog {
 public:
  Watchdog(httplib::ClientImpl& client, std::chrono::steady_clock::time_point deadline)
      : client_(client), deadline_(deadline), thread_([this] { Watch(); }) {}
  ~Watchdog() { Done(); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Ends the watch; true when the bound had passed first.
  bool Done() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    woken_.notify_all();
    if (thread_.joinable()) thread_.join();
    return expired_;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (woken_.wait_until(lock, deadline_, [this] { return done_; })) return;
    expired_ = true;
    while (!done_) {
      client_.stop();
      woken_.wait_for(lock, WATCHDOG_RETRY, [this] { return done_; });
    }
  }

  httplib::ClientImpl& client_;
  std::chrono::steady_clock::time_point deadline_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  bool expired_ = false;
  std::thread thread_;
};

// The media type without its parameters, in lower case.
std::string MediaType(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && type.back() == ' ')
    type.pop_back();
  for (char& c : type) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return type;
}

std::string Place(const AuthorityUrl& url) {
  const bool v6 = url.host.find(':') != std::string::npos;
  return (url.https ? "https://" : "http://") + (v6 ? "[" + url.host + "]" : url.host) + ":" +
         std::to_string(url.port);
}

std::string BoundText(std::chrono::milliseconds bound) {
  const auto count = bound.count();
  if (count % 1000 == 0) return std::to_string(count / 1000) + " s";
  return std::to_string(count) + " ms";
}

AnchorResult Fault(std::string& why, AnchorResult result, const std::string& text) {
  why = text;
  return result;
}

// The result of a request that failed without the bound passing.
AnchorResult FailedRequest(const AuthorityUrl& url, httplib::Error error, bool overfull,
                           std::string& why) {
  const std::string place = "the time-stamping authority at " + Place(url);
  switch (error) {
    case httplib::Error::Connection:
    case httplib::Error::ConnectionTimeout:
    case httplib::Error::BindIPAddress:
      return Fault(why, ANCHOR_UNREACHABLE, place + " could not be reached");
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification:
      return Fault(why, ANCHOR_UNREACHABLE,
                   place + " could not be reached over TLS (" + httplib::to_string(error) + ")");
    default:
      break;
  }
  if (overfull) {
    return Fault(why, ANCHOR_NOT_TIME_STAMP,
                 place + " answered more than " + std::to_string(REPLY_LIMIT / 1024) +
                     " KiB: no time-stamp answer");
  }
  return Fault(why, ANCHOR_NOT_TIME_STAMP,
               place + " gave no HTTP answer (" + httplib::to_string(error) + ")");
}

// The request: the query as the body; the answer's bytes gathered into `reply` up to the limit,
// past which the exchange is abandoned and `overfull` set.
httplib::Request QueryRequest(const AuthorityUrl& url, const std::string& query, std::string& reply,
                              bool& overfull) {
  httplib::Request request;
  request.method = "POST";
  request.path = url.path;
  request.body = query;
  request.set_header("Content-Type", "application/timestamp-query");
  request.set_header("Accept", "application/timestamp-reply");
  request.content_receiver = [&reply, &overfull](const char* data, std::size_t length,
                                                 std::uint64_t, std::uint64_t) {
    if (reply.size() + length > REPLY_LIMIT) {
      overfull = true;
      return false;
    }
    reply.append(data, length);
    return true;
  };
  return request;
}

// A whole HTTP answer is a time-stamp answer only as 200 application/timestamp-reply.
AnchorResult CheckAnswer(const AuthorityUrl& url, const httplib::Response& response,
                         std::string& why) {
  const std::string place = "the time-stamping authority at " + Place(url);
  if (response.status != 200) {
    return Fault(
        why, ANCHOR_NOT_TIME_STAMP,
        place + " answered HTTP " + std::to_string(response.status) + ", not a time-stamp answer");
  }
  const std::string type = MediaType(response.get_header_value("Content-Type"));
  if (type != "application/timestamp-reply") {
    return Fault(why, ANCHOR_NOT_TIME_STAMP,
                 place + " answered " + (type.empty() ? "no content type" : type) +
                     ", not a time-stamp answer");
  }
  return ANCHOR_OK;
}

}  // namespace

AnchorResult ExchangeWithAuthority(const AuthorityUrl& url, const std::string& query,
                                   std::chrono::milliseconds bound, std::string& reply,
                                   std::string& why) {
  reply.clear();
  const auto deadline = std::chrono::steady_clock::now() + bound;
  const std::unique_ptr<httplib::ClientImpl> client = MakeClient(url);
  client->set_connection_timeout(bound);
  client->set_read_timeout(bound);
  client->set_write_timeout(bound);
  client->set_keep_alive(false);
  bool overfull = false;
  httplib::Request request = QueryRequest(url, query, reply, overfull);
  httplib::Response response;
  httplib::Error error = httplib::Error::Success;
  Watchdog watchdog(*client, deadline);
  const bool answered = client->send(request, response, error);
  // A failure at the bound is the bound's, however the watchdog's thread and the library's own
  // timeout were scheduled.
  const bool expired =
      watchdog.Done() || (!answered && std::chrono::steady_clock::now() >= deadline);
  AnchorResult result = ANCHOR_OK;
  if (expired) {
    result = Fault(why, ANCHOR_TOO_SLOW,
                   "the time-stamping authority at " + Place(url) + " gave no answer within " +
                       BoundText(bound));
  } else if (!answered) {
    result = FailedRequest(url, error, overfull, why);
  } else {
    result = CheckAnswer(url, response, why);
  }
  if (result != ANCHOR_OK) reply.clear();
  return result;
}
