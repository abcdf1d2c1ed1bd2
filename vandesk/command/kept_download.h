// What the desk tells of a download it kept: its figures, its verdict, its references, its
// record and file, and the re-arm that followed; as the desk's line, or as one JSON object for
// scripts (`watch --json`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/command/desk_line.h"
#include "vandesk/command/reference_options.h"
#include "vandesk/profile/mission_profile.h"
#include "vandesk/verdict/mission_verdict.h"

struct KeptDownload {
  DeskFigures figures;
  MissionVerdict verdict;
  std::vector<MissionReference> references;
  int64_t recordId = 0;
  bool imported = false;
  std::string file;                  // the report's file as the user named the archive
  std::vector<std::string> noticed;  // what else a user must see at once (clock off, same mission)
};

// The facts between the excursions and the file, one entry each: the verdict, then the re-arm
// when `rearmed` names the profile the logger was started with, then what was noticed.
std::vector<std::string> KeptFacts(const KeptDownload& kept, const MissionProfile* rearmed);

// The desk's line for it.
std::string KeptLine(const KeptDownload& kept, const MissionProfile* rearmed);

// The same as one JSON object on one line: serial, samples, unit, minimum, maximum, MKT (null
// without samples), excursions, the verdict (kind, text, periods and minutes each side), the
// references, the record's id, whether imported, the file, the re-arm (null when none) and the
// line's facts as they are printed.
std::string KeptJson(const KeptDownload& kept, const MissionProfile* rearmed);
