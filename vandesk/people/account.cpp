// Roles by name, read and printed.
#include "vandesk/people/account.h"

namespace {

// Parsing and printing read this one table, so a word ParseRole accepts is the word RoleName gives
// back, and its row order is the order RolesText lists the roles in.
struct RoleEntry {
  AccountRole role;
  const char* name;
};

constexpr RoleEntry ROLE_NAMES[] = {{ROLE_OPERATOR, "operator"},
                                    {ROLE_REVIEWER, "reviewer"},
                                    {ROLE_APPROVER, "approver"},
                                    {ROLE_ADMIN, "admin"}};

}  // namespace

bool ParseRole(const std::string& text, AccountRole& role) {
  for (const RoleEntry& entry : ROLE_NAMES) {
    if (text == entry.name) {
      role = entry.role;
      return true;
    }
  }
  // `role` keeps whatever the caller had in it.
  return false;
}

const char* RoleName(AccountRole role) {
  for (const RoleEntry& entry : ROLE_NAMES) {
    if (entry.role == role) return entry.name;
  }
  return "unknown";
}

std::string RolesText(uint8_t roles) {
  std::string text;
  for (const RoleEntry& entry : ROLE_NAMES) {
    // A roles value of 5 passes for 1 and 4 and gives "operator, approver"; a bit with no row adds
    // nothing, so 16 alone gives "none".
    if ((roles & entry.role) == 0) continue;
    if (!text.empty()) text += ", ";
    text += entry.name;
  }
  return text.empty() ? "none" : text;
}
