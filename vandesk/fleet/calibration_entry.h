// A logger's calibration as a user enters it (`vandesk logger calibration`): the day it was
// calibrated and the day it is next due, and the certificate that proves it, read and checked
// before anything of it is kept.
#pragma once

#include <cstddef>
#include <string>

#include "vandesk/fleet/calendar_date.h"
#include "vandesk/fleet/fleet_result.h"

// The largest certificate kept.
inline constexpr std::size_t CERTIFICATE_SIZE_MAX = 20 * 1024 * 1024;

enum CertificateKind : int16_t {
  CERTIFICATE_PDF = 0,  // begins "%PDF-"
  CERTIFICATE_TEXT =
      1,  // UTF-8 text: no NUL, no control characters but tab, line breaks, form feed
};

struct CalibrationEntry {
  CalendarDate calibrated;
  CalendarDate due;
};

// Both dates, each exactly YYYY-MM-DD, the due date not before the calibration. On a fault
// `entry` is left as it was and `why` names the option ("--due '2026-02-30': not a date
// YYYY-MM-DD").
FleetResult ReadCalibrationDates(const std::string& calibrated, const std::string& due,
                                 CalibrationEntry& entry, std::string& why);

// The certificate at `path`: a regular file (never waited on), not empty, at most
// CERTIFICATE_SIZE_MAX bytes, a PDF or a text. Its bytes in `bytes`; one line in `why`
// ("PATH: is larger than 20 MiB").
FleetResult ReadCertificate(const char* path, std::string& bytes, CertificateKind& kind,
                            std::string& why);

// "pdf" or "text".
const char* CertificateKindName(CertificateKind kind);
