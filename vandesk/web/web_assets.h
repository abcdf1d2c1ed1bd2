// The page templates (mustache) and the stylesheet, compiled in from vandesk/web/templates so
// the server reads no file of its own at run time.
#pragma once

#include <string_view>

extern const std::string_view WEB_ASSET_PAGE_HEAD;
extern const std::string_view WEB_ASSET_PAGE_FOOT;
extern const std::string_view WEB_ASSET_MISSIONS;
extern const std::string_view WEB_ASSET_MISSION;
extern const std::string_view WEB_ASSET_LOGGER;
extern const std::string_view WEB_ASSET_LOGGER_CHART;
extern const std::string_view WEB_ASSET_ERROR;
extern const std::string_view WEB_ASSET_SIGN_IN;
extern const std::string_view WEB_ASSET_REVIEW;
extern const std::string_view WEB_ASSET_AUDIT;
extern const std::string_view WEB_ASSET_AUDIT_ROWS;
extern const std::string_view WEB_ASSET_MISSION_REVIEW;
extern const std::string_view WEB_ASSET_MISSION_RECORD;
extern const std::string_view WEB_ASSET_STYLE;
