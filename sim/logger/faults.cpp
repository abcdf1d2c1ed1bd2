// The logger's per-page CRC faults: a small table of pages whose CRC is sent wrong while their
// count lasts, so that faults can be spread over a whole stream.
#include "sim/logger/logger.h"

namespace sim {

CrcFault* LoggerCrcFault(LoggerFaults& faults, uint16_t page) {
  for (CrcFault& fault : faults.crc) {
    if (fault.count != 0 && fault.page == page) return &fault;
  }
  return nullptr;
}

bool LoggerSetCrcFault(LoggerFaults& faults, uint16_t page, uint32_t count) {
  CrcFault* entry = LoggerCrcFault(faults, page);
  if (entry == nullptr && count == 0) return true;
  for (CrcFault& fault : faults.crc) {
    if (entry == nullptr && fault.count == 0) entry = &fault;
  }
  if (entry == nullptr) return false;
  *entry = CrcFault{page, count};
  return true;
}

}  // namespace sim
