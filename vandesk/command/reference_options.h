// A mission's references as the command line gives them: `--reference KEY=VALUE`, as often as
// there are keys (shipment, product, batch, note), each key once.
#pragma once

#include <string>
#include <vector>

#include "vandesk/command/command_line.h"
#include "vandesk/people/people_limits.h"

struct MissionReference {
  ReferenceKey key = REFERENCE_SHIPMENT;
  std::string value;
};

// Every `--reference` given as option `index` of the table, in the order given, each checked
// against the limits; false with one line in `why` for a bad one or a key given twice.
bool ReadReferenceOptions(const ParsedCommand& parsed, int index,
                          std::vector<MissionReference>& references, std::string& why);
