// The review desk's URLs and the audit page's query, one place for each, beside web_urls.h.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/web/review_source.h"
#include "vandesk/web/web_urls.h"

inline constexpr const char* SIGN_IN_PATH = "/sign-in";
inline constexpr const char* SIGN_OUT_PATH = "/sign-out";
inline constexpr const char* REVIEW_PATH = "/review";
inline constexpr const char* AUDIT_PATH = "/audit";

// The longest event name the audit page's filter takes.
inline constexpr std::size_t AUDIT_EVENT_MAX = 64;

// The audit page's filter from its query: since and until (YYYY-MM-DD), account (an account
// name), event (up to 64 printable characters), after=POSITION, record=ID. False with a one-line
// reason.
bool ParseAuditFilter(const QueryParameters& query, AuditFilter& filter, std::string& error);

// /audit with the filter's query (only what is set).
std::string AuditUrl(const AuditFilter& filter);
// Where a mission's signing form posts, and its certificate.
std::string SignUrl(int64_t id);
std::string CertificateUrl(int64_t id);
