// Reading a file of the archive by the name its record holds: the name checked to stay inside
// the archive, opened beneath the archive's folder without following any symbolic link, and
// only a regular file of a bounded size read.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t ARCHIVED_FILE_MAX = 16 * 1024 * 1024;

// True with the file's bytes; false with why not, as a short phrase ("is missing").
bool ReadArchivedFile(int folderFd, const std::string& name, std::string& bytes, std::string& why);

// True when the name is a regular file beneath the folder, without reading it.
bool ArchivedFileIsThere(int folderFd, const std::string& name);
