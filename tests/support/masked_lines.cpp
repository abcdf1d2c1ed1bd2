// Line values masked after a label.
#include "tests/support/masked_lines.h"

namespace testsupport {

std::string MaskLines(const std::string& text, const std::string& label) {
  std::string masked = text;
  for (std::size_t at = masked.find(label); at != std::string::npos;
       at = masked.find(label, at + 1)) {
    const std::size_t from = at + label.size();
    // A last line without a line break is masked to the end of the text.
    const std::size_t end = masked.find('\n', from);
    // The line break itself stays, so "Current PC Time: 12:00\nX" becomes "Current PC Time:
    // <masked>\nX".
    masked.replace(from, (end == std::string::npos ? masked.size() : end) - from, "<masked>");
  }
  return masked;
}

std::string MaskPcTime(const std::string& text) {
  return MaskLines(text, "Current PC Time: ");
}

}  // namespace testsupport
