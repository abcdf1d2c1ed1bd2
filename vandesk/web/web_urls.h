// The web view's URLs, one place for each: the pages link to each other only through these, so
// the addresses a user sends a colleague stay the ones the server answers.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "vandesk/web/web_source.h"

// A query's parameters by name, as the server decoded them (the last of repeated names).
using QueryParameters = std::map<std::string, std::string>;

// The missions page's filter from its query: serial (16 hexadecimal digits, either case),
// since and until (YYYY-MM-DD), excursions=1, before=ID. False with a one-line reason.
bool ParseMissionFilter(const QueryParameters& query, MissionFilter& filter, std::string& error);

// A mission id or a serial as a path holds it; false when it is none.
bool ParseMissionId(const std::string& text, std::int64_t& id);
bool ParseSerial(const std::string& text, std::string& serial);  // upper case on return

// /missions with the filter's query (only what is set), /missions/ID, its files, /loggers/S.
std::string MissionsUrl(const MissionFilter& filter);
std::string MissionUrl(std::int64_t id);
std::string ChartUrl(std::int64_t id);
std::string FileUrl(std::int64_t id, ServedFile kind);
std::string LoggerUrl(const std::string& serial);

// `text` with every byte but unreserved ones percent-encoded.
std::string PercentEncoded(const std::string& text);
