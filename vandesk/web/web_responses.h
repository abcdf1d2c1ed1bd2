// The headers every answer carries and the few shapes of answer the routes give.
#pragma once

#include <httplib.h>

#include <string>

inline constexpr const char* HTML_TYPE = "text/html; charset=utf-8";
inline constexpr const char* TEXT_TYPE = "text/plain; charset=utf-8";

// No scripts, no frames, no plugins; styles and pictures from this server only.
inline constexpr const char* PAGE_POLICY =
    "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
    "base-uri 'none'; frame-ancestors 'none'";

// Content-Security-Policy, nosniff, no referrer, no framing, no caching of archive pages; each
// only where the answer does not have it yet.
void AddSecurityHeaders(httplib::Response& response);

// Replaces the answer's Content-Security-Policy (the chart's SVG carries inline styles).
void ReplacePolicy(httplib::Response& response, const char* policy);

// A plain text answer with `status`.
void SendText(httplib::Response& response, int status, const std::string& text);
