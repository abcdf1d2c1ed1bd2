// Who acts on an archive: the operating system's user where the archive has no accounts, else
// the account named with --user (or VANDESK_USER), signed in once at the start with its
// password. A failed sign-in is counted (five in a row lock the account) and recorded in the
// trail; a password set by an admin is changed at this first use. The passwords come from the
// terminal or the descriptor --password-fd names, in the order the terminal asks them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vandesk/archive/archive_accounts.h"
#include "vandesk/command/command_line.h"
#include "vandesk/people/password.h"
#include "vandesk/people/password_input.h"
#include "vandesk/people/permissions.h"

// The options every command that acts takes, for its option table.
inline constexpr const char* USER_OPTION = "--user";
inline constexpr const char* PASSWORD_FD_OPTION = "--password-fd";

// What the command line says about signing in.
struct SignInRequest {
  std::string user;     // --user, else VANDESK_USER; empty: none named
  bool named = false;   // by --user (VANDESK_USER counts only where the archive has accounts)
  int passwordFd = -1;  // --password-fd; -1: the terminal
};

// Reads --user and --password-fd from a parsed command line whose table holds them at
// `userIndex` and `fdIndex`; false with one line for a descriptor that is no number.
bool ReadSignInRequest(const ParsedCommand& parsed, int userIndex, int fdIndex,
                       SignInRequest& request, std::string& why);

// The account that acts, once signed in.
struct ActingAccount {
  bool archiveHasAccounts = false;
  bool signedIn = false;
  StoredAccount stored;             // the account as it is after the sign-in
  std::string actor;                // its name, or the operating system's user
  bool changedOwnPassword = false;  // it had to change its password, and did at the sign-in
};

// Passwords asked after the acting account's own (a new account's, a new one for itself).
struct ExtraPasswords {
  std::vector<PasswordAsk> asks;
  std::unique_ptr<Password[]> passwords;
  // The asks are the new password of the account that signs in: where it must change its
  // password anyway, the sign-in's own new one stands for them.
  std::string ownNewPasswordOf;
};

// Signs in on the open archive: where it has accounts, the named account with its password
// (and a new one where it must change it), then `extra`; without accounts only `extra`, and
// --user is refused. Sets the archive's actor. False with one line in `why`: nothing but the
// failure's count and trail row was written.
bool SignIn(Archive& archive, const SignInRequest& request, ExtraPasswords& extra,
            ActingAccount& acting, std::string& why);

// Asks the one table whether the acting account may do `request.action`; the request's
// archive, actor and time are filled in here.
bool Permitted(const ActingAccount& acting, ActionRequest request, std::string& why);

// SignIn with no further password, then Permitted for `action` (nothing more to say of it).
bool SignInToAct(Archive& archive, const SignInRequest& request, PeopleAction action,
                 ActingAccount& acting, std::string& why);

// Seconds since 1970 UTC: the desk's clock, for the lockout.
int64_t DeskNow();
