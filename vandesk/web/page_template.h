// Rendering one compiled-in template with its data, the shared partials (page head and foot,
// the logger chart) at hand and the template library's exceptions caught here.
#pragma once

#include <kainjow/mustache.hpp>
#include <string>
#include <string_view>

using PageData = kainjow::mustache::data;

// An empty object and an empty list, to be filled with set() and push_back().
PageData PageObject();
PageData PageList();

// True with the rendered text in `out`; false with the reason in `error`. The partials are
// added to `data`.
bool RenderTemplate(std::string_view text, PageData& data, std::string& out, std::string& error);
