// The three pages and the error page, rendered from the compiled-in templates. Every value from
// the archive goes through the template library's escaping; nothing here builds markup.
#pragma once

#include <string>
#include <vector>

#include "vandesk/web/page_session.h"
#include "vandesk/web/page_template.h"
#include "vandesk/web/web_source.h"

// Each returns true with the page in `html`; false with the template library's complaint in
// `error` (a fault of ours: the templates are compiled in). The tables and the logger chart give
// every temperature in `unit` ('C' or 'F'), named once in each column's heading.
bool RenderMissionsPage(const std::string& archive, const MissionFilter& filter,
                        const std::vector<MissionRow>& rows, bool more, char unit,
                        std::string& html, std::string& error,
                        const PageSession& session = PageSession{});
bool RenderMissionPage(const std::string& archive, const MissionDetail& detail, std::string& html,
                       std::string& error, const PageSession& session = PageSession{});
bool RenderLoggerPage(const std::string& archive, const std::string& serial,
                      const std::vector<MissionRow>& rows, char unit, std::string& html,
                      std::string& error, const PageSession& session = PageSession{});
bool RenderErrorPage(const std::string& archive, const std::string& title,
                     const std::string& message, std::string& html, std::string& error,
                     const PageSession& session = PageSession{});

// The frame every page shares (archive, title, who it is for), for the review desk's pages.
PageData PageFrame(const std::string& archive, const std::string& title,
                   const PageSession& session);
// The fields a missions table row shows, its temperatures in `unit`.
PageData RowData(const MissionRow& row, char unit);
// The mission page's data without its review; RenderMissionPage renders it as it is.
PageData MissionPageData(const std::string& archive, const MissionDetail& detail,
                         const PageSession& session);
