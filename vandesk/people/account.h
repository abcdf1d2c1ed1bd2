// An account of the archive as a plain record: who it is, what roles it has, and the state its
// sign-ins leave (enabled, a password to change, failures in a row, locked until when). The
// archive keeps these; the rooms that decide on them take and give them by value.
#pragma once

#include <cstdint>
#include <string>

// The roles an account may hold, as bits of Account::roles.
enum AccountRole : uint8_t {
  ROLE_OPERATOR = 1,  // downloads, imports, re-arms, references
  ROLE_REVIEWER = 2,  // reviews a mission, references
  ROLE_APPROVER = 4,  // approves a reviewed mission and gives its disposition
  ROLE_ADMIN = 8,     // changes accounts; signs nothing
};

// Every role together: a roles value with a bit beyond is not one.
inline constexpr uint8_t ROLES_ALL = ROLE_OPERATOR | ROLE_REVIEWER | ROLE_APPROVER | ROLE_ADMIN;

struct Account {
  std::string name;                 // checked by CheckAccountName
  std::string fullName;             // the printed name every signature shows
  uint8_t roles = 0;                // AccountRole bits
  bool enabled = true;              // a disabled account is kept, never deleted nor its name reused
  bool mustChangePassword = false;  // its password was set by an admin
  int32_t failedInARow = 0;         // failed sign-ins since the last good one
  int64_t lockedUntil = 0;          // seconds since 1970 UTC; at or before now: not locked
};

inline bool HasRole(const Account& account, AccountRole role) {
  return (account.roles & role) != 0;
}

// The role named `text` ("operator", "reviewer", "approver", "admin"); false for any other text.
bool ParseRole(const std::string& text, AccountRole& role);

// The role's name as ParseRole reads it.
const char* RoleName(AccountRole role);

// The roles of `roles` by name, in the order above, joined by ", "; "none" for none.
std::string RolesText(uint8_t roles);
