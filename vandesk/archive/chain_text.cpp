// The chain rows' canonical texts and the fields of each kind the archive itself writes.
#include "vandesk/archive/chain_text.h"

#include <cinttypes>
#include <cstdio>

#include "vandesk/archive/record_digest.h"
#include "vandesk/people/account.h"

namespace {

// Turns chain rows into the exact text their digests cover, and turns their fields into stored
// text and back. CanonicalChainText embeds the output of EncodeChainFields, which relies on Escape
// to keep a value on its own line; DecodeChainFields reverses this through Unescape. The row
// builders at the end leave position, times and previous digest alone, so these must be set before
// ChainRowDigest is called. Field order and spelling are part of the digested text: changing
// either changes the digest computed for rows already stored.
constexpr const char* KIND_NAMES[CHAIN_KINDS] = {"mission", "verdict", "reference", "signature",
                                                 "account", "audit",   "anchor"};

void Escape(const std::string& value, std::string& text) {
  for (const char c : value) {
    // The backslash is doubled so that C:\new is written C:\\new; left single, its \n would read
    // back as a line feed.
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else {
      text += c;
    }
  }
}

// Undoes Escape; false for a backslash that starts no escape.
bool Unescape(const std::string& text, std::string& value) {
  value.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      value += text[i];
      continue;
    }
    // Steps onto the character after the backslash; a text ending in a lone backslash is refused
    // before the index is used.
    if (++i == text.size()) return false;
    const char next = text[i];
    if (next == '\\') {
      value += '\\';
    } else if (next == 'n') {
      value += '\n';
    } else if (next == 'r') {
      value += '\r';
    } else {
      return false;
    }
  }
  return true;
}

void Line(std::string& text, const char* name, int64_t value) {
  char number[32];
  std::snprintf(number, sizeof number, "%" PRId64, value);
  text += name;
  text += '=';
  text += number;
  text += '\n';
}

}  // namespace

const char* ChainKindName(ChainKind kind) {
  return kind >= 0 && kind < CHAIN_KINDS ? KIND_NAMES[kind] : "unknown";
}

bool ParseChainKind(const std::string& text, ChainKind& kind) {
  for (int i = 0; i < CHAIN_KINDS; ++i) {
    if (text == KIND_NAMES[i]) {
      kind = static_cast<ChainKind>(i);
      return true;
    }
  }
  return false;
}

std::string ChainFieldValue(const ChainRow& row, const char* name) {
  for (const ChainField& field : row.fields) {
    if (field.name == name) return field.value;
  }
  // A field that is absent and one that is empty give the same answer.
  return {};
}

std::string EncodeChainFields(const std::vector<ChainField>& fields) {
  std::string text;
  for (const ChainField& field : fields) {
    text += field.name;
    text += '=';
    Escape(field.value, text);
    text += '\n';
  }
  return text;
}

bool DecodeChainFields(const std::string& text, std::vector<ChainField>& fields) {
  fields.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // The last line must end in a line feed too, so a text cut short is refused; fields then still
    // holds the lines decoded before it.
    if (end == std::string::npos) return false;
    const std::string line = text.substr(start, end - start);
    // The first equals sign splits the line: x=a=b gives the name x and the value a=b. A value may
    // therefore hold the sign unescaped, a name may not.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    ChainField field{line.substr(0, equals), {}};
    if (!Unescape(line.substr(equals + 1), field.value)) return false;
    fields.push_back(std::move(field));
    start = end + 1;
  }
  return true;
}

std::string CanonicalChainText(const ChainRow& row) {
  std::string text;
  Line(text, "position", row.position);
  text += "kind=";
  text += ChainKindName(row.kind);
  text += '\n';
  Line(text, "record", row.recordId);
  Line(text, "at", row.at);
  Line(text, "zone", row.zoneOffset);
  Line(text, "desk_at", row.deskAt);
  text += EncodeChainFields(row.fields);
  text += "previous_digest=";
  // Covering the previous row's digest makes this row's digest depend on the row before it.
  text += row.previousDigest;
  text += '\n';
  return text;
}

bool ChainRowDigest(const ChainRow& row, char (&digest)[DIGEST_TEXT_SIZE]) {
  return Sha256Text(CanonicalChainText(row), digest);
}

ChainRow AuditRow(const std::string& account, const std::string& event, int64_t recordId,
                  const std::string& oldValue, const std::string& newValue,
                  const std::string& reason) {
  ChainRow row;
  row.kind = CHAIN_AUDIT;
  row.recordId = recordId;
  // An empty argument still gets its line, such as reason= with nothing after it, so an audit row
  // has the same five fields in the same order.
  row.fields = {{"account", account},
                {"event", event},
                {"old", oldValue},
                {"new", newValue},
                {"reason", reason}};
  return row;
}

ChainRow AccountStateRow(const std::string& name, const std::string& fullName, uint8_t roles,
                         bool enabled) {
  ChainRow row;
  row.kind = CHAIN_ACCOUNT;
  row.fields = {{"name", name},
                {"full_name", fullName},
                {"roles", RolesText(roles)},
                {"enabled", enabled ? "yes" : "no"}};
  return row;
}

ChainRow StoredAccountRow(const StoredAccount& stored) {
  const Account& account = stored.account;
  ChainRow row = AccountStateRow(account.name, account.fullName, account.roles, account.enabled);
  char digest[DIGEST_TEXT_SIZE] = {};
  Sha256Text(stored.passwordHash, digest);
  row.fields.push_back({"password_digest", digest});
  return row;
}
