// FormatMissionJson parsed back with nlohmann-json and compared value by value with the report
// reader's record and the statistics, for missions of several shapes; the document's and the
// download's facts, and the figures that inconsistent data or a side without periods leave out.
#include "vanchart/outputs/mission_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "vanchart/outputs/tests/sample_document.h"
#include "vanchart/report/report_reader.h"
#include "vanchart/report/tests/chart_samples.h"
#include "vanchart/report/tests/fixture_file.h"

namespace {

using Json = nlohmann::json;

// Formats missions as JSON, parses the text with an independent library and compares the result
// with the record it was made from. The parameterised test sends one parsed document through three
// helpers in turn: settings and status, then samples, bins and periods, then statistics. The
// remaining tests each take a mission with one peculiarity and look at the few fields it changes,
// mostly by way of JsonOf. The source and document facts are the same fixed ones in nearly all of
// them, so their expected values are written out as literals.
const ReportSource kSource = {"report.txt", std::string(64, 'a')};

// A function that returns a value cannot use ASSERT, so bad text is only noted here, with its
// first 400 characters. Parsing with exceptions off then yields a discarded value instead of
// throwing out of the test.
Json JsonOf(const ChartReport& report) {
  const std::string text = FormatMissionJson(
      report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY), kSource, SampleDocument());
  EXPECT_TRUE(Json::accept(text)) << text.substr(0, 400);
  return Json::parse(text, nullptr, false);
}

// A minute as ISO 8601, written here from the fields.
std::string Iso(const LocalMinute& when) {
  char text[32];
  // Zero-padded fixed widths, as in 2001-03-14T09:30, make the order of these texts the order of
  // the times; ExpectRecords sorts by that.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", when.year, when.month, when.day,
                when.hour, when.minute);
  return text;
}

void ExpectSettingsAndStatus(const Json& json, const ChartReport& report) {
  EXPECT_EQ(json["source"]["file"], "report.txt");
  EXPECT_EQ(json["source"]["sha256"], kSource.sha256);
  EXPECT_EQ(json["document"]["madeBy"], "vanchart 1.03");
  EXPECT_EQ(json["document"]["madeAt"], "2026-12-23T05:26:40+01:00");
  EXPECT_EQ(json["document"]["timeZone"], "Europe/Berlin");
  const LocalSecond& logger = report.loggerClockAtDownload;
  char clock[40];
  // The logger's clock is known to the second, while Iso stops at the minute, so the seconds are
  // added here.
  std::snprintf(clock, sizeof clock, "%s:%02d", Iso(logger.minute).c_str(), logger.second);
  EXPECT_EQ(json["download"]["loggerClock"], clock);
  EXPECT_EQ(json["device"]["model"], "VX7140");
  EXPECT_EQ(json["device"]["serialNumber"], report.serialNumber);
  const Json& status = json["status"];
  EXPECT_EQ(status["missionInProgress"], report.missionInProgress);
  EXPECT_EQ(status["rollOverEnabled"], report.rollOverEnabled);
  EXPECT_EQ(status["rollOverOccurred"], report.rollOverOccurred);
  EXPECT_EQ(status["missionSamples"], report.missionSamples);
  EXPECT_EQ(status["deviceSamples"], report.deviceSamples);
  EXPECT_EQ(status["hasDebugDump"], report.hasDebugDump);
  // Only a start given as a time can be written as one; for every other kind the field has to be
  // there and be null.
  if (report.startKind == StartKind::kTime) {
    char start[40];
    std::snprintf(start, sizeof start, "%s:%02d", Iso(report.missionStart).c_str(),
                  report.missionStartSeconds);
    EXPECT_EQ(status["missionStart"], start);
  } else {
    EXPECT_TRUE(status["missionStart"].is_null());
  }
  const Json& settings = json["settings"];
  EXPECT_EQ(settings["unit"], report.fahrenheit ? "Fahrenheit" : "Celsius");
  EXPECT_EQ(settings["sampleRateMinutes"], report.sampleRate);
  EXPECT_EQ(settings["startDelayMinutes"], report.startDelay);
  EXPECT_EQ(settings["lowThreshold"].get<double>(), report.lowThreshold);
  EXPECT_EQ(settings["highThreshold"].get<double>(), report.highThreshold);
}

void ExpectRecords(const Json& json, const ChartReport& report) {
  // The sizes are asserted before the loops index by position. A failed ASSERT leaves only this
  // helper; the caller still goes on to the statistics.
  ASSERT_EQ(json["samples"].size(), report.log.size());
  for (std::size_t i = 0; i < report.log.size(); ++i) {
    // ASSERT rather than EXPECT, so that a log shifted by one sample gives one failure and not one
    // for each row.
    ASSERT_EQ(json["samples"][i]["time"], Iso(report.log[i].time)) << i;
    ASSERT_EQ(json["samples"][i]["temperature"].get<double>(), report.log[i].temperature) << i;
  }
  ASSERT_EQ(json["histogram"].size(), report.histogram.size());
  for (std::size_t b = 0; b < report.histogram.size(); ++b) {
    EXPECT_EQ(json["histogram"][b]["low"].get<double>(), report.histogram[b].low);
    EXPECT_EQ(json["histogram"][b]["high"].get<double>(), report.histogram[b].high);
    EXPECT_EQ(json["histogram"][b]["count"], report.histogram[b].count);
  }
  // Every period of the report once, in order of their begin.
  std::vector<std::string> expected;
  // Begin comes first in the text, so sorting orders by begin, then HIGH before LOW, then by end.
  // In the fixture "2001-03-14T09:50 HIGH ..." comes before "2001-03-14T10:20 LOW ...", although
  // the report lists them the other way round.
  for (const AlarmPeriod& period : report.alarms)
    expected.push_back(Iso(period.begin) + (period.high ? " HIGH " : " LOW ") + Iso(period.end));
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> found;
  // Taken in document order and deliberately not sorted: comparing the two vectors then checks the
  // order as well as missing, extra and repeated periods.
  for (const Json& period : json["alarmPeriods"]) {
    found.push_back(period["begin"].get<std::string>() + " " + period["alarm"].get<std::string>() +
                    " " + period["end"].get<std::string>());
  }
  EXPECT_EQ(found, expected);
}

void ExpectStatistics(const Json& json, const MissionStatistics& stats) {
  const Json& s = json["statistics"];
  EXPECT_EQ(s["samples"], stats.count);
  EXPECT_EQ(s["wholeMission"], stats.wholeMission);
  EXPECT_EQ(s["activationEnergy"].get<double>(), stats.activationEnergy);
  // Alarm and histogram figures do not depend on the log, so they are compared before the return
  // for a mission without samples.
  EXPECT_EQ(s["lowAlarms"]["count"], stats.lowAlarms.count);
  EXPECT_EQ(s["highAlarms"]["totalMinutes"], stats.highAlarms.totalMinutes);
  EXPECT_EQ(s["histogram"]["samples"], stats.histogram.samples);
  // With no samples there is no mean, extreme or first sample; such fields are null, not 0, which
  // could be read as a temperature or an index.
  if (stats.count == 0) {
    for (const char* field : {"mean", "minimum", "meanKineticTemperature", "firstSample"})
      EXPECT_TRUE(s[field].is_null()) << field;
    return;
  }
  EXPECT_EQ(s["firstSample"], stats.firstSample);
  EXPECT_EQ(s["lastSample"], stats.lastSample);
  EXPECT_EQ(s["firstTime"], Iso(stats.firstTime));
  EXPECT_EQ(s["minimum"]["temperature"].get<double>(), stats.minimum.value);
  EXPECT_EQ(s["minimum"]["time"], Iso(stats.minimum.time));
  EXPECT_EQ(s["maximum"]["temperature"].get<double>(), stats.maximum.value);
  // Compared without tolerance, so the text has to carry enough digits to give back the same
  // double. The fixture's mean is 135.5 / 6 = 22.58333..., and a figure rounded to 22.58 would
  // fail here.
  EXPECT_EQ(s["mean"].get<double>(), stats.mean);
  EXPECT_EQ(s["standardDeviation"].get<double>(), stats.standardDeviation);
  EXPECT_EQ(s["meanKineticTemperature"].get<double>(), stats.meanKinetic);
  EXPECT_EQ(s["belowLowThreshold"]["samples"], stats.belowLow.samples);
  EXPECT_EQ(s["aboveHighThreshold"]["minutes"], stats.aboveHigh.minutes);
  EXPECT_EQ(s["aboveHighThreshold"]["share"].get<double>(), stats.aboveHigh.share);
}

class MissionJsonOf : public ::testing::TestWithParam<std::string> {};

TEST_P(MissionJsonOf, ReadsBackAsTheReportAndItsStatistics) {
  ChartReport report;
  if (GetParam() == "Fixture") {
    ReadFailure failure;
    ASSERT_TRUE(ReadReport(FixtureText("mission_celsius.txt"), report, failure));
  } else {
    report = ReadPlan(ChartCasePlan(GetParam()));
  }
  // The same statistics go to the formatter and to ExpectStatistics, so this test shows that they
  // are written faithfully, not that they are computed rightly.
  const MissionStatistics stats = ComputeStatistics(report, 90.5);
  const std::string text = FormatMissionJson(report, stats, kSource, SampleDocument());
  // This parse throws on malformed text, unlike the one in JsonOf, so acceptance is asserted first
  // and the failure shows the text.
  ASSERT_TRUE(Json::accept(text)) << text.substr(0, 400);
  const Json json = Json::parse(text);
  ExpectSettingsAndStatus(json, report);
  ExpectRecords(json, report);
  ExpectStatistics(json, stats);
}

// The parameter doubles as the test's name, so a new case must be letters, digits or underscores
// only. "Fixture" is the one name that is not a chart case; the test's body handles it apart.
INSTANTIATE_TEST_SUITE_P(, MissionJsonOf,
                         ::testing::Values("Fixture", "DemoMission", "Fahrenheit", "RolledOver",
                                           "NoSamples"),
                         [](const auto& test) { return test.param; });

// The byte E9 opens a three-byte sequence in UTF-8, but a full stop follows, so the name is not
// valid and JSON cannot hold it as it is. It comes out as U+FFFD, the bytes EF BF BD, with the
// rest of the name kept.
TEST(MissionJson, AFileNameThatIsNotUtf8StillGivesADocument) {
  const ChartReport report = ReadPlan(ChartCasePlan("OneSample"));
  const std::string text =
      FormatMissionJson(report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY),
                        {"caf\xE9.txt", "00"}, SampleDocument());
  ASSERT_TRUE(Json::accept(text));
  EXPECT_EQ(Json::parse(text)["source"]["file"], "caf\xEF\xBF\xBD.txt");
}

TEST(MissionJson, TheDownloadsFactsBesideTheReportsStart) {
  const Json ahead = JsonOf(ReadPlan(ChartCasePlan("ClockTwoDaysAhead")));
  EXPECT_EQ(ahead["download"]["loggerClock"], "2001-03-19T09:30:15");
  EXPECT_EQ(ahead["download"]["pcTime"], "2001-03-17T09:30:15");
  // The offset is logger minus PC, positive when the logger is ahead: the 19th less the 17th at
  // the same time of day is 172800 seconds.
  EXPECT_EQ(ahead["download"]["loggerClockOffsetSeconds"], 2 * 86400);
  EXPECT_EQ(ahead["download"]["loggerClockOff"], true);
  EXPECT_EQ(ahead["download"]["missionFirstSample"], "2001-03-14T09:30");

  // A delayed mission's report shows "na" for its start, which is kept as shown while missionStart
  // is null. The times of the first and last samples are known all the same.
  const Json delayed = JsonOf(ReadPlan(ChartCasePlan("DelayedStart")));
  EXPECT_EQ(delayed["status"]["missionStartShown"], "na");
  EXPECT_TRUE(delayed["status"]["missionStart"].is_null());
  EXPECT_EQ(delayed["download"]["loggerClockOff"], false);
  EXPECT_EQ(delayed["download"]["missionFirstSample"], "2001-03-14T10:00");
  EXPECT_EQ(delayed["download"]["missionLastSample"], "2001-03-14T13:10");

  const Json empty = JsonOf(ReadPlan(ChartCasePlan("NoSamples")));
  EXPECT_TRUE(empty["download"]["missionFirstSample"].is_null());
}

TEST(MissionJson, ASideWithoutPeriodsHasNoLongestAndInconsistentDataHasNoFigure) {
  // Without periods the count and the total are true zeros, but there is no longest period and no
  // first begin, so those two are null.
  const Json none = JsonOf(ReadPlan(ChartCasePlan("OneSample")));
  for (const char* side : {"lowAlarms", "highAlarms"}) {
    const Json& alarms = none["statistics"][side];
    EXPECT_EQ(alarms["count"], 0) << side;
    EXPECT_EQ(alarms["totalMinutes"], 0) << side;
    EXPECT_TRUE(alarms["longestMinutes"].is_null()) << side;
    EXPECT_TRUE(alarms["firstBegin"].is_null()) << side;
    EXPECT_TRUE(alarms["againstLog"] == "agrees") << side;
  }
  EXPECT_EQ(none["inconsistentData"], Json::array());

  // One of the two low periods has no place in time. It still counts, but every figure that needs
  // its times is null for the whole side, rather than worked out from the other period alone.
  const Json unplaced = JsonOf(ReadPlan(ChartCasePlan("UnplacedAlarm")));
  const Json& low = unplaced["statistics"]["lowAlarms"];
  EXPECT_EQ(low["count"], 2);
  EXPECT_EQ(low["unplacedPeriods"], 1);
  for (const char* figure :
       {"totalMinutes", "longestMinutes", "firstBegin", "samples", "againstLog"})
    EXPECT_TRUE(low[figure].is_null()) << figure;
  ASSERT_EQ(unplaced["alarmPeriods"].size(), 2u);
  for (const Json& period : unplaced["alarmPeriods"]) {
    // An unplaced period is recognised by its begin, 1970-01-01T00:00. Its flag must say so, and
    // its samples and minutes must be null, while the placed one has both.
    const bool placed = period["begin"] != "1970-01-01T00:00";
    EXPECT_EQ(period["placed"], placed);
    EXPECT_EQ(period["samples"].is_null(), !placed);
    EXPECT_EQ(period["minutes"].is_null(), !placed);
  }
  ASSERT_EQ(unplaced["inconsistentData"].size(), 1u);
  EXPECT_EQ(unplaced["inconsistentData"][0]["code"], "alarmPeriodUnplaced");

  // 150 counted samples against 50 taken set the flag and add exactly one entry to the list, with
  // a fixed code and a text that names both numbers.
  const Json high = JsonOf(ReadPlan(ChartCasePlan("HistogramTooHigh")));
  EXPECT_EQ(high["statistics"]["histogram"]["exceedsMission"], true);
  ASSERT_EQ(high["inconsistentData"].size(), 1u);
  EXPECT_EQ(high["inconsistentData"][0]["code"], "histogramExceedsMission");
  EXPECT_EQ(high["inconsistentData"][0]["text"],
            "the histogram counts 150 samples, more than the 50 the mission took");
}

TEST(MissionJson, EachPeriodCarriesItsSamplesAndEachSideWhatTheMemoryCouldNotHold) {
  const Json both = JsonOf(ReadPlan(ChartCasePlan("OutsideBothThresholds")));
  // 1.5 and 2.0 below, then 31.0 and 30.5 above, each alone.
  std::vector<std::pair<std::string, long>> periods;
  for (const Json& period : both["alarmPeriods"])
    periods.emplace_back(period["alarm"], period["samples"]);
  const std::vector<std::pair<std::string, long>> expected = {{"LOW", 2}, {"HIGH", 1}, {"HIGH", 1}};
  EXPECT_EQ(periods, expected);
  EXPECT_EQ(both["alarmPeriods"][1]["minutes"], 10) << "one sample lasts one interval";

  // A full alarm memory accounts for a difference between the periods and the log: each side says
  // "explained", and the list of inconsistent data stays empty.
  const Json rolled = JsonOf(ReadPlan(ChartCasePlan("RolledOverFullAlarmMemory")));
  for (const char* side : {"lowAlarms", "highAlarms"}) {
    const Json& alarms = rolled["statistics"][side];
    EXPECT_EQ(alarms["count"], 12) << side;
    EXPECT_EQ(alarms["memoryFull"], true) << side;
    EXPECT_EQ(alarms["periodAtSampleLimit"], false) << side;
    EXPECT_EQ(alarms["againstLog"], "explained") << side;
  }
  EXPECT_EQ(rolled["inconsistentData"], Json::array());
}

}  // namespace
