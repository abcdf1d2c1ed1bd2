// The product's verdict, the calibration's state and the overdue re-arm rule of a kept download.
#include "vandesk/command/warehouse_keeping.h"

#include "vandesk/archive/chain_text.h"
#include "vandesk/command/fleet_facts.h"
#include "vandesk/desk/desk_display.h"
#include "vandesk/fleet/logger_state.h"

// hasProduct is set last, once the stored text has parsed into rules, so a failure at any step
// leaves it as it was. By then product, and perhaps rules, may already be overwritten, so read
// them only where hasProduct is true.
bool ChooseProduct(Archive& archive, const std::string& name, WarehouseKeeping& warehouse,
                   std::string& why) {
  bool found = false;
  ArchiveMessage message{};
  if (FindProduct(archive, name, warehouse.product, found, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  if (!found) {
    why = "--product '" + name + "': no such product in the archive (vandesk product add)";
    return false;
  }
  const std::string source = "product " + name;
  if (ParseProductRules(warehouse.product.text, source.c_str(), warehouse.rules, why) !=
      PRODUCT_OK) {
    return false;
  }
  warehouse.hasProduct = true;
  return true;
}

bool ChooseReferencedProduct(Archive& archive, const std::vector<MissionReference>& references,
                             WarehouseKeeping& warehouse, std::string& why) {
  // A product already chosen wins: the references are not even looked at.
  if (warehouse.hasProduct) return true;
  for (const MissionReference& reference : references) {
    // The first product reference settles the matter, since every path below returns; a second one
    // is never read.
    if (reference.key != REFERENCE_PRODUCT) continue;
    bool found = false;
    ArchiveMessage message{};
    // Looked up here first because ChooseProduct treats an unknown name as an error, while a
    // reference may name something the archive does not hold. Once found, the name goes through
    // ChooseProduct, so rules that do not parse are an error here too.
    if (FindProduct(archive, reference.value, warehouse.product, found, message) != ARCHIVE_OK) {
      why = message.text;
      return false;
    }
    if (!found) return true;
    return ChooseProduct(archive, reference.value, warehouse, why);
  }
  return true;
}

void JudgeKept(Archive& archive, const MissionRecord& record, const MissionOutputs& outputs,
               WarehouseKeeping& warehouse, std::vector<std::string>& facts) {
  // The same WarehouseKeeping serves one download after another, so the last one's mark is taken
  // off before anything can return early. verdict and verdictText are not cleared; judged tells
  // whether they belong to this record.
  warehouse.judged = false;
  std::string why;
  bool calibrated = false;
  // A failure here is only a notice: the product's verdict below is still worked out and recorded.
  if (!ReadCalibrationState(archive, record.serial, calibrated, warehouse.due, warehouse.overdue,
                            why)) {
    PrintNotice("%s: calibration not read: %s", record.serial, why.c_str());
  }
  if (warehouse.overdue) facts.push_back(CalibrationOverdueNote(warehouse.due));
  if (!warehouse.hasProduct) return;
  warehouse.verdict = JudgeAgainstProduct(outputs.report, outputs.stats, warehouse.rules);
  warehouse.verdictText = ProductVerdictText(warehouse.verdict, outputs.report, warehouse.rules);
  const std::string headline = ProductVerdictHeadline(warehouse.verdict);
  // The row takes the headline up to its first colon, so "abc: def" is stored as "abc"; without a
  // colon find gives npos and the whole headline is stored. The desk's fact below keeps the full
  // headline.
  ChainRow row = ProductUseRow(record.id, warehouse.product, headline.substr(0, headline.find(':')),
                               warehouse.verdictText);
  ArchiveMessage message{};
  // judged and the desk's fact follow only after the row is in the chain, so a verdict that was
  // not recorded is not shown as one.
  if (AppendChainRows(archive, &row, 1, message) != ARCHIVE_OK) {
    PrintNotice("record %lld: product verdict not recorded: %s", static_cast<long long>(record.id),
                message.text);
    return;
  }
  warehouse.judged = true;
  facts.push_back(warehouse.product.name + ": " + headline);
}

// Relies on overdue and due as JudgeKept left them, so JudgeKept must have run for this same
// record first.
bool MayRearmKept(Archive& archive, const MissionRecord& record, WarehouseKeeping& warehouse,
                  std::string& why) {
  if (!warehouse.overdue) return true;
  const std::string note = CalibrationOverdueNote(warehouse.due);
  // The first allowance with the logger's serial decides. It is not used up: a later re-arm of the
  // same logger passes again and adds another audit row.
  for (const OverdueAllowance& allowed : warehouse.allowOverdue) {
    if (allowed.serial != record.serial) continue;
    ChainRow row = AuditRow(warehouse.actor, "re-arm overdue", record.id, "", note, allowed.reason);
    ArchiveMessage message{};
    // The audit row comes before the permission: if it cannot be written, the re-arm is refused.
    if (AppendChainRows(archive, &row, 1, message) != ARCHIVE_OK) {
      why = std::string("the allowance could not be recorded: ") + message.text;
      return false;
    }
    return true;
  }
  why = note + " (--allow-overdue " + record.serial + " --reason TEXT re-arms it)";
  return false;
}

std::string WithFacts(const std::string& line, const std::vector<std::string>& facts) {
  if (facts.empty()) return line;
  // The last pair of blanks marks where the final field starts. "A  B  f.pdf" with the facts "x"
  // and "y" becomes "A  B  x  y  f.pdf"; a line with no such pair gets the facts at its end.
  const std::size_t last = line.rfind("  ");
  std::string joined;
  for (const std::string& fact : facts)
    joined += "  " + fact;
  if (last == std::string::npos) return line + joined;
  return line.substr(0, last) + joined + line.substr(last);
}

bool WarehouseLines(Archive& archive, const MissionRecord& record, std::string& lines,
                    std::string& why) {
  ProductUse use;
  bool found = false;
  std::vector<CalibrationFacts> calibrations;
  ArchiveMessage message{};
  if (FindProductUse(archive, record.id, use, found, message) != ARCHIVE_OK ||
      ReadCalibrations(archive, record.serial, calibrations, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  lines.clear();
  if (found) {
    lines += "product: " + use.product.name + " version " + std::to_string(use.product.version) +
             " sha256 " + use.product.sha256 + "\n";
    lines += "product verdict: " + use.verdictText + "\n";
  }
  // The latest calibration recorded before the record, in the chain's order.
  int64_t position = 0;
  char previous[DIGEST_TEXT_SIZE];
  // Only the position is used here; the call fills previous as well.
  if (ReadMissionLink(archive, record.id, position, previous, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  // Each match replaces the one before, so the result is the latest only while the list runs in
  // chain order. With calibrations at 4, 9 and 15 and the record at 12, the one at 9 is taken. The
  // pointer looks into calibrations, which must not change while it is used.
  const CalibrationFacts* before = nullptr;
  for (const CalibrationFacts& calibration : calibrations) {
    if (calibration.position < position) before = &calibration;
  }
  CalendarDate due;
  if (before != nullptr && ParseCalendarDate(before->due, due)) {
    // Compared with the local date of the download, in the record's own zone, not with today, so
    // an old record does not turn overdue as time passes.
    const bool overdue =
        CalibrationOverdue(due, LocalDateOf(record.downloadedAt, record.zoneOffset));
    lines += "calibration: due " + before->due + (overdue ? ": overdue" : "") + "\n";
  }
  return true;
}
