// The PKIStatus values and PKIFailureInfo bits of a time-stamp response, as named by RFC 3161.
#include "vandesk/anchor/response_status.h"

#include <array>

namespace {

constexpr std::array<const char*, 6> STATUS_NAMES = {"granted",           "grantedWithMods",
                                                     "rejection",         "waiting",
                                                     "revocationWarning", "revocationNotification"};

struct FailureName {
  int bit;
  const char* name;
};

constexpr std::array<FailureName, 8> FAILURE_NAMES = {{
    {TS_INFO_BAD_ALG, "badAlg"},
    {TS_INFO_BAD_REQUEST, "badRequest"},
    {TS_INFO_BAD_DATA_FORMAT, "badDataFormat"},
    {TS_INFO_TIME_NOT_AVAILABLE, "timeNotAvailable"},
    {TS_INFO_UNACCEPTED_POLICY, "unacceptedPolicy"},
    {TS_INFO_UNACCEPTED_EXTENSION, "unacceptedExtension"},
    {TS_INFO_ADD_INFO_NOT_AVAILABLE, "addInfoNotAvailable"},
    {TS_INFO_SYSTEM_FAILURE, "systemFailure"},
}};

std::string StatusName(long status) {
  if (status >= 0 && status < static_cast<long>(STATUS_NAMES.size())) {
    return STATUS_NAMES[static_cast<std::size_t>(status)];
  }
  return "status " + std::to_string(status);
}

// The failure bits set, as ": badAlg, badRequest"; empty when none.
std::string FailureNames(TS_STATUS_INFO* info) {
  const ASN1_BIT_STRING* bits = TS_STATUS_INFO_get0_failure_info(info);
  std::string names;
  if (bits == nullptr) return names;
  for (const FailureName& failure : FAILURE_NAMES) {
    if (ASN1_BIT_STRING_get_bit(bits, failure.bit) == 0) continue;
    names += names.empty() ? ": " : ", ";
    names += failure.name;
  }
  return names;
}

}  // namespace

AnchorResult CheckGranted(TS_RESP* response, std::string& why) {
  TS_STATUS_INFO* info = TS_RESP_get_status_info(response);
  const long status = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(info));
  if (status == TS_STATUS_GRANTED || status == TS_STATUS_GRANTED_WITH_MODS) return ANCHOR_OK;
  why = "the time-stamping authority refused the request (" + StatusName(status) +
        FailureNames(info) + ")";
  return ANCHOR_REFUSED;
}
