// Response headers set once, in one place.
#include "vandesk/web/web_responses.h"

namespace {

void AddIfMissing(httplib::Response& response, const char* name, const char* value) {
  if (!response.has_header(name)) response.set_header(name, value);
}

}  // namespace

void AddSecurityHeaders(httplib::Response& response) {
  AddIfMissing(response, "Content-Security-Policy", PAGE_POLICY);
  AddIfMissing(response, "X-Content-Type-Options", "nosniff");
  // A same-origin Referer lets a form's POST be checked when a browser sends no Origin; no other
  // site is told anything.
  AddIfMissing(response, "Referrer-Policy", "same-origin");
  AddIfMissing(response, "X-Frame-Options", "DENY");
  AddIfMissing(response, "Cache-Control", "no-store");
}

void ReplacePolicy(httplib::Response& response, const char* policy) {
  response.headers.erase("Content-Security-Policy");
  response.set_header("Content-Security-Policy", policy);
}

void SendText(httplib::Response& response, int status, const std::string& text) {
  response.status = status;
  response.set_content(text + "\n", TEXT_TYPE);
}
