// Reading the references of a command line.
#include "vandesk/command/reference_options.h"

// Collects the references in one pass, comparing each key with those already accepted; the first
// bad or repeated one ends the pass, and `references` then still holds the earlier ones.
bool ReadReferenceOptions(const ParsedCommand& parsed, int index,
                          std::vector<MissionReference>& references, std::string& why) {
  references.clear();
  for (const ParsedOption& option : parsed.options) {
    if (option.index != index) continue;
    MissionReference reference;
    if (!ParseReference(option.value, reference.key, reference.value, why)) {
      why = "--reference: " + why;
      return false;
    }
    for (const MissionReference& earlier : references) {
      // Two batch references are refused even when their values agree.
      if (earlier.key == reference.key) {
        why = std::string("--reference: ") + ReferenceKeyName(reference.key) + " given twice";
        return false;
      }
    }
    references.push_back(reference);
  }
  return true;
}
