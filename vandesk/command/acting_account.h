// Who acts in a command that changes a mission: on an archive with accounts, the account named
// by --user (or VANDESK_USER) once its password is given and checked, failures counted and
// audited; on one without, the operating system's user. The archive records that name on what
// the command does.
#pragma once

#include <string>

#include "vandesk/archive/archive.h"
#include "vandesk/people/account.h"

struct ActingAccount {
  bool archiveHasAccounts = false;
  Account account;  // with accounts: the one signed in
  std::string name;  // the name recorded: the account's, or the operating system user's
};

// The sign-in options as the command line gave them.
struct SignInOptions {
  std::string user;        // --user; empty: VANDESK_USER
  int passwordFd = -1;     // --password-fd; -1: the terminal
};

// Signs in on the open archive for `command`; false with one line in `why` (a wrong password,
// a disabled or locked account, no account named), the failure recorded in the archive.
bool SignIn(Archive& archive, const SignInOptions& options, ActingAccount& acting,
            std::string& why);

// Reads "--password-fd N"; false with one line for anything but a descriptor number.
bool ReadPasswordFd(const std::string& text, int& fd, std::string& why);
