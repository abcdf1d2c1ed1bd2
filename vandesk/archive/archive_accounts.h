// The archive's accounts: each account's present state beside its password's hash, written
// together with the chain rows that record the change in one transaction. Whether an archive has
// accounts is the chain's to say (an account row recorded), not the accounts table's, so that
// deleting accounts does not return an archive to use without them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/archive/archive_chain.h"
#include "vandesk/people/account.h"

struct StoredAccount {
  Account account;
  std::string passwordHash;  // Argon2id, as the people room makes it; never shown
};

// Whether the chain holds any account row.
ArchiveResult ArchiveHasAccounts(Archive& archive, bool& has, ArchiveMessage& message);

// The account of that name; ARCHIVE_NOT_FOUND when there is none.
ArchiveResult ReadAccount(Archive& archive, const std::string& name, StoredAccount& account,
                          ArchiveMessage& message);

// Every account, by name.
ArchiveResult ListAccounts(Archive& archive, std::vector<StoredAccount>& accounts,
                           ArchiveMessage& message);

// Writes the accounts' state (adding those the archive has not) and appends the rows, all in
// one transaction; on any fault nothing of it stays.
ArchiveResult CommitAccountChange(Archive& archive, const StoredAccount* accounts, int32_t count,
                                  ChainRow* rows, int32_t rowCount, ArchiveMessage& message);
