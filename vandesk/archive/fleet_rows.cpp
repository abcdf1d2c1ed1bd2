// The product and calibration rows, and a certificate kept beside its calibration's row.
#include "vandesk/archive/fleet_rows.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "vandesk/archive/durable_files.h"
#include "vandesk/archive/store/archive_state.h"

namespace {

// Builds and reads the chain's product and calibration rows, and stores each certificate as a file
// before the row that names it. The readers hand ReadChainRows a query, a callback and a context
// object; the callback turns each row into a struct and collects it there. A product row with
// record 0 states a version, while one with a record number states that the record used it, and
// both share the same leading fields. RecordCalibration is the one path here that writes, and the
// order of its steps keeps file and row consistent.
int32_t ToVersion(const std::string& text) {
  // Text that does not start with a number gives 0, and so does an empty one, which is what
  // ChainFieldValue returns for an absent field.
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

ProductVersion ProductOfRow(const ChainRow& row) {
  ProductVersion product;
  product.name = ChainFieldValue(row, "product");
  product.version = ToVersion(ChainFieldValue(row, "version"));
  product.sha256 = ChainFieldValue(row, "sha256");
  product.text = ChainFieldValue(row, "text");
  product.position = row.position;
  product.at = row.at;
  return product;
}

struct ProductSearch {
  std::map<std::string, ProductVersion> newest;
};

int16_t KeepNewest(const ChainRow& row, void* context) {
  auto& search = *static_cast<ProductSearch*>(context);
  if (row.recordId != 0) return 0;  // a use, not a version
  ProductVersion product = ProductOfRow(row);
  // Creates an empty entry the first time a name is seen, so the comparison below needs no
  // separate case for it.
  ProductVersion& kept = search.newest[product.name];
  // With version 3 kept, a row of version 2 or a second row of version 3 changes nothing. The
  // result therefore does not depend on rows arriving in version order, and of two equal versions
  // the one read first stays.
  if (product.version > kept.version) kept = std::move(product);
  return 0;
}

struct UseSearch {
  ProductUse use;
  bool found = false;
};

int16_t KeepUse(const ChainRow& row, void* context) {
  auto& search = *static_cast<UseSearch*>(context);
  // Each call overwrites the one before, so when a record has several uses the last row read is
  // the one returned.
  search.use.product = ProductOfRow(row);
  search.use.verdictKind = ChainFieldValue(row, "verdict");
  search.use.verdictText = ChainFieldValue(row, "verdict_text");
  search.found = true;
  return 0;
}

CalibrationFacts CalibrationOfRow(const ChainRow& row) {
  CalibrationFacts facts;
  facts.serial = ChainFieldValue(row, "serial");
  facts.calibrated = ChainFieldValue(row, "calibrated");
  facts.due = ChainFieldValue(row, "due");
  facts.certificateName = ChainFieldValue(row, "certificate");
  facts.certificateSha256 = ChainFieldValue(row, "certificate_sha256");
  facts.certificateKind = ChainFieldValue(row, "certificate_kind");
  facts.reason = ChainFieldValue(row, "reason");
  facts.position = row.position;
  facts.at = row.at;
  return facts;
}

int16_t KeepCalibration(const ChainRow& row, void* context) {
  static_cast<std::vector<CalibrationFacts>*>(context)->push_back(CalibrationOfRow(row));
  return 0;
}

ChainRow CalibrationRow(const CalibrationFacts& facts) {
  ChainRow row;
  row.kind = CHAIN_CALIBRATION;
  row.fields = {{"serial", facts.serial},
                {"calibrated", facts.calibrated},
                {"due", facts.due},
                {"certificate", facts.certificateName},
                {"certificate_sha256", facts.certificateSha256},
                {"certificate_kind", facts.certificateKind},
                {"reason", facts.reason}};
  return row;
}

// The certificate into the archive's folder under its name, synced, before its row: a crash
// between the two leaves a file no row names, never a row without its file. The temporary name
// goes before the row is written, so no clean-up can take the named file for a leftover.
ArchiveResult KeepInFolder(Archive& archive, const CalibrationFacts& facts,
                           const std::string& certificate, ArchiveMessage& message) {
  const int folderFd = archive.state->folderFd;
  const char* name = facts.certificateName.c_str();
  ArchiveResult result = MakeFolders(folderFd, name, message);
  char folder[ARCHIVE_PATH_SIZE];
  FolderOf(name, folder);
  TempFile temp;
  // Each step runs only if the one before succeeded, while RemoveTemp below runs in either case;
  // after a failed MakeFolders it finds an empty TempFile and does nothing.
  if (result == ARCHIVE_OK) {
    result =
        WriteTempFile(folderFd, folder, "", certificate.data(), certificate.size(), temp, message);
  }
  if (result == ARCHIVE_OK) {
    result = LinkNoReplace(folderFd, temp.name, name, message);
    // The same certificate for the same day of the same logger is the same file.
    if (result == ARCHIVE_NAME_TAKEN) result = ARCHIVE_OK;
  }
  RemoveTemp(folderFd, temp);
  // Comes after both the link and the removal of the temporary name, so one sync covers both
  // changes to the folder. It also runs when the file was already there.
  if (result == ARCHIVE_OK) result = SyncFolder(folderFd, folder, message);
  return result;
}

}  // namespace

ChainRow ProductVersionRow(const ProductVersion& product) {
  ChainRow row;
  row.kind = CHAIN_PRODUCT;
  row.fields = {{"product", product.name},
                {"version", std::to_string(product.version)},
                {"sha256", product.sha256},
                {"text", product.text}};
  return row;
}

ChainRow ProductUseRow(int64_t recordId, const ProductVersion& product,
                       const std::string& verdictKind, const std::string& verdictText) {
  // Starts from the version's own row, so ProductOfRow can read a use as well; the record number
  // is what tells the two apart in KeepNewest.
  ChainRow row = ProductVersionRow(product);
  row.recordId = recordId;
  row.fields.push_back({"verdict", verdictKind});
  row.fields.push_back({"verdict_text", verdictText});
  return row;
}

ArchiveResult FindProduct(Archive& archive, const std::string& name, ProductVersion& newest,
                          bool& found, ArchiveMessage& message) {
  ChainQuery query;
  query.kind = CHAIN_PRODUCT;
  query.field = "product";
  query.fieldValue = name;
  ProductSearch search;
  const ArchiveResult result = ReadChainRows(archive, query, KeepNewest, &search, message);
  // The query may succeed with no version among its rows, for example when it meets only uses. The
  // caller's newest is then left as it was.
  found = result == ARCHIVE_OK && search.newest.count(name) > 0;
  if (found) newest = search.newest[name];
  return result;
}

ArchiveResult ListProducts(Archive& archive, std::vector<ProductVersion>& products,
                           ArchiveMessage& message) {
  ChainQuery query;
  query.kind = CHAIN_PRODUCT;
  ProductSearch search;
  const ArchiveResult result = ReadChainRows(archive, query, KeepNewest, &search, message);
  products.clear();
  // The map is ordered by name, so the list comes out sorted by product name with one entry for
  // each. After a failed read it holds whatever was collected until then.
  for (auto& [name, product] : search.newest)
    products.push_back(std::move(product));
  return result;
}

ArchiveResult FindProductUse(Archive& archive, int64_t recordId, ProductUse& use, bool& found,
                             ArchiveMessage& message) {
  ChainQuery query;
  query.kind = CHAIN_PRODUCT;
  // KeepUse does not look at the record number itself, so it relies on this filter to be given
  // only the rows of one record.
  query.recordId = recordId;
  UseSearch search;
  const ArchiveResult result = ReadChainRows(archive, query, KeepUse, &search, message);
  found = result == ARCHIVE_OK && search.found;
  if (found) use = std::move(search.use);
  return result;
}

std::string CertificateFileName(const CalibrationFacts& facts) {
  const std::string extension = facts.certificateKind == "pdf" ? ".pdf" : ".txt";
  // Serial S1, calibrated DAY, a digest starting 0a1b2c3d and kind pdf give
  // calibrations/S1/S1_DAY_0a1b2c3d.pdf. Because part of the digest is in the name, a different
  // certificate for the same day normally gets a name of its own.
  return "calibrations/" + facts.serial + "/" + facts.serial + "_" + facts.calibrated + "_" +
         facts.certificateSha256.substr(0, 8) + extension;
}

ArchiveResult RecordCalibration(Archive& archive, CalibrationFacts& facts,
                                const std::string& certificate, ChainRow* extra, int32_t extraCount,
                                ArchiveMessage& message) {
  // Checked before anything is written, so a refusal leaves no folder, file or row behind.
  if (ArchiveFilesShareTheStore(archive)) {
    return ArchiveFault(message, ARCHIVE_BAD_RECORD,
                        "%s is a server archive: its certificates are not kept yet",
                        ArchiveLocationText(archive));
  }
  // The name is derived from serial, calibrated, certificateSha256 and certificateKind, so the
  // caller must have filled these in. It replaces any name already in facts and stays there even
  // if a later step fails.
  facts.certificateName = CertificateFileName(facts);
  ArchiveResult result = KeepInFolder(archive, facts, certificate, message);
  if (result != ARCHIVE_OK) return result;
  // The calibration's row goes first and the caller's extra rows follow in the same append; with
  // two extras, three rows are handed over in one call.
  std::vector<ChainRow> rows{CalibrationRow(facts)};
  rows.insert(rows.end(), extra, extra + extraCount);
  result = AppendChainRows(archive, rows.data(), static_cast<int32_t>(rows.size()), message);
  if (result == ARCHIVE_OK) {
    facts.position = rows[0].position;
    facts.at = rows[0].at;
    // Copies the rows back over the caller's own, so that extra shows them as they stand after the
    // append. On failure, extra is left untouched.
    std::copy(rows.begin() + 1, rows.end(), extra);
  }
  return result;
}

ArchiveResult ReadCalibrations(Archive& archive, const std::string& serial,
                               std::vector<CalibrationFacts>& calibrations,
                               ArchiveMessage& message) {
  ChainQuery query;
  query.kind = CHAIN_CALIBRATION;
  // An empty serial sets no field filter, so the calibrations of all loggers are read.
  if (!serial.empty()) {
    query.field = "serial";
    query.fieldValue = serial;
  }
  calibrations.clear();
  return ReadChainRows(archive, query, KeepCalibration, &calibrations, message);
}
