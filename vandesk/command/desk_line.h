// The one line the desk prints for a logger it archived: serial, samples, minimum, maximum,
// mean kinetic temperature and excursions (the logger's alarm periods), then the facts the desk
// adds (its verdict, the re-arm, what else a user must see at once), and the report's file last.
#pragma once

#include <string>
#include <vector>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vandesk/profile/mission_profile.h"

// The figures the line and its JSON give, taken from the report read and its statistics.
struct DeskFigures {
  std::string serial;
  long samples = 0;
  bool known = false;  // there are samples, so the temperatures below mean something
  double minimum = 0;
  double maximum = 0;
  double meanKinetic = 0;
  bool fahrenheit = false;
  int excursions = 0;  // the logger's alarm periods, both sides
};

DeskFigures DeskLineFigures(const ChartReport& report, const MissionStatistics& stats);

// "5E0000000A1B2C21  433 samples  min 10.5 C  max 29.0 C  MKT 19.8 C  14 excursions  FACT...
// FILE": each fact one field of its own, in the order given; without samples the three
// temperatures are "na". Every field is ASCII.
std::string FormatDeskLine(const DeskFigures& figures, const std::vector<std::string>& facts,
                           const std::string& file);

// The fact of a re-arm: "re-armed 10 min 2.0-8.0 C roll-over no" (the sample rate, the
// thresholds in the profile's unit, roll-over), "delay 30 min" after the rate when it starts late.
std::string RearmFact(const MissionProfile& profile);

// The facts of a download that need attention at once: "clock 2 h 0 min ahead of the PC" when
// the logger's clock stood more than a minute off the PC's.
std::vector<std::string> AttentionFacts(const MissionStatistics& stats);
