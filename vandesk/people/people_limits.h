// The limits on every value that comes from people: account names, full names, comments and
// reasons, references. Each check is the one place its limit is kept, and gives one line that
// says what is wrong without repeating the value (it may hold anything).
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t ACCOUNT_NAME_MAX = 32;      // bytes, of [a-z0-9._-]
inline constexpr std::size_t FULL_NAME_MAX = 128;        // characters of printable UTF-8
inline constexpr std::size_t COMMENT_MAX = 4096;         // bytes: comments and reasons
inline constexpr std::size_t REFERENCE_VALUE_MAX = 256;  // bytes

// 1 to 32 characters, each a-z, 0-9, '.', '_' or '-'.
bool CheckAccountName(const std::string& name, std::string& why);

// 1 to 128 characters of valid UTF-8, none of them a control character.
bool CheckFullName(const std::string& fullName, std::string& why);

// A comment or a reason: up to 4096 bytes of valid UTF-8, line feeds and tabs the only control
// characters. `what` names it in the message ("comment", "reason"). Empty is within the limit;
// whether one is needed is for the table of who may do what.
bool CheckComment(const std::string& text, const char* what, std::string& why);

// The keys a mission's references are kept under.
enum ReferenceKey : uint8_t {
  REFERENCE_SHIPMENT = 0,
  REFERENCE_PRODUCT = 1,
  REFERENCE_BATCH = 2,
  REFERENCE_NOTE = 3,
};

// "shipment", "product", "batch" or "note"; false for any other text.
bool ParseReferenceKey(const std::string& text, ReferenceKey& key);
const char* ReferenceKeyName(ReferenceKey key);

// 1 to 256 bytes of valid UTF-8 on one line, no control character.
bool CheckReferenceValue(const std::string& value, std::string& why);

// "KEY=VALUE" as given on the command line, split and both parts checked.
bool ParseReference(const std::string& text, ReferenceKey& key, std::string& value,
                    std::string& why);
