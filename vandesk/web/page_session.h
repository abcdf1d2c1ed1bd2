// Who a page is made for, as its head and forms need it: whether the archive has accounts (the
// review desk's links), the signed-in account and the anti-forgery token of its session's forms.
#pragma once

#include <string>

struct PageSession {
  bool desk = false;      // the archive has accounts
  std::string account;    // the signed-in account's name; empty for the read-only token
  std::string fullName;   // its printed name
  std::string formToken;  // goes into this session's forms only
  bool hasSigned = false;
};
