// The bytes of the interrupt vector table, the 1024-byte block that far memory keeps at
// 0000:0000; for the vector code of this library only (callers read vectors through far memory).
#pragma once

#include <cstdint>

inline constexpr uint32_t VECTOR_TABLE_SIZE = 1024;

uint8_t* VectorTableBytes();
