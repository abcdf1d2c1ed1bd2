// The web view's URLs bound to their handlers on an httplib server, with the checks every
// request passes first: its Host on loopback, its token beyond it, its method.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "vandesk/web/access_token.h"
#include "vandesk/web/review_desk.h"
#include "vandesk/web/web_source.h"

struct RouteContext {
  WebSource* source = nullptr;
  AccessGate* gate = nullptr;
  // On loopback without a token: answer only requests whose Host names loopback.
  bool loopbackHostsOnly = true;
  // The unit of every temperature in the tables and the logger chart: 'C' or 'F'.
  char unit = 'C';
  // With accounts: the review desk, which decides who may see and change what; null for the
  // read-only view of an archive without accounts.
  ReviewDesk* desk = nullptr;
  // Told one line for each request the archive could not answer; may be empty.
  std::function<void(const std::string&)> log;
};

// Installs the routes, the checks and the error pages; `context` must outlive the server.
void InstallRoutes(httplib::Server& server, const RouteContext& context);
