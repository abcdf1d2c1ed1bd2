// Products and calibrations in the archive's one chain: each version of a product file as it
// was added, the product a mission was judged against (with the verdict it gave), and each
// calibration of a logger with its certificate, which the archive keeps like a download's files.
// Their rows are built and read here alone, so every writer gives the same fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/archive/archive_chain.h"

// One version of a product's file.
struct ProductVersion {
  std::string name;
  int32_t version = 0;  // from 1; a changed file is the next
  std::string sha256;   // of `text`
  std::string text;     // the file as it was added
  int64_t position = 0;
  int64_t at = 0;
};

// A version added (no record concerned).
ChainRow ProductVersionRow(const ProductVersion& product);

// The product a mission was judged against, its version whole, and that verdict.
ChainRow ProductUseRow(int64_t recordId, const ProductVersion& product,
                       const std::string& verdictKind, const std::string& verdictText);

// The newest version of the product `name`; `found` false when the archive has none of it.
ArchiveResult FindProduct(Archive& archive, const std::string& name, ProductVersion& newest,
                          bool& found, ArchiveMessage& message);

// Every product's newest version, by name.
ArchiveResult ListProducts(Archive& archive, std::vector<ProductVersion>& products,
                           ArchiveMessage& message);

// The product a record was judged against; `found` false when none was.
struct ProductUse {
  ProductVersion product;
  std::string verdictKind;
  std::string verdictText;
};
ArchiveResult FindProductUse(Archive& archive, int64_t recordId, ProductUse& use, bool& found,
                             ArchiveMessage& message);

// One calibration of a logger.
struct CalibrationFacts {
  std::string serial;
  std::string calibrated;  // YYYY-MM-DD
  std::string due;
  std::string certificateName;  // the file's name in the archive
  std::string certificateSha256;
  std::string certificateKind;  // "pdf" or "text"
  std::string reason;
  int64_t position = 0;
  int64_t at = 0;
};

// The name the certificate is kept under: "calibrations/SERIAL/SERIAL_CALIBRATED_SHA8.EXT".
std::string CertificateFileName(const CalibrationFacts& facts);

// Keeps the certificate's bytes under the calibration's name (written and synced before the row,
// as a download's files are before their record) and appends its row with `extra` rows (the
// audit row) in one transaction; on a fault nothing of it is recorded.
ArchiveResult RecordCalibration(Archive& archive, CalibrationFacts& facts,
                                const std::string& certificate, ChainRow* extra, int32_t extraCount,
                                ArchiveMessage& message);

// Every calibration of `serial` (every logger's with an empty serial), oldest first.
ArchiveResult ReadCalibrations(Archive& archive, const std::string& serial,
                               std::vector<CalibrationFacts>& calibrations,
                               ArchiveMessage& message);
