// Checking and expanding a file-name pattern.
#include "vandesk/naming/file_name_pattern.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "vandesk/naming/archive_name.h"
#include "vandesk/naming/shown_text.h"

namespace {

enum NamePlaceholder : int16_t {
  NAME_SERIAL,
  NAME_START,
  NAME_DOWNLOADED,
  NAME_FIRST,
  NAME_LAST,
  NAME_SAMPLES,
};

struct PlaceholderName {
  const char* word;
  NamePlaceholder placeholder;
};

constexpr PlaceholderName PLACEHOLDERS[] = {
    {"serial", NAME_SERIAL}, {"start", NAME_START}, {"downloaded", NAME_DOWNLOADED},
    {"first", NAME_FIRST},   {"last", NAME_LAST},   {"samples", NAME_SAMPLES},
};

bool FindPlaceholder(std::string_view word, NamePlaceholder& placeholder) {
  for (const PlaceholderName& known : PLACEHOLDERS) {
    if (word == known.word) {
      placeholder = known.placeholder;
      return true;
    }
  }
  return false;
}

NameResult Refuse(NameMessage& message, NameResult result, const char* text,
                  std::string_view detail) {
  std::snprintf(message.text, sizeof message.text, "%s%s", text, ShownText(detail, 160).c_str());
  return result;
}

// The length of the UTF-8 sequence at the front of `text`, 0 when it is not one: no stray
// continuation byte, no sequence cut short, no overlong form, no surrogate, nothing beyond
// U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the second byte's range, narrower after some lead bytes
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// Where `text` stops being UTF-8, or npos when it is UTF-8 throughout.
std::size_t FirstNonUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceLength(text.substr(at));
    if (length == 0) return at;
    at += length;
  }
  return std::string_view::npos;
}

// The parts of the pattern's own text between slashes: none may leave the archive.
NameResult CheckParts(const char* pattern, NameMessage& message) {
  if (pattern[0] == '/')
    return Refuse(message, NAME_BAD_PATTERN, "name pattern is absolute: ", pattern);
  std::string_view rest(pattern);
  for (;;) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty())
      return Refuse(message, NAME_BAD_PATTERN, "name pattern has an empty part: ", pattern);
    if (part == "." || part == "..") {
      return Refuse(message, NAME_BAD_PATTERN,
                    "name pattern leaves its folder with . or ..: ", pattern);
    }
    if (slash == std::string_view::npos) return NAME_OK;
    rest.remove_prefix(slash + 1);
  }
}

// The bytes a value or literal may keep in a file name.
bool SafeInName(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '+';
}

// Appends to a bounded name; `keepSlash` for the pattern's own separators.
struct NameWriter {
  char* out;
  std::size_t size;
  std::size_t length = 0;
  std::size_t partLength = 0;
  bool overflow = false;

  void Put(char c) {
    // A part that nothing was written into (a value that gave nothing) still names a folder.
    if (c == '/' && partLength == 0) Put('_');
    if (length + 1 >= size || length >= static_cast<std::size_t>(NAME_TEXT_MAX)) {
      overflow = true;
      return;
    }
    if (c == '/') {
      partLength = 0;
    } else {
      if (partLength == 0 && c == '.') c = '_';
      if (++partLength > static_cast<std::size_t>(NAME_PART_MAX)) overflow = true;
    }
    out[length++] = c;
  }

  // Unsafe bytes become '_', one for each character of a multi-byte UTF-8 sequence.
  void PutText(std::string_view text, bool keepSlash) {
    for (const char raw : text) {
      const auto c = static_cast<unsigned char>(raw);
      if (c >= 0x80 && c < 0xC0) continue;
      Put((SafeInName(c) || (keepSlash && c == '/')) ? raw : '_');
    }
  }

  void Finish() {
    if (partLength == 0) Put('_');
  }
};

void FormatTime(const NameTime& time, char* text, std::size_t size) {
  if (!time.known) {
    std::snprintf(text, size, "na");
    return;
  }
  std::snprintf(text, size, "%04d%02d%02dT%02d%02d%02d", time.year, time.month, time.day, time.hour,
                time.minute, time.second);
}

void FormatValue(NamePlaceholder placeholder, const NameFields& fields, char* text,
                 std::size_t size) {
  switch (placeholder) {
    case NAME_SERIAL:
      std::snprintf(text, size, "%.16s", fields.serial);
      return;
    case NAME_START:
      return FormatTime(fields.start, text, size);
    case NAME_DOWNLOADED:
      return FormatTime(fields.downloaded, text, size);
    case NAME_FIRST:
      return FormatTime(fields.first, text, size);
    case NAME_LAST:
      return FormatTime(fields.last, text, size);
    case NAME_SAMPLES:
      std::snprintf(text, size, "%ld", static_cast<long>(fields.samples));
      return;
  }
}

// Walks the pattern: literal runs and placeholders, each handed to `take`; the first fault
// ends the walk with its result.
template <typename Take>
NameResult WalkPattern(const char* pattern, NameMessage& message, Take take) {
  std::string_view rest(pattern);
  while (!rest.empty()) {
    const std::size_t brace = rest.find_first_of("{}");
    take(rest.substr(0, brace), nullptr);
    if (brace == std::string_view::npos) break;
    if (rest[brace] == '}')
      return Refuse(message, NAME_BAD_PATTERN, "name pattern has a '}' without '{': ", pattern);
    const std::size_t close = rest.find_first_of("{}", brace + 1);
    if (close == std::string_view::npos || rest[close] == '{') {
      return Refuse(message, NAME_BAD_PATTERN, "name pattern has a '{' without '}': ", pattern);
    }
    const std::string_view word = rest.substr(brace + 1, close - brace - 1);
    NamePlaceholder placeholder{};
    if (!FindPlaceholder(word, placeholder)) {
      std::snprintf(message.text, sizeof message.text,
                    "name pattern has an unknown placeholder {%s} (known: {serial} {start} "
                    "{downloaded} {first} {last} {samples})",
                    ShownText(word, 40).c_str());
      return NAME_BAD_PATTERN;
    }
    take(std::string_view(), &placeholder);
    rest.remove_prefix(close + 1);
  }
  return NAME_OK;
}

// The pattern's text alone: UTF-8, its parts, its braces and placeholders.
NameResult CheckPatternText(const char* pattern, NameMessage& message) {
  if (pattern[0] == '\0') return Refuse(message, NAME_BAD_PATTERN, "name pattern is empty", "");
  const std::size_t broken = FirstNonUtf8(pattern);
  if (broken != std::string_view::npos) {
    std::snprintf(message.text, sizeof message.text,
                  "name pattern is not valid UTF-8 (at byte %zu of %zu)", broken + 1,
                  std::strlen(pattern));
    return NAME_BAD_PATTERN;
  }
  const NameResult parts = CheckParts(pattern, message);
  if (parts != NAME_OK) return parts;
  return WalkPattern(pattern, message, [](std::string_view, const NamePlaceholder*) {});
}

// Expands a pattern whose text has been checked.
NameResult ExpandChecked(const char* pattern, const NameFields& fields, char* name,
                         std::size_t size, NameMessage& message) {
  NameWriter writer{name, size};
  WalkPattern(pattern, message, [&](std::string_view literal, const NamePlaceholder* placeholder) {
    if (placeholder == nullptr) return writer.PutText(literal, true);
    char value[64];
    FormatValue(*placeholder, fields, value, sizeof value);
    writer.PutText(value, false);
  });
  writer.Finish();
  if (writer.overflow) {
    name[0] = '\0';
    std::snprintf(message.text, sizeof message.text,
                  "name from the pattern is too long (at most %d bytes, %d between slashes): %s",
                  NAME_TEXT_MAX, NAME_PART_MAX, ShownText(pattern, 120).c_str());
    return NAME_TOO_LONG;
  }
  name[writer.length] = '\0';
  return NAME_OK;
}

// The values a download can give each placeholder at either end of its length: the start
// check expands the pattern with each of these.
NameFields SampleFields(bool longest) {
  NameFields fields{};
  const NameTime farOff{true, 9999, 12, 31, 23, 59, 59};
  std::snprintf(fields.serial, sizeof fields.serial, "%s",
                longest ? "FFFFFFFFFFFFFFFF" : "0000000000000000");
  fields.start = fields.downloaded = fields.first = fields.last = longest ? farOff : NameTime{};
  fields.samples = longest ? INT32_MAX : 0;
  return fields;
}

}  // namespace

NameResult CheckNamePattern(const char* pattern, NameMessage& message) {
  const NameResult text = CheckPatternText(pattern, message);
  if (text != NAME_OK) return text;
  for (const bool longest : {false, true}) {
    char name[NAME_TEXT_MAX + 1];
    const NameResult expanded =
        ExpandChecked(pattern, SampleFields(longest), name, sizeof name, message);
    if (expanded == NAME_TOO_LONG) {
      std::snprintf(message.text, sizeof message.text,
                    "name from the pattern is too long for the longest values (at most %d "
                    "bytes, %d between slashes): %s",
                    NAME_TEXT_MAX, NAME_PART_MAX, ShownText(pattern, 120).c_str());
    }
    if (expanded != NAME_OK) return expanded;
    if (CheckArchiveName(name, message) != NAME_OK) return NAME_BAD_PATTERN;
  }
  return NAME_OK;
}

NameResult ExpandNamePattern(const char* pattern, const NameFields& fields, char* name,
                             std::size_t size, NameMessage& message) {
  if (size == 0) return Refuse(message, NAME_TOO_LONG, "no room for a name", "");
  name[0] = '\0';
  const NameResult checked = CheckPatternText(pattern, message);
  if (checked != NAME_OK) return checked;
  return ExpandChecked(pattern, fields, name, size, message);
}
