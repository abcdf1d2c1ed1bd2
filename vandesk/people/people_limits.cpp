// The limits checked: names by their characters, texts as UTF-8 without control characters.
#include "vandesk/people/people_limits.h"

#include <cstdint>

namespace {

// Decodes the code point at `at`, advancing it; false for bytes that are not UTF-8 (overlong
// forms, surrogates and values past U+10FFFF included).
bool NextCodePoint(const std::string& text, std::size_t& at, uint32_t& point) {
  // Bytes are read as unsigned: where char is signed, 0xC3 would be negative and pass the `lead <
  // 0x80` test as ASCII.
  const auto byte = [&text](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  std::size_t length = 0;
  // The smallest code point that needs this many bytes. C0 80 decodes to 0, below the 0x80 of its
  // length, and is refused as overlong.
  uint32_t least = 0;
  if (lead < 0x80) {
    point = lead;
    ++at;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2, least = 0x80, point = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, least = 0x800, point = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, least = 0x10000, point = lead & 0x07u;
  } else {
    // A continuation byte (0x80 to 0xBF) or 0xF8 and above cannot begin a character.
    return false;
  }
  // Must come before the loop, which reads up to `at + length - 1`: a sequence cut off by the end
  // of the text is refused here.
  if (at + length > text.size()) return false;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    point = (point << 6) | (byte(at + i) & 0x3Fu);
  }
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
  // `at` moves past a longer sequence only once it has passed every test; after a failure `point`
  // may hold a partial value.
  at += length;
  return true;
}

// Takes decoded code points, not bytes: C2 85 is U+0085 and counts as a control, while a byte 0x85
// inside another character does not.
bool IsControl(uint32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}

// Counts the characters of `text`; false when it is not UTF-8 or holds a control character
// other than those `allowed` names.
bool CountPrintable(const std::string& text, const char* allowed, std::size_t& characters,
                    std::string& problem) {
  characters = 0;
  // NextCodePoint moves `at` by one to four bytes while the loop adds one character. Empty text
  // passes with a count of 0, so a caller that needs text must check for that itself.
  for (std::size_t at = 0; at < text.size(); ++characters) {
    uint32_t point = 0;
    if (!NextCodePoint(text, at, point)) {
      problem = "is not valid UTF-8";
      return false;
    }
    if (!IsControl(point)) continue;
    bool permitted = false;
    // An empty `allowed` permits no control character, and NUL can never be permitted, since it
    // ends the list.
    for (const char* c = allowed; *c != '\0'; ++c)
      permitted = permitted || point == static_cast<uint8_t>(*c);
    if (!permitted) {
      problem = "holds a control character";
      return false;
    }
  }
  return true;
}

struct KeyEntry {
  ReferenceKey key;
  const char* name;
};

constexpr KeyEntry KEY_NAMES[] = {{REFERENCE_SHIPMENT, "shipment"},
                                  {REFERENCE_PRODUCT, "product"},
                                  {REFERENCE_BATCH, "batch"},
                                  {REFERENCE_NOTE, "note"}};

}  // namespace

bool CheckAccountName(const std::string& name, std::string& why) {
  bool fits = !name.empty() && name.size() <= ACCOUNT_NAME_MAX;
  for (const char c : name) {
    // Once false, `fits` stays false. The ranges are spelled out, so the locale has no say in what
    // counts as a letter.
    fits = fits &&
           ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-');
  }
  if (!fits) why = "an account name is 1 to 32 characters of a-z, 0-9, '.', '_' and '-'";
  return fits;
}

bool CheckFullName(const std::string& fullName, std::string& why) {
  std::size_t characters = 0;
  std::string problem;
  if (!CountPrintable(fullName, "", characters, problem)) {
    why = "the full name " + problem;
    return false;
  }
  // The limit counts characters, not bytes: 128 four-byte characters fit, though they take 512
  // bytes.
  if (characters == 0 || characters > FULL_NAME_MAX) {
    why = "a full name is 1 to 128 characters, this one has " + std::to_string(characters);
    return false;
  }
  return true;
}

bool CheckComment(const std::string& text, const char* what, std::string& why) {
  // The size is checked first, so no more than COMMENT_MAX bytes are ever decoded.
  if (text.size() > COMMENT_MAX) {
    why = std::string("a ") + what + " is at most 4096 bytes, this one has " +
          std::to_string(text.size());
    return false;
  }
  std::size_t characters = 0;
  std::string problem;
  if (!CountPrintable(text, "\n\t", characters, problem)) {
    why = std::string("the ") + what + " " + problem;
    return false;
  }
  return true;
}

bool ParseReferenceKey(const std::string& text, ReferenceKey& key) {
  for (const KeyEntry& entry : KEY_NAMES) {
    // The match is exact: "Batch" or "batch " is no key.
    if (text == entry.name) {
      key = entry.key;
      return true;
    }
  }
  return false;
}

const char* ReferenceKeyName(ReferenceKey key) {
  for (const KeyEntry& entry : KEY_NAMES) {
    if (entry.key == key) return entry.name;
  }
  return "unknown";
}

bool CheckReferenceValue(const std::string& value, std::string& why) {
  if (value.empty() || value.size() > REFERENCE_VALUE_MAX) {
    why = "a reference value is 1 to 256 bytes, this one has " + std::to_string(value.size());
    return false;
  }
  std::size_t characters = 0;
  std::string problem;
  if (!CountPrintable(value, "", characters, problem)) {
    why = "the reference value " + problem;
    return false;
  }
  return true;
}

bool ParseReference(const std::string& text, ReferenceKey& key, std::string& value,
                    std::string& why) {
  // The first '=' splits the text, so "note=a=b" gives the key note and the value "a=b".
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || !ParseReferenceKey(text.substr(0, equals), key)) {
    why = "a reference is KEY=VALUE with KEY shipment, product, batch or note";
    return false;
  }
  value = text.substr(equals + 1);
  // "batch=" gets this far and is refused as an empty value. `key` and `value` are already written
  // by then, so they count only when the result is true.
  return CheckReferenceValue(value, why);
}
