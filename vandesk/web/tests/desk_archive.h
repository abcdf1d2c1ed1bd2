// Real archives for the web view's tests and its benchmark: reports made line for line as
// vanfetch writes them, their PDF and JSON made by vanchart's libraries, archived through the
// archive's own ArchiveDownload with records filled from each report's statistics.
#pragma once

#include <string>
#include <vector>

struct DeskMission {
  std::string serial;
  std::string day;  // the mission's first day, "MM/DD/YYYY"; samples every 10 minutes from 09:30
  int samples = 433;
  double mean = 5;  // a daily wave in Celsius
  double amplitude = 1.5;
  double low = 2;
  double high = 8;
  std::string name;  // the archive name; empty: SERIAL/SERIAL_YYYYMMDD
};

inline constexpr const char* DESK_CLEAN_SERIAL = "27000000A1B2C321";
inline constexpr const char* DESK_DRIFTING_SERIAL = "27000000D4E5F621";
inline constexpr const char* DESK_HOSTILE_NAME = "27000000A1B2C321/<script>alert(1)</script>";

// Six missions: the clean logger's two (the second under DESK_HOSTILE_NAME) and the drifting
// logger's four, each warmer than the one before, the last two with excursions.
std::vector<DeskMission> DeskMissions();

// Archives `missions`, in order, in the archive in `folder` (made when there is none); false with
// the reason.
bool MakeDeskArchive(const std::string& folder, const std::vector<DeskMission>& missions,
                     std::string& error);
