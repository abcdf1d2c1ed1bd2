// The three pages and the error page, rendered from the compiled-in templates. Every value from
// the archive goes through the template library's escaping; nothing here builds markup.
#pragma once

#include <string>
#include <vector>

#include "vandesk/web/web_source.h"

// Each returns true with the page in `html`; false with the template library's complaint in
// `error` (a fault of ours: the templates are compiled in). The tables and the logger chart give
// every temperature in `unit` ('C' or 'F'), named once in each column's heading.
bool RenderMissionsPage(const std::string& archive, const MissionFilter& filter,
                        const std::vector<MissionRow>& rows, bool more, char unit,
                        std::string& html, std::string& error);
bool RenderMissionPage(const std::string& archive, const MissionDetail& detail, std::string& html,
                       std::string& error);
bool RenderLoggerPage(const std::string& archive, const std::string& serial,
                      const std::vector<MissionRow>& rows, char unit, std::string& html,
                      std::string& error);
bool RenderErrorPage(const std::string& archive, const std::string& title,
                     const std::string& message, std::string& html, std::string& error);
