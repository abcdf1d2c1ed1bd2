// Page reading: a run of 32-byte logger pages streamed after one select and read command, each
// page proved by its CRC16, resumed at a failed page on the next call.
#pragma once

#include <cstdint>

// Reads pages pageCursor .. firstPage + pageCount - 1 into `target` (page p at offset
// (p - firstPage) * 32). 1 when all were read and proved; 0 at the first failure, with
// pageCursor left on the failed page and every page before it stored.
int16_t ReadPages(int16_t firstPage, int16_t pageCount, int16_t& pageCursor, uint8_t* target);
