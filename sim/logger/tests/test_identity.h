// The identity the logger tests give their loggers: family code 0x21, a serial, its CRC byte.
#pragma once

#include <cstdint>

namespace sim {

inline constexpr uint8_t TEST_IDENTITY[8] = {0x21, 0x6B, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E};

}  // namespace sim
