// Writes vanchart's outputs all or nothing: each file is written to a temporary file beside
// it and renamed over it only once every file has been written; one may go to standard output.
#pragma once

#include <string>
#include <vector>

struct OutputFile {
  std::string path;  // "-" for standard output
  std::string content;
};

// True when every output was written; false with a one-line reason in `error`.
bool WriteOutputs(const std::vector<OutputFile>& outputs, std::string& error);
