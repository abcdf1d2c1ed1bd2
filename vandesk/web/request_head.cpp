// A head ends at its first empty line; until then only its length is looked at.
#include "vandesk/web/request_head.h"

HeadState HeadOf(const std::string& bytes, std::size_t limit) {
  const std::size_t end = bytes.find("\r\n\r\n");
  if (end != std::string::npos && end + 4 <= limit) return HEAD_WHOLE;
  const std::size_t line = bytes.find('\n');
  if ((line == std::string::npos && bytes.size() > limit) ||
      (line != std::string::npos && line + 1 > limit)) {
    return HEAD_LINE_TOO_LONG;
  }
  if (end != std::string::npos || bytes.size() > limit) return HEAD_TOO_LARGE;
  return HEAD_PARTIAL;
}
