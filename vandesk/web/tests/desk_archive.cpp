// One download after the other into a fresh archive, each a day after its mission's last sample.
#include "vandesk/web/tests/desk_archive.h"

#include <cstdio>
#include <cstring>
#include <regex>

#include "vanchart/outputs/mission_json.h"
#include "vanchart/outputs/pdf_report.h"
#include "vanchart/report/report_reader.h"
#include "vanchart/report/tests/chart_samples.h"
#include "vandesk/archive/archive.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/command/download_facts.h"

namespace {

// The report text's own serial, replaced by the mission's.
constexpr const char* PLAN_SERIAL = "5E0000000A1B2C21";

// The sample reports begin on 2001-03-14; every date of the text is moved to the mission's.
std::string MovedToDay(const std::string& text, const std::string& day) {
  const LocalMinute sampleStart{2001, 3, 14, 0, 0};
  // Cuts up "MM/DD/YYYY": "06/24/2024" gives the year from place 6, the month from 0 and the day
  // from 3.
  const LocalMinute missionStart{std::stoi(day.substr(6, 4)), std::stoi(day.substr(0, 2)),
                                 std::stoi(day.substr(3, 2)), 0, 0};
  // Both ends are at midnight, so the shift is in whole days and the times of day in the text stay
  // true. For "03/04/2024" it is 8391 days, and 03/17/2001 becomes 03/07/2024.
  const std::int64_t shift = MinutesSince1970(missionStart) - MinutesSince1970(sampleStart);
  const std::regex date(R"((\d\d)/(\d\d)/(\d{4}))");
  std::string moved;
  auto last = text.cbegin();
  for (std::sregex_iterator at(text.cbegin(), text.cend(), date), end; at != end; ++at) {
    const std::smatch& found = *at;
    // The text has the month first, LocalMinute the year, hence the groups in the order 3, 1, 2.
    const LocalMinute when{std::stoi(found[3]), std::stoi(found[1]), std::stoi(found[2]), 0, 0};
    const LocalMinute shifted = MinuteFromCount(MinutesSince1970(when) + shift);
    char text10[16];
    std::snprintf(text10, sizeof text10, "%02d/%02d/%04d", shifted.month, shifted.day,
                  shifted.year);
    // Copies what lies between the last date and this one unchanged; `last` then moves past the
    // date just replaced.
    moved.append(last, found[0].first);
    moved += text10;
    last = found[0].second;
  }
  // The rest after the last date; a text without dates is copied whole by this line.
  moved.append(last, text.cend());
  return moved;
}

std::string ReportText(const DeskMission& mission) {
  ReportPlan plan;
  plan.samples = DailyWave(mission.samples, mission.mean, mission.amplitude, 10);
  plan.lowThreshold = mission.low;
  plan.highThreshold = mission.high;
  // Works on the plan as filled so far, so the samples and both limits must be set before it.
  RecordAlarmsAndHistogram(plan);
  std::string text = MovedToDay(MakeReportText(plan), mission.day);
  const std::size_t at = text.find(PLAN_SERIAL);
  if (at != std::string::npos) text.replace(at, std::strlen(PLAN_SERIAL), mission.serial);
  return text;
}

// The PC's zone of every download: the pages' texts are the same on every machine.
constexpr std::int32_t ZONE_OFFSET = 3600;

// The record of the download, filled by the desk's own DownloadRecord, a day after the last
// sample. The desk takes the zone from the machine it runs on; here it is pinned.
MissionRecord RecordOf(const ChartReport& report, const MissionStatistics& stats) {
  const std::int64_t downloadMinute = MinutesSince1970(stats.lastTime) + 24 * 60;
  // The minute count is local time, so the offset is taken off to get UTC: a last sample at 09:30
  // gives a download at 08:30 UTC, shown as 09:30 +01:00.
  MissionRecord record =
      DownloadRecord(report, stats, static_cast<std::time_t>(downloadMinute * 60 - ZONE_OFFSET));
  record.zoneOffset = ZONE_OFFSET;
  return record;
}

// The logger's serial is both the folder and the start of the file name, so its missions lie
// together.
std::string DefaultName(const DeskMission& mission) {
  // "MM/DD/YYYY" as YYYYMMDD
  return mission.serial + "/" + mission.serial + "_" + mission.day.substr(6, 4) +
         mission.day.substr(0, 2) + mission.day.substr(3, 2);
}

// Makes the report text, reads it back as the desk would, and derives the statistics, PDF and JSON
// from that reading, so the three files agree. Any step that fails returns false with its reason
// in `error`, before anything is archived.
bool ArchiveOne(Archive& archive, const DeskMission& mission, std::string& error) {
  const std::string text = ReportText(mission);
  ChartReport report;
  ReadFailure failure;
  if (!ReadReport(text, report, failure)) {
    error = "sample report does not read: " + failure.reason;
    return false;
  }
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  const std::string name = mission.name.empty() ? DefaultName(mission) : mission.name;
  ReportSource source{name + ".txt", ""};
  char digest[DIGEST_TEXT_SIZE] = {};
  // The digest is of the very bytes archived below. It must be set before the PDF and the JSON are
  // made, as both are given `source`.
  Sha256Text(text, digest);
  source.sha256 = digest;
  DocumentFacts document;
  if (!WorkOutDocumentFacts(document, error)) return false;
  std::string pdf;
  if (!RenderPdfReport(report, stats, {source, document, true}, pdf, error)) return false;
  const std::string json = FormatMissionJson(report, stats, source, document);
  // These entries only point into text, pdf and json, which must stay unchanged until
  // ArchiveDownload returns; the count passed with them must match this list.
  const DownloadFile files[] = {{FILE_REPORT, text.data(), text.size()},
                                {FILE_PDF, pdf.data(), pdf.size()},
                                {FILE_JSON, json.data(), json.size()}};
  MissionRecord record = RecordOf(report, stats);
  ArchiveMessage message{};
  if (ArchiveDownload(archive, name.c_str(), files, 3, record, message) != ARCHIVE_OK) {
    error = message.text;
    return false;
  }
  return true;
}

}  // namespace

// The order gives the ids, so missions[0] becomes mission 1. The means and swings decide the
// excursions against the limits 2 and 8: mission 4 peaks at 5.3 + 2.0 = 7.3 and stays inside,
// while missions 5 and 6 reach 8.6 and 9.5. Changing a row changes what the tests expect.
std::vector<DeskMission> DeskMissions() {
  std::vector<DeskMission> missions(6);
  missions[0] = {DESK_CLEAN_SERIAL, "03/04/2024", 433, 5.0, 1.5, 2, 8, ""};
  missions[1] = {DESK_DRIFTING_SERIAL, "03/11/2024", 433, 4.5, 2.0, 2, 8, ""};
  missions[2] = {DESK_CLEAN_SERIAL, "04/02/2024", 433, 5.2, 1.5, 2, 8, DESK_HOSTILE_NAME};
  missions[3] = {DESK_DRIFTING_SERIAL, "04/15/2024", 433, 5.3, 2.0, 2, 8, ""};
  missions[4] = {DESK_DRIFTING_SERIAL, "05/20/2024", 433, 6.4, 2.2, 2, 8, ""};
  missions[5] = {DESK_DRIFTING_SERIAL, "06/24/2024", 433, 7.1, 2.4, 2, 8, ""};
  return missions;
}

bool MakeDeskArchive(const std::string& folder, const std::vector<DeskMission>& missions,
                     std::string& error) {
  Archive archive;
  ArchiveOptions options;
  options.create = 1;
  ArchiveMessage message{};
  if (OpenArchive(folder.c_str(), options, archive, message) != ARCHIVE_OK) {
    error = message.text;
    return false;
  }
  bool made = true;
  for (const DeskMission& mission : missions) {
    made = ArchiveOne(archive, mission, error);
    // Stops at the first failure, so `error` keeps its reason; missions archived before it stay in
    // the folder.
    if (!made) break;
  }
  // Reached after success and failure alike, so the archive is closed before a caller opens the
  // folder.
  CloseArchive(archive);
  return made;
}
