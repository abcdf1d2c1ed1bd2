// The archive's name check and numbered names.
#include "vandesk/naming/archive_name.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "vandesk/naming/shown_text.h"

namespace {

// CheckArchiveName walks a name one slash-separated part at a time and stops at the first fault,
// which Refuse words into the message along with the shown form of the name. NumberedName builds
// the variants of a base name and reports a lack of room instead of cutting the name short. It
// does not check the name itself.
NameResult Refuse(NameMessage& message, const char* why, const char* name) {
  std::snprintf(message.text, sizeof message.text, "not a name inside the archive (%s): %s", why,
                ShownText(name, 160).c_str());
  return NAME_BAD_PATTERN;
}

}  // namespace

NameResult CheckArchiveName(const char* name, NameMessage& message) {
  const std::size_t length = std::strlen(name);
  if (length == 0) return Refuse(message, "empty", name);
  // The 16 spare bytes cover a NumberedName suffix, at most 11 characters as in "-2147483647", on
  // a name already at the limit.
  if (length > static_cast<std::size_t>(NAME_TEXT_MAX) + 16)
    return Refuse(message, "too long", name);
  if (name[0] == '/') return Refuse(message, "absolute", name);
  std::string_view rest(name, length);
  for (;;) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    // Catches "a//b" and also a trailing slash, which leaves an empty last part.
    if (part.empty()) return Refuse(message, "empty part", name);
    if (part[0] == '.') return Refuse(message, "a part begins with '.'", name);
    if (part.size() > static_cast<std::size_t>(NAME_PART_MAX) + 16) {
      return Refuse(message, "a part is too long", name);
    }
    for (const char c : part) {
      // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and be
      // refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        return Refuse(message, "control character", name);
      }
    }
    if (slash == std::string_view::npos) return NAME_OK;
    rest.remove_prefix(slash + 1);
  }
}

bool NumberedName(const char* base, int32_t number, char* out, std::size_t size) {
  char suffix[16] = "";
  if (number > 1) std::snprintf(suffix, sizeof suffix, "-%ld", static_cast<long>(number));
  const std::size_t baseLength = std::strlen(base);
  const std::size_t suffixLength = std::strlen(suffix);
  // Equality fails too, since the NUL needs a byte: "a" with "-2" needs a size of 4. `out` is
  // untouched on failure.
  if (baseLength + suffixLength >= size) return false;
  std::memcpy(out, base, baseLength);
  std::memcpy(out + baseLength, suffix, suffixLength + 1);
  return true;
}
