// What a mission's certificate repeats: the result signed (serial, mission, verdict,
// excursions, references), the archived files with their SHA-256, and every signature with
// whether it covers the current state; as the plain texts vanchart's certificate pages draw.
#pragma once

#include <string>

#include "vanchart/outputs/pdf_certificate.h"
#include "vandesk/archive/mission_record.h"
#include "vandesk/archive/mission_review.h"

// `archive` names where the record is kept (a server's URI with its password masked).
CertificateContent MissionCertificate(const MissionRecord& record, const MissionState& state,
                                      const std::string& archive);
