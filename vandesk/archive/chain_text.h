// The canonical texts of the chain's rows, in one place: the text a row's digest covers, the
// fields each kind writes, and the fields kept in the store as one text. A kind's fields are
// built only here, so every writer gives the same text for the same facts.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/archive_chain.h"

// "position=..\nkind=..\nrecord=..\nat=..\nzone=..\ndesk_at=..\n", each field as
// "name=value\n" (the value escaped: a backslash, a line feed and a carriage return as \\, \n
// and \r), then "previous_digest=..\n".
std::string CanonicalChainText(const ChainRow& row);

// The digest of the row as it stands (its previousDigest included), into `digest`.
bool ChainRowDigest(const ChainRow& row, char (&digest)[DIGEST_TEXT_SIZE]);

// The fields as the store keeps them (their lines of the canonical text), and read back; false
// for a text that is not such lines.
std::string EncodeChainFields(const std::vector<ChainField>& fields);
bool DecodeChainFields(const std::string& text, std::vector<ChainField>& fields);

// An event of the audit trail: who (an account, or the operating system's user), what, the
// record concerned (0 for none), the old and new value and the reason (each may be empty).
ChainRow AuditRow(const std::string& account, const std::string& event, int64_t recordId,
                  const std::string& oldValue, const std::string& newValue,
                  const std::string& reason);

// An account's state as it was added or changed: its name, printed name, roles (as the people
// room names them) and whether it is enabled. Never its password or hash.
ChainRow AccountStateRow(const std::string& name, const std::string& fullName, uint8_t roles,
                         bool enabled);

// AccountStateRow of an account as stored, with the SHA-256 of its password hash's text (never
// the hash), so that verify sees a hash put in behind the archive's back.
ChainRow StoredAccountRow(const StoredAccount& stored);
