// Masking the values that change from run to run (clock readings), so that two outputs compare.
#pragma once

#include <string>

namespace testsupport {

// The text with what follows `label` on each line that holds it replaced by "<masked>".
std::string MaskLines(const std::string& text, const std::string& label);

// The text with the "Current PC Time" line's value masked.
std::string MaskPcTime(const std::string& text);

}  // namespace testsupport
