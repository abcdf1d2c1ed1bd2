// What the warehouse adds to a kept download: the product it is judged against (named with
// --product, as the archive keeps it), recorded with the verdict it gave; the logger's
// calibration state; and whether a logger overdue for calibration may be re-armed (only when
// --allow-overdue names it, with a reason, audited).
#pragma once

#include <string>
#include <vector>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/fleet_rows.h"
#include "vandesk/command/mission_outputs.h"
#include "vandesk/command/reference_options.h"
#include "vandesk/fleet/calendar_date.h"
#include "vandesk/product/product_verdict.h"

struct OverdueAllowance {
  std::string serial;
  std::string reason;
};

struct WarehouseKeeping {
  bool hasProduct = false;
  ProductVersion product;
  ProductRules rules;
  std::vector<OverdueAllowance> allowOverdue;
  std::string actor;  // who acts, for the audit rows
  // Of the download kept last.
  bool judged = false;
  ProductVerdict verdict;
  std::string verdictText;
  bool overdue = false;
  CalendarDate due;
};

// The product named `name` in the archive, its newest version, read back into its rules; false
// with one line in `why` when the archive has none of that name.
bool ChooseProduct(Archive& archive, const std::string& name, WarehouseKeeping& warehouse,
                   std::string& why);

// Where no --product was given, a `product` reference that names a product in the archive
// applies it as --product would; one that names none stays a reference only. False with one
// line in `why` on a fault of the archive.
bool ChooseReferencedProduct(Archive& archive, const std::vector<MissionReference>& references,
                             WarehouseKeeping& warehouse, std::string& why);

// Once the record has committed: the product's verdict recorded beside it, the calibration's
// state read; the facts for the desk's line, in ASCII, in `facts`. A fault is one notice on
// standard error: the download stays kept.
void JudgeKept(Archive& archive, const MissionRecord& record, const MissionOutputs& outputs,
               WarehouseKeeping& warehouse, std::vector<std::string>& facts);

// Before a re-arm of the logger kept last: false with one line in `why` when it is overdue for
// calibration and no allowance names it; an allowance used is an audit row.
bool MayRearmKept(Archive& archive, const MissionRecord& record, WarehouseKeeping& warehouse,
                  std::string& why);

// `line` with `facts` put before its last field (the file's name), each after two blanks.
std::string WithFacts(const std::string& line, const std::vector<std::string>& facts);

// What `show` adds for a record: the product it was judged against with that verdict, and the
// logger's calibration as it stood at the download (the latest recorded before it, and whether
// the download came after its due date), as "name: value" lines; empty when there is neither.
// False with one line in `why`.
bool WarehouseLines(Archive& archive, const MissionRecord& record, std::string& lines,
                    std::string& why);
