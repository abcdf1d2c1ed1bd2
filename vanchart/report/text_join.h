// Joins pieces of text into one string. Used where a chain of + would start with a literal:
// GCC 12 at -O3 takes such chains for overlapping copies (-Wrestrict), a false alarm that
// strict warnings would turn into a failed build.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

inline std::string Joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts)
    size += part.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view part : parts)
    text.append(part);
  return text;
}
