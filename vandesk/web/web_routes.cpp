// Each URL's handler reads the archive through the WebSource by the ids in the path, never
// through a file name: no part of a request reaches the file system.
#include "vandesk/web/web_routes.h"

#include <exception>
#include <vector>

#include "vandesk/archive/record_digest.h"
#include "vandesk/web/byte_range.h"
#include "vandesk/web/html_pages.h"
#include "vandesk/web/listen_address.h"
#include "vandesk/web/served_file_names.h"
#include "vandesk/web/web_assets.h"
#include "vandesk/web/web_responses.h"
#include "vandesk/web/web_urls.h"

namespace {

using httplib::Request;
using httplib::Response;

// The chart is cairo's SVG, shown through <img>: its own styles, nothing else.
constexpr const char* CHART_POLICY = "default-src 'none'; style-src 'unsafe-inline'; img-src data:";

// Gives the digest as text in the form File compares with a record's sha256. A failed hash is not
// thrown or logged here: it comes back as an empty text.
std::string DigestOf(const std::string& bytes) {
  char digest[DIGEST_TEXT_SIZE] = {};
  if (!Sha256Text(bytes, digest)) return "";
  return digest;
}

// The library keeps repeated parameters as separate entries, while here each name ends with one
// value, the last one met: ?a=1&a=2 gives a = 2.
QueryParameters QueryOf(const Request& request) {
  QueryParameters query;
  for (const auto& [name, value] : request.params)
    query[name] = value;
  return query;
}

// The last part of an archived name, percent-encoded for a header (RFC 6266's filename*).
std::string DispositionFor(const std::string& name) {
  // For "2024/05/report.pdf" the last slash is at 7, so the base starts at 8 and is "report.pdf";
  // a name without a slash is used whole.
  const std::size_t slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  return "inline; filename*=UTF-8''" + PercentEncoded(base);
}

// What a status the library sets by itself means, for the body of its answer.
const char* StatusText(int status) {
  // Used by the error handler for answers that reached it with no body; a status without a case of
  // its own gets the general sentence.
  switch (status) {
    case 400:
      return "Bad request.";
    case 413:
      return "The request is larger than this server takes.";
    case 414:
      return "The address is longer than this server takes.";
    default:
      break;
  }
  return "The request could not be answered.";
}

// One instance is shared by all handlers and called from several server threads at once. It keeps
// no state between requests: the methods are const and whatever a request needs lives in locals.
class Routes {
 public:
  explicit Routes(const RouteContext& context) : context_(context) {}

  httplib::Server::HandlerResponse Check(const Request& request, Response& response) const;
  void Missions(const Request& request, Response& response) const;
  void Mission(const Request& request, Response& response) const;
  void Chart(const Request& request, Response& response) const;
  void File(const Request& request, Response& response) const;
  void Logger(const Request& request, Response& response) const;
  void SignIn(const Request& request, Response& response) const;
  void SendBytes(const Request& request, Response& response, const std::string& bytes,
                 const char* type) const;

  // An HTML page with `status` explaining what went wrong.
  void SendErrorPage(Response& response, int status, const std::string& title,
                     const std::string& message) const;
  // The answer to a source's failure or absence.
  void SendSourceFailure(Response& response, SourceResult result, const std::string& what,
                         const std::string& error) const;

 private:
  void SendPage(Response& response, bool rendered, const std::string& html,
                const std::string& error) const;
  // Without a desk there are no accounts, so the pages are rendered with a default session.
  PageSession SessionOf(const Request& request) const {
    return context_.desk != nullptr ? context_.desk->SessionOf(request) : PageSession{};
  }
  // The log may be empty, and calling an empty std::function throws, hence the test.
  void Log(const std::string& line) const {
    if (context_.log) context_.log(line);
  }

  // A reference, not a copy: the caller's context has to stay alive for as long as the server can
  // call a handler.
  const RouteContext& context_;
};

// Runs before any route. Handled means the answer is already written and no route is tried;
// Unhandled lets the request go on to its handler. The order matters: headers first so that
// refusals carry them too, then Host, then who is asking, then the method.
httplib::Server::HandlerResponse Routes::Check(const Request& request, Response& response) const {
  using Handled = httplib::Server::HandlerResponse;
  AddSecurityHeaders(response);
  // Only archived files are served in parts; they say so themselves.
  response.set_header("Accept-Ranges", "none");
  if (context_.loopbackHostsOnly && request.has_header("Host") &&
      !IsLoopbackHost(request.get_header_value("Host"))) {
    SendText(response, 403, "This server answers only to its loopback address.");
    return Handled::Handled;
  }
  // With accounts the desk's verdict is final: neither the gate nor the GET and HEAD rule below is
  // consulted, so requests that change something are the desk's to admit.
  if (context_.desk != nullptr) {
    return context_.desk->Check(request, response) ? Handled::Handled : Handled::Unhandled;
  }
  // The sign-in link is opened before the browser has a cookie, so it has to pass without one;
  // SignIn then checks the link's code itself. Another method on /login still needs the token.
  const bool signingIn =
      request.path == "/login" && (request.method == "GET" || request.method == "HEAD");
  // Asked before the method is looked at, so a POST the gate does not admit gets 401, not 405.
  if (!signingIn && !context_.gate->Admits(request.get_header_value("Authorization"),
                                           request.get_header_value("Cookie"))) {
    response.set_header("WWW-Authenticate", "Bearer realm=\"vandesk\"");
    SendText(response, 401,
             "Sign in with the link that vandesk serve printed, or send Authorization: Bearer "
             "and the token.");
    return Handled::Handled;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    response.set_header("Allow", "GET, HEAD");
    // This check runs before the library reads a request's body. Closing keeps the unread body of
    // a refused POST from being taken for the next request on the same connection.
    response.set_header("Connection", "close");
    SendText(response, 405, "The archive is read-only: GET and HEAD only.");
    return Handled::Handled;
  }
  return Handled::Unhandled;
}

// Takes a render call's outcome after the whole page is built, so a failure never sends half a
// page. The reason goes to the log and the client gets fixed words.
void Routes::SendPage(Response& response, bool rendered, const std::string& html,
                      const std::string& error) const {
  if (!rendered) {
    Log(error);
    SendText(response, 500, "The page could not be made.");
    return;
  }
  response.status = 200;
  response.set_content(html, HTML_TYPE);
}

void Routes::SendErrorPage(Response& response, int status, const std::string& title,
                           const std::string& message) const {
  std::string html;
  std::string error;
  // Does not go through SendPage, which would turn the status into 200 or 500. If even this page
  // cannot be rendered, the same message goes out as plain text with the status asked for.
  if (!RenderErrorPage(context_.source->Name(), title, message, html, error)) {
    Log(error);
    SendText(response, status, message);
    return;
  }
  response.status = status;
  response.set_content(html, HTML_TYPE);
}

// Called with any result but SOURCE_OK; what is neither of the two cases tested ends as a 500.
// `what` completes the sentences, as in "The archive holds no mission 7." The source's own `error`
// is only logged, never shown.
void Routes::SendSourceFailure(Response& response, SourceResult result, const std::string& what,
                               const std::string& error) const {
  if (result == SOURCE_NOT_FOUND) {
    SendErrorPage(response, 404, "Not found", "The archive holds no " + what + ".");
    return;
  }
  if (result == SOURCE_FILE_CHANGED) {
    Log(error);
    SendErrorPage(response, 409, "File changed",
                  "Nothing is drawn from a file that no longer matches the SHA-256 its record "
                  "holds; vandesk verify names what changed.");
    return;
  }
  Log("the archive could not be read for " + what + ": " + error);
  SendErrorPage(response, 500, "Archive unreadable",
                "The archive could not be read; the server's log says why.");
}

void Routes::Missions(const Request& request, Response& response) const {
  MissionFilter filter;
  std::string error;
  // The parser's words are shown to the client, since they concern what was typed; from here on
  // `error` is for the log.
  if (!ParseMissionFilter(QueryOf(request), filter, error)) {
    SendErrorPage(response, 400, "Bad filter", error);
    return;
  }
  std::vector<MissionRow> rows;
  bool more = false;
  const SourceResult result = context_.source->ListMissions(filter, rows, more, error);
  if (result != SOURCE_OK) {
    SendSourceFailure(response, result, "missions", error);
    return;
  }
  std::string html;
  const bool rendered = RenderMissionsPage(context_.source->Name(), filter, rows, more,
                                           context_.unit, html, error, SessionOf(request));
  SendPage(response, rendered, html, error);
}

void Routes::Mission(const Request& request, Response& response) const {
  std::int64_t id = 0;
  // The route admits a run of digits of any length, even one too long for 64 bits, so the number
  // can still be refused here. It gets the same 404 status as a mission the archive does not hold.
  if (!ParseMissionId(request.matches[1], id)) {
    SendErrorPage(response, 404, "Not found", "No mission has that number.");
    return;
  }
  MissionDetail detail;
  std::string error;
  const SourceResult result = context_.source->ShowMission(id, detail, error);
  if (result != SOURCE_OK) {
    SendSourceFailure(response, result, "mission " + std::to_string(id), error);
    return;
  }
  std::string html;
  const bool rendered =
      RenderMissionPage(context_.source->Name(), detail, html, error, SessionOf(request));
  SendPage(response, rendered, html, error);
}

void Routes::Chart(const Request& request, Response& response) const {
  std::int64_t id = 0;
  std::string svg;
  std::string error;
  if (!ParseMissionId(request.matches[1], id)) {
    SendText(response, 404, "No mission has that number.");
    return;
  }
  const SourceResult result = context_.source->DrawChart(id, svg, error);
  if (result != SOURCE_OK) {
    SendSourceFailure(response, result, "chart of mission " + std::to_string(id), error);
    return;
  }
  // Done only once there is a chart, so the error pages above keep the stricter page policy. Check
  // has already set that policy, so it must be replaced, not added to.
  ReplacePolicy(response, CHART_POLICY);
  response.status = 200;
  response.set_content(svg, "image/svg+xml");
}

void Routes::File(const Request& request, Response& response) const {
  std::int64_t id = 0;
  if (!ParseMissionId(request.matches[1], id)) {
    SendText(response, 404, "No mission has that number.");
    return;
  }
  const std::string suffix = request.matches[2];
  // The route's pattern lets only txt, pdf or json through as the second capture, and the kind,
  // not a name, is what the source is asked for.
  const ServedFile kind = ServedKindOfSuffix(suffix);
  ArchivedFile file;
  std::string bytes;
  std::string error;
  const SourceResult result = context_.source->ReadFile(id, kind, file, bytes, error);
  if (result != SOURCE_OK) {
    SendSourceFailure(response, result,
                      std::string(NamesOf(kind).urlName) + " of mission " + std::to_string(id),
                      error);
    return;
  }
  // The digest is worked out over the very bytes about to be sent, on each request. A request for
  // a small part also has the whole file hashed, so no part of a changed file goes out.
  if (DigestOf(bytes) != file.sha256) {
    Log(file.name + " no longer matches the SHA-256 of its record");
    SendErrorPage(response, 409, "File changed",
                  file.name +
                      " no longer matches the SHA-256 its record holds; vandesk verify "
                      "names what changed.");
    return;
  }
  // Set after the checks, so that an error page is not offered under the file's name.
  response.set_header("Content-Disposition", DispositionFor(file.name));
  SendBytes(request, response, bytes, NamesOf(kind).contentType);
}

// A PDF viewer asks for parts of a long file: one byte range is answered with its part.
void Routes::SendBytes(const Request& request, Response& response, const std::string& bytes,
                       const char* type) const {
  // Check has set "none", and set_header adds a second header instead of replacing the first, so
  // the old one is erased.
  response.headers.erase("Accept-Ranges");
  response.set_header("Accept-Ranges", "bytes");
  std::size_t first = 0;
  std::size_t length = 0;
  const std::string size = std::to_string(bytes.size());
  switch (ReadByteRange(request.get_header_value(RANGE_KEPT_HEADER), bytes.size(), first, length)) {
    case RANGE_WHOLE:
      response.status = 200;
      response.set_content(bytes, type);
      return;
    case RANGE_PART:
      response.status = 206;
      // Content-Range names the last byte inclusively, hence the minus one: first 200 and length
      // 100 of 1000 bytes give "bytes 200-299/1000". The length must be at least 1, or the end
      // would come before the start.
      response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                               std::to_string(first + length - 1) + "/" + size);
      response.set_content(bytes.substr(first, length), type);
      return;
    case RANGE_UNSATISFIABLE:
      // With no part to name, the star form tells the client the real size so that it can ask
      // again.
      response.set_header("Content-Range", "bytes */" + size);
      SendText(response, 416, "The range asked for lies beyond the file's " + size + " bytes.");
      return;
  }
}

void Routes::Logger(const Request& request, Response& response) const {
  std::string serial;
  // The route takes any text without a slash, so this is the check on its form. The source and the
  // page get the parsed `serial`, not the text from the path.
  if (!ParseSerial(request.matches[1], serial)) {
    SendErrorPage(response, 404, "Not found", "A serial number has 16 hexadecimal digits.");
    return;
  }
  std::vector<MissionRow> rows;
  std::string error;
  const SourceResult result = context_.source->LoggerHistory(serial, rows, error);
  if (result != SOURCE_OK) {
    SendSourceFailure(response, result, "mission of logger " + serial, error);
    return;
  }
  std::string html;
  const bool rendered = RenderLoggerPage(context_.source->Name(), serial, rows, context_.unit, html,
                                         error, SessionOf(request));
  SendPage(response, rendered, html, error);
}

void Routes::SignIn(const Request& request, Response& response) const {
  // Redeeming uses the code up, so opening the same link again ends here with 401.
  if (!context_.gate->RedeemSignInCode(request.get_param_value("code"))) {
    SendText(response, 401, "This sign-in link is not valid, or has been used already.");
    return;
  }
  // The browser sends this cookie with later requests, where Check hands it to the gate. Scripts
  // cannot read it, requests started by other sites do not carry it, and it lapses after 43200
  // seconds, 12 hours.
  response.set_header("Set-Cookie", std::string(SESSION_COOKIE) + "=" + context_.gate->Session() +
                                        "; Path=/; HttpOnly; SameSite=Strict; Max-Age=43200");
  // 303 makes the browser fetch /missions with a GET, which also takes the used code out of the
  // address bar.
  response.set_redirect("/missions", 303);
}

}  // namespace

void InstallRoutes(httplib::Server& server, const RouteContext& context) {
  // Each handler below holds a share of this object, so it lives as long as the server keeps them.
  auto routes = std::make_shared<Routes>(context);
  // The library tries routes in the order they were registered, so where the desk and the list
  // below both match an address, the desk's handler answers.
  if (context.desk != nullptr) context.desk->Install(server);
  // Runs for addresses without a route too, so a visitor who is not admitted gets the refusal, not
  // a 404 that tells which addresses exist.
  server.set_pre_routing_handler([routes](const Request& request, Response& response) {
    return routes->Check(request, response);
  });
  // Turns a member function into the plain handler the library wants; the pointer to the routes is
  // copied into each one.
  const auto page = [routes](void (Routes::*handler)(const Request&, Response&) const) {
    return [routes, handler](const Request& request, Response& response) {
      ((*routes).*handler)(request, response);
    };
  };
  server.Get("/", page(&Routes::Missions));
  server.Get("/missions", page(&Routes::Missions));
  server.Get(R"(/missions/(\d+))", page(&Routes::Mission));
  server.Get(R"(/missions/(\d+)/chart\.svg)", page(&Routes::Chart));
  // For /missions/12/report.pdf the captures are matches[1] = "12" and matches[2] = "pdf", as File
  // reads them.
  server.Get(R"(/missions/(\d+)/report\.(txt|pdf|json))", page(&Routes::File));
  server.Get(R"(/loggers/([^/]+))", page(&Routes::Logger));
  server.Get("/login", page(&Routes::SignIn));
  server.Get("/style.css", [](const Request&, Response& response) {
    // Check has set no-store, which would stay beside the new value unless erased. The stylesheet
    // holds nothing from the archive, so a browser may keep it for an hour.
    response.headers.erase("Cache-Control");
    response.set_header("Cache-Control", "max-age=3600");
    response.set_content(std::string(WEB_ASSET_STYLE), "text/css; charset=utf-8");
  });
  // Called for error statuses, those the handlers set included, so an answer that already has a
  // body keeps it. The explicit type picks the overload whose handler returns a response.
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([routes](const Request&, Response& response) {
        // A request the library refuses while still parsing it never reaches Check, so the headers
        // are added here; those already present stay as they are.
        AddSecurityHeaders(response);
        if (response.body.empty() && response.status == 404) {
          routes->SendErrorPage(response, 404, "Not found", "Nothing is at this address.");
        } else if (response.body.empty()) {
          SendText(response, response.status, StatusText(response.status));
        }
        return httplib::Server::HandlerResponse::Handled;
      }));
  // Whatever a handler had set before it threw, the status and body are overwritten, and the
  // exception's own text is not sent.
  server.set_exception_handler([routes](const Request&, Response& response, std::exception_ptr) {
    AddSecurityHeaders(response);
    SendText(response, 500, "The page could not be made.");
  });
}
