// A logger's whereabouts and calibration state, and their words.
#include "vandesk/fleet/logger_state.h"

namespace {

// Derives a logger's state from stored facts and the caller's clock, keeping nothing between
// calls. WorkOutLoggerState settles the calibration first, then whether the logger is out and for
// how long; WhereaboutsText turns that result, with the same facts, into words.
constexpr int64_t SECONDS_PER_DAY = 24 * 3600;

}  // namespace

bool CalibrationOverdue(const CalendarDate& due, const CalendarDate& today) {
  return DayNumber(today) > DayNumber(due);
}

LoggerState WorkOutLoggerState(const LoggerFacts& facts, int64_t now, const CalendarDate& today,
                               int32_t overdueDays) {
  LoggerState state;
  state.calibrationOverdue = facts.calibrated && CalibrationOverdue(facts.due, today);
  // A re-arm comes after the download of the same visit; a later download brings it back.
  const bool out =
      facts.rearmed && (!facts.downloaded || facts.lastRearmAt >= facts.lastDownloadAt);
  // The defaults mean in the archive with 0 days out, but calibrationOverdue is already set and
  // goes back with them.
  if (!out) return state;
  state.where = FLEET_SENT_OUT;
  // Uses the offset stored at the re-arm, so the date stays the same if the desk's zone changes
  // later.
  state.sentOn = LocalDateOf(facts.lastRearmAt, facts.rearmZone);
  // A `now` before the re-arm counts as 0 days, not a negative number.
  state.daysOut = now > facts.lastRearmAt ? (now - facts.lastRearmAt) / SECONDS_PER_DAY : 0;
  if (overdueDays >= 0 && state.daysOut > overdueDays) state.where = FLEET_OUT_OVERDUE;
  return state;
}

std::string CalibrationOverdueNote(const CalendarDate& due) {
  return "calibration due " + FormatCalendarDate(due) + ": overdue";
}

std::string WhereaboutsText(const LoggerFacts& facts, const LoggerState& state) {
  if (state.where == FLEET_IN_ARCHIVE) return "in the archive";
  std::string text = "sent out on " + FormatCalendarDate(state.sentOn);
  if (!facts.rearmReference.empty()) text += " (" + facts.rearmReference + ")";
  if (state.where == FLEET_OUT_OVERDUE) {
    text += ": overdue, " + std::to_string(state.daysOut) + " day" +
            (state.daysOut == 1 ? "" : "s") + " out";
  }
  return text;
}
