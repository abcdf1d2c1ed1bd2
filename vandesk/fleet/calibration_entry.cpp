// Checking a calibration's dates and its certificate.
#include "vandesk/fleet/calibration_entry.h"

#include <string_view>

#include "vandesk/base/regular_file.h"

namespace {

// Whether `bytes` is UTF-8 text a person reads: well-formed sequences, no NUL and no control
// character but tab, line feed, carriage return and form feed.
bool IsText(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      if (lead == 0x7F ||
          (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r' && lead != '\f')) {
        return false;
      }
      ++i;
      continue;
    }
    // Leads 0x80 to 0xC1 get length 0: continuation bytes cannot begin a sequence, and 0xC0 and
    // 0xC1 could only begin overlong forms.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > bytes.size()) return false;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. For
    // C2 B0 the lead gives 2, and (2 << 6) | 0x30 is 0xB0, the degree sign.
    uint32_t point = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    // The smallest code point that needs this length; E0 80 AF decodes to 0x2F, below 0x800, and
    // is refused as overlong.
    const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

// Works on a local entry and copies it out last, so a bad due date cannot leave a new calibration
// date behind. When both texts are bad, `why` names --calibrated.
FleetResult ReadCalibrationDates(const std::string& calibrated, const std::string& due,
                                 CalibrationEntry& entry, std::string& why) {
  CalibrationEntry read;
  if (!ParseCalendarDate(calibrated, read.calibrated)) {
    why = "--calibrated '" + calibrated + "': not a date YYYY-MM-DD";
    return FLEET_BAD_DATE;
  }
  if (!ParseCalendarDate(due, read.due)) {
    why = "--due '" + due + "': not a date YYYY-MM-DD";
    return FLEET_BAD_DATE;
  }
  if (DayNumber(read.due) < DayNumber(read.calibrated)) {
    why = "--due " + due + " is before the calibration on " + calibrated;
    return FLEET_BAD_DATE;
  }
  entry = read;
  return FLEET_OK;
}

FleetResult ReadCertificate(const char* path, std::string& bytes, CertificateKind& kind,
                            std::string& why) {
  std::string read;
  std::string fault;
  if (!ReadRegularFile(path, CERTIFICATE_SIZE_MAX, read, fault)) {
    // rfind with position 0 tests for a prefix. The size fault is reworded in MiB, and other
    // faults pass through as they came.
    why = std::string(path) + ": " +
          (fault.rfind("is larger than", 0) == 0 ? std::string("is larger than 20 MiB") : fault);
    return FLEET_BAD_CERTIFICATE;
  }
  // Must come before the kind is chosen: IsText finds nothing wrong with zero bytes and would make
  // an empty file a text.
  if (read.empty()) {
    why = std::string(path) + ": is empty";
    return FLEET_BAD_CERTIFICATE;
  }
  // Tested before IsText because a PDF body may hold binary bytes that IsText refuses.
  if (read.rfind("%PDF-", 0) == 0) {
    kind = CERTIFICATE_PDF;
  } else if (IsText(read)) {
    kind = CERTIFICATE_TEXT;
  } else {
    why = std::string(path) + ": is neither a PDF nor a text file";
    return FLEET_BAD_CERTIFICATE;
  }
  bytes = std::move(read);
  return FLEET_OK;
}

const char* CertificateKindName(CertificateKind kind) {
  return kind == CERTIFICATE_PDF ? "pdf" : "text";
}
