// The template library behind one function: partials resolved by name, errors as text.
#include "vandesk/web/page_template.h"

#include <exception>

#include "vandesk/web/web_assets.h"

namespace {

// Renders a template text with the caller's data, turning parse errors and exceptions into a
// message. RenderTemplate parses the page, adds the shared partials to the data through Partial,
// then renders.
PageData Partial(std::string_view text) {
  // The lambda owns its copy, so the partial does not depend on the lifetime of the viewed text.
  const std::string copy(text);
  return PageData{kainjow::mustache::partial{[copy]() { return copy; }}};
}

}  // namespace

PageData PageObject() {
  return PageData{PageData::type::object};
}

PageData PageList() {
  return PageData{PageData::type::list};
}

bool RenderTemplate(std::string_view text, PageData& data, std::string& out, std::string& error) {
  try {
    kainjow::mustache::mustache page{std::string(text)};
    if (!page.is_valid()) {
      error = "template: " + page.error_message();
      return false;
    }
    // Set before rendering, because the page looks its partials up by name at that point.
    data.set("page_head", Partial(WEB_ASSET_PAGE_HEAD));
    data.set("page_foot", Partial(WEB_ASSET_PAGE_FOOT));
    data.set("logger_chart", Partial(WEB_ASSET_LOGGER_CHART));
    data.set("audit_rows", Partial(WEB_ASSET_AUDIT_ROWS));
    data.set("mission_review", Partial(WEB_ASSET_MISSION_REVIEW));
    data.set("mission_record", Partial(WEB_ASSET_MISSION_RECORD));
    out = page.render(data);
    // Checked again because partials are parsed during rendering. `out` has already been
    // overwritten here, so it counts only on true.
    if (!page.is_valid()) {
      error = "template: " + page.error_message();
      return false;
    }
    return true;
  } catch (const std::exception& failure) {
    error = std::string("template: ") + failure.what();
    return false;
  }
}
