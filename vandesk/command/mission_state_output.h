// A mission's review written out: its verdict, references, review state and every signature
// (printed name, date and time with zone, meaning, comment, whether it covers the current
// state), as lines for show, as JSON for show --json, and the moment of a row in words.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "vandesk/archive/mission_review.h"

// "2027-01-05 06:01:02 UTC+01:00": a moment of the archive's clock in the zone it was made in.
std::string ZonedTime(int64_t at, int32_t zoneOffset);

// "name: value" lines after the record's own, aligned as they are.
std::string MissionStateInFull(const MissionState& state);

// The verdict, references, state and signatures as members of one object.
nlohmann::ordered_json MissionStateJson(const MissionState& state);
