// The sample missions, built from one function so each differs only where a test looks.
#include "vandesk/web/tests/sample_archive.h"

#include <cstdio>

#include "vandesk/archive/record_digest.h"

namespace {

std::string DigestOf(const std::string& bytes) {
  char digest[DIGEST_TEXT_SIZE] = {};
  Sha256Text(bytes, digest);
  return digest;
}

void AddFile(MemoryMission& mission, ServedFile kind, const std::string& name,
             const std::string& bytes) {
  mission.detail.files.push_back(
      {kind, name, DigestOf(bytes), static_cast<std::int64_t>(bytes.size())});
  mission.fileBytes[kind] = bytes;
}

std::string Day(std::int32_t index) {
  char text[32];
  std::snprintf(text, sizeof text, "2024-%02d-%02dT08:00", 1 + (index / 28) % 12, 1 + index % 28);
  return text;
}

}  // namespace

MemoryMission SampleMission(std::int64_t id, const std::string& serial, const std::string& start,
                            double minimum, double maximum, std::int32_t excursions) {
  MemoryMission mission;
  MissionRow& row = mission.detail.row;
  row.id = id;
  row.serial = serial;
  row.missionStart = start;
  row.downloadedAt = start.substr(0, 10) + " 17:30 +01:00";
  row.samples = 420;
  row.minimum = minimum;
  row.maximum = maximum;
  row.kineticMean = (minimum + maximum) / 2 + 0.3;
  row.lowThreshold = 2;
  row.highThreshold = 8;
  row.excursions = excursions;
  row.excursion = excursions > 0;
  const std::string base = serial + "/" + serial + "_" + std::to_string(id);
  AddFile(mission, SERVED_REPORT, base + ".txt", "Mission report " + std::to_string(id) + "\n");
  AddFile(mission, SERVED_PDF, base + ".pdf", "%PDF-1.5\n% sample " + std::to_string(id) + "\n");
  AddFile(mission, SERVED_JSON, base + ".json", "{\"mission\": " + std::to_string(id) + "}\n");
  mission.detail.statistics = {{"Samples", "420"}, {"Mean", "5.1 \u00b0C"}};
  mission.detail.download = {{"Downloaded", row.downloadedAt}, {"Logger clock", "+12 s"}};
  for (std::int32_t each = 0; each < excursions; ++each) {
    mission.detail.alarms.push_back({'H', start, start, 30 + each});
  }
  mission.detail.verify = VERIFY_HOLDS;
  mission.chartSvg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"500\" "
      "viewBox=\"0 0 900 500\"><rect x=\"10\" y=\"10\" width=\"880\" height=\"480\" "
      "style=\"fill:#eef\"/><text x=\"40\" y=\"60\" id=\"" +
      std::string(CHART_MARK) + "\">Mission " + std::to_string(id) + "</text></svg>";
  return mission;
}

void FillSampleArchive(MemorySource& source) {
  source.Add(SampleMission(1, CLEAN_SERIAL, "2024-03-04T09:10", 2.5, 7.5, 0));
  source.Add(SampleMission(2, DRIFTING_SERIAL, "2024-03-11T09:00", 2.0, 8.0, 0));
  MemoryMission hostile = SampleMission(3, CLEAN_SERIAL, "2024-04-02T10:00", 3.0, 9.5, 2);
  hostile.detail.files[0].name = HOSTILE_NAME;
  hostile.detail.statistics.push_back({"Note", HOSTILE_FACT});
  source.Add(hostile);
  source.Add(SampleMission(4, DRIFTING_SERIAL, "2024-04-15T09:00", 3.5, 10.5, 1));
  MemoryMission fahrenheit = SampleMission(5, DRIFTING_SERIAL, "2024-05-20T09:00", 41.0, 53.6, 3);
  fahrenheit.detail.row.unit = 'F';
  fahrenheit.detail.row.lowThreshold = 35.6;
  fahrenheit.detail.row.highThreshold = 46.4;
  source.Add(fahrenheit);
  source.Add(SampleMission(6, DRIFTING_SERIAL, "2024-06-24T09:00", 6.0, 14.0, 4));
}

void FillLargeArchive(MemorySource& source, std::int32_t count) {
  static const char* const SERIALS[] = {CLEAN_SERIAL, DRIFTING_SERIAL, "27000000FFEE0003"};
  for (std::int32_t id = 1; id <= count; ++id) {
    MemoryMission mission = SampleMission(id, SERIALS[id % 3], Day(id), 2.0 + id % 5, 8.0 + id % 4,
                                          id % 7 == 0 ? 1 : 0);
    source.Add(mission);
  }
}
