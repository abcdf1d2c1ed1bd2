// Reads the text fixtures kept beside the tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string FixtureText(const std::string& name) {
  std::ifstream file(std::string(VANCHART_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
