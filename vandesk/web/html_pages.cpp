// The pages' data: each record's fields as the templates name them, formatted by page_text.
#include "vandesk/web/html_pages.h"

#include <algorithm>
#include <cmath>

#include "vandesk/web/logger_chart.h"
#include "vandesk/web/page_template.h"
#include "vandesk/web/page_text.h"
#include "vandesk/web/served_file_names.h"
#include "vandesk/web/web_assets.h"
#include "vandesk/web/web_urls.h"

namespace {

// Without an account the three account fields are left unset, not set to empty strings, so a
// template can tell the two cases apart by the key alone.
PageData SessionData(const PageSession& session) {
  PageData data = PageObject();
  data.set("desk", session.desk);
  if (!session.account.empty()) {
    data.set("account", session.account);
    data.set("fullName", session.fullName);
    data.set("formToken", session.formToken);
  }
  return data;
}

// The unit the tables' headings name.
void SetUnit(char unit, PageData& page) {
  page.set("unit", UnitHeading(unit));
}

}  // namespace

// The base the page builders here start from; each adds its own keys to the object returned, so a
// key set again later would replace the frame's.
PageData PageFrame(const std::string& archive, const std::string& title,
                   const PageSession& session) {
  PageData page = PageObject();
  page.set("archive", archive);
  page.set("title", title);
  page.set("session", SessionData(session));
  return page;
}

// The fields a missions table row shows, on the missions and the logger page alike, its
// temperatures in `unit`.
PageData RowData(const MissionRow& row, char unit) {
  PageData data = PageObject();
  data.set("id", std::to_string(row.id));
  data.set("missionHref", MissionUrl(row.id));
  data.set("loggerHref", LoggerUrl(row.serial));
  data.set("serial", row.serial);
  data.set("missionStart", row.missionStart);
  data.set("downloadedAt", row.downloadedAt);
  data.set("samples", std::to_string(row.samples));
  // A log without samples has no real minimum, maximum or mean, so FigureText is told the figures
  // are not known. It also gets the row's own unit beside the page's, as the two can differ.
  const bool known = row.samples > 0;
  data.set("minimum", FigureText(row.minimum, row.unit, unit, known));
  data.set("maximum", FigureText(row.maximum, row.unit, unit, known));
  data.set("kineticMean", FigureText(row.kineticMean, row.unit, unit, known));
  data.set("excursions", std::to_string(row.excursions));
  // Set from the row's flag and not from the count above: a row can have the flag with a count of
  // 0, the case MissionResult() words as time beyond a threshold.
  data.set("hasExcursions", row.excursion);
  const VerifyWording verify = VerifyWordingOf(row.verify);
  data.set("verify", verify.text);
  data.set("verifyClass", verify.styleClass);
  return data;
}

namespace {

// The mission's own result, which the page gives before what the archive's check found.
std::string MissionResult(const MissionRow& row) {
  // The order of these tests matters. An empty log has to be caught first, or with a count of 0
  // and no flag it would fall through to the last line and be reported as having stayed between
  // the thresholds.
  if (row.samples <= 0) return "No samples in the log";
  if (row.excursions > 0) {
    return std::to_string(row.excursions) +
           (row.excursions == 1 ? " excursion (an alarm period)" : " excursions (alarm periods)");
  }
  if (row.excursion) return "Time beyond a threshold, no alarm period";
  return "No excursion: the temperature stayed between the thresholds";
}

PageData FactList(const std::vector<Fact>& facts) {
  PageData list = PageList();
  for (const Fact& fact : facts) {
    PageData item = PageObject();
    item.set("name", fact.name);
    item.set("value", fact.value);
    list.push_back(item);
  }
  return list;
}

// The link is built from the mission's id and the file's kind; the stored name is only text on the
// page and plays no part in finding the file.
PageData FileList(std::int64_t id, const std::vector<ArchivedFile>& files) {
  PageData list = PageList();
  for (const ArchivedFile& file : files) {
    PageData item = PageObject();
    item.set("href", FileUrl(id, file.kind));
    item.set("label", NamesOf(file.kind).label);
    item.set("name", file.name);
    item.set("bytes", std::to_string(file.bytes));
    item.set("sha256", file.sha256);
    list.push_back(item);
  }
  return list;
}

PageData AlarmList(const std::vector<AlarmRow>& alarms) {
  PageData list = PageList();
  for (const AlarmRow& alarm : alarms) {
    PageData item = PageObject();
    item.set("side", AlarmSideText(alarm.side));
    item.set("begin", alarm.begin);
    item.set("end", alarm.end);
    item.set("minutes", std::to_string(alarm.minutes));
    list.push_back(item);
  }
  return list;
}

// Each string is wrapped in an object under the key `line`, so the template has a name to print it
// by.
PageData LineList(const std::vector<std::string>& lines) {
  PageData list = PageList();
  for (const std::string& line : lines)
    list.push_back(PageData{"line", line});
  return list;
}

// The chart's positions and sizes all pass through here, so they reach the SVG with the same
// single decimal.
std::string Coordinate(double value) {
  return DecimalText(value, 1);
}

// The chart's numbers as the SVG template names them, set into the logger page's data.
void SetChartData(const LoggerChart& chart, PageData& page) {
  page.set("width", Coordinate(chart.width));
  page.set("height", Coordinate(chart.height));
  page.set("plotLeft", Coordinate(chart.plotLeft));
  page.set("plotTop", Coordinate(chart.plotTop));
  page.set("plotWidth", Coordinate(chart.plotWidth));
  page.set("plotHeight", Coordinate(chart.plotHeight));
  // Edges and captions are derived from the plot's box, so they move with it. With plotTop 10 and
  // plotHeight 200, plotBottom is 210, tickBottom 214, datesY 224 and captionY 242.
  page.set("plotRight", Coordinate(chart.plotLeft + chart.plotWidth));
  page.set("plotBottom", Coordinate(chart.plotTop + chart.plotHeight));
  page.set("tickBottom", Coordinate(chart.plotTop + chart.plotHeight + 4));
  page.set("captionY", Coordinate(chart.plotTop + chart.plotHeight + 32));
  page.set("barWidth", Coordinate(chart.barWidth));
  // Bars narrower than 6 get the smaller dot, so that it does not cover the bar: a width of 5.9
  // gives radius 2, a width of 6 gives 3.
  page.set("dotRadius", Coordinate(chart.barWidth < 6 ? 2 : 3));
  page.set("chartUnit", UnitHeading(chart.unit));
  PageData ticks = PageList();
  for (const ChartTick& tick : chart.ticks) {
    PageData item = PageObject();
    item.set("y", Coordinate(tick.y));
    item.set("labelX", Coordinate(chart.plotLeft - 6));
    // SVG's y grows downwards and text normally stands on its baseline, so 4 more brings the label
    // about level with its tick.
    item.set("labelY", Coordinate(tick.y + 4));
    item.set("label", tick.label);
    ticks.push_back(item);
  }
  page.set("ticks", ticks);
  PageData columns = PageList();
  for (const ChartColumn& column : chart.columns) {
    PageData item = PageObject();
    item.set("href", MissionUrl(column.id));
    item.set("tip", column.tip);
    item.set("x", Coordinate(column.x));
    item.set("yMin", Coordinate(column.yMinimum));
    item.set("yMax", Coordinate(column.yMaximum));
    item.set("yMkt", Coordinate(column.yKineticMean));
    item.set("bandLeft", Coordinate(column.bandLeft));
    item.set("bandWidth", Coordinate(column.bandRight - column.bandLeft));
    // The higher threshold normally has the smaller y. Taking the smaller of the two as the top
    // and the absolute difference as the height keeps the height from going negative whichever way
    // round they come: 60 and 140 give top 60 and height 80 in either order.
    item.set("bandTop", Coordinate(std::min(column.yHighThreshold, column.yLowThreshold)));
    item.set("bandHeight", Coordinate(std::fabs(column.yLowThreshold - column.yHighThreshold)));
    item.set("colour", column.excursions ? "#d84315" : "#5c7fa3");
    columns.push_back(item);
  }
  // The key `missions` holds the chart's columns; the logger page's table rows are under `rows`.
  page.set("missions", columns);
  PageData dates = PageList();
  for (const ChartDate& date : chart.dates) {
    PageData item = PageObject();
    item.set("x", Coordinate(date.x));
    item.set("label", date.label);
    dates.push_back(item);
  }
  page.set("dates", dates);
  page.set("datesY", Coordinate(chart.plotTop + chart.plotHeight + 14));
}

}  // namespace

bool RenderMissionsPage(const std::string& archive, const MissionFilter& filter,
                        const std::vector<MissionRow>& rows, bool more, char unit,
                        std::string& html, std::string& error, const PageSession& session) {
  PageData page = PageFrame(archive, "Missions", session);
  SetUnit(unit, page);
  page.set("serial", filter.serial);
  page.set("since", filter.since);
  page.set("until", filter.until);
  page.set("excursionsOnly", filter.excursionsOnly);
  // beforeId is left out on purpose of this test: an older page of the full list is paged, not
  // filtered.
  page.set("filtered", !filter.serial.empty() || !filter.since.empty() || !filter.until.empty() ||
                           filter.excursionsOnly);
  PageData list = PageList();
  for (const MissionRow& row : rows)
    list.push_back(RowData(row, unit));
  page.set("rows", list);
  page.set("hasRows", !rows.empty());
  // A copy of the filter, so the link back to the first page keeps the serial, the dates and the
  // excursions choice and drops only the position.
  MissionFilter first = filter;
  first.beforeId = 0;
  page.set("paged", filter.beforeId > 0);
  page.set("firstHref", MissionsUrl(first));
  // The last row's id becomes the older page's beforeId, so rows have to arrive with the lowest id
  // last: a page from 90 down to 41 links on with 41. The check for rows also guards back(), which
  // is undefined on an empty vector.
  if (more && !rows.empty()) {
    MissionFilter older = filter;
    older.beforeId = rows.back().id;
    page.set("olderHref", MissionsUrl(older));
  }
  return RenderTemplate(WEB_ASSET_MISSIONS, page, html, error);
}

PageData MissionPageData(const std::string& archive, const MissionDetail& detail,
                         const PageSession& session) {
  const MissionRow& row = detail.row;
  PageData page =
      PageFrame(archive, "Mission " + std::to_string(row.id) + " of " + row.serial, session);
  page.set("id", std::to_string(row.id));
  page.set("serial", row.serial);
  page.set("loggerHref", LoggerUrl(row.serial));
  page.set("missionStart", row.missionStart);
  page.set("downloadedAt", row.downloadedAt);
  page.set("chartHref", ChartUrl(row.id));
  page.set("result", MissionResult(row));
  page.set("hasExcursions", row.excursion);
  // Set only when there is a reason to give; the chart's link above is set in either case.
  if (!detail.chartWithheld.empty()) page.set("chartWithheld", detail.chartWithheld);
  // The verdict comes from the detail, not from row.verify, which the tables' rows show through
  // RowData(); the two are separate fields.
  const VerifyWording verify = VerifyWordingOf(detail.verify);
  page.set("verify", verify.text);
  page.set("verifyClass", verify.styleClass);
  // The note claims that files and chain were both found good, so no other verdict may carry it.
  if (detail.verify == VERIFY_HOLDS) {
    page.set("verifyNote", "every file matches its SHA-256 and the record its place in the chain");
  }
  page.set("hasProblems", !detail.problems.empty());
  page.set("problems", LineList(detail.problems));
  page.set("files", FileList(row.id, detail.files));
  page.set("statistics", FactList(detail.statistics));
  page.set("download", FactList(detail.download));
  page.set("alarms", AlarmList(detail.alarms));
  page.set("hasAlarms", !detail.alarms.empty());
  return page;
}

bool RenderMissionPage(const std::string& archive, const MissionDetail& detail, std::string& html,
                       std::string& error, const PageSession& session) {
  PageData page = MissionPageData(archive, detail, session);
  return RenderTemplate(WEB_ASSET_MISSION, page, html, error);
}

bool RenderLoggerPage(const std::string& archive, const std::string& serial,
                      const std::vector<MissionRow>& rows, char unit, std::string& html,
                      std::string& error, const PageSession& session) {
  PageData page = PageFrame(archive, "Logger " + serial, session);
  SetUnit(unit, page);
  page.set("serial", serial);
  page.set("count", std::to_string(rows.size()));
  // First and last go by position and no dates are compared, so the caller has to pass the rows
  // oldest first. An empty list gives empty texts, as front() and back() need at least one row.
  page.set("first", rows.empty() ? "" : rows.front().missionStart);
  page.set("last", rows.empty() ? "" : rows.back().missionStart);
  // A fresh filter with only the serial set, so the link leads to this logger's missions without
  // any other narrowing.
  MissionFilter bySerial;
  bySerial.serial = serial;
  page.set("missionsHref", MissionsUrl(bySerial));
  PageData list = PageList();
  for (const MissionRow& row : rows)
    list.push_back(RowData(row, unit));
  page.set("rows", list);
  // The chart's keys land in the same object as the page's own, so a new key in SetChartData()
  // must not repeat one set here. That is why the chart's unit is `chartUnit` beside `unit`.
  SetChartData(LayOutLoggerChart(rows, unit), page);
  return RenderTemplate(WEB_ASSET_LOGGER, page, html, error);
}

// Rendering can fail here as on the other pages; the caller then gets false and needs an answer
// that does not depend on a template.
bool RenderErrorPage(const std::string& archive, const std::string& title,
                     const std::string& message, std::string& html, std::string& error,
                     const PageSession& session) {
  PageData page = PageFrame(archive, title, session);
  page.set("message", message);
  return RenderTemplate(WEB_ASSET_ERROR, page, html, error);
}
