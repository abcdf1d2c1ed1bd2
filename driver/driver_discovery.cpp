// Finding the two resident drivers among vectors 0x60-0x66 by the ID strings their vectors
// point at, and reading those strings as the drivers' versions.
#include <cstring>

#include "driver/driver_gate.h"
#include "platform/far_memory.h"

namespace {

constexpr uint16_t FIRST_DRIVER_VECTOR = 0x60;
constexpr uint16_t LAST_DRIVER_VECTOR = 0x66;
constexpr uint8_t LONGEST_ID = 50;
constexpr uint16_t ID_LENGTH_AT = 5;
constexpr uint16_t ID_TEXT_AT = 6;

// The far address held in the vector of `number`, or 0000:0000 when there is no such vector.
FarPointer VectorEntry(uint16_t number) {
  if (number > 0xFF) return FarPointer{0, 0};
  const uint8_t* vector = ResolveFarMemory(FarPointer{0, static_cast<uint16_t>(4 * number)}, 4);
  if (vector == nullptr) return FarPointer{0, 0};
  return FarPointer{static_cast<uint16_t>(vector[2] | (vector[3] << 8)),
                    static_cast<uint16_t>(vector[0] | (vector[1] << 8))};
}

bool IsMainDriverId(const char* id) {
  return std::strncmp(id, "ZARNF", 5) == 0;
}

// "VYR", then "F", and no "X" as seventh character (an ID shorter than seven has none).
bool IsSubDriverId(const char* id) {
  return std::strncmp(id, "VYRF", 4) == 0 && (std::strlen(id) < 7 || id[6] != 'X');
}

}  // namespace

int16_t NetReadDriverId(uint16_t interruptNumber, char* text) {
  FarPointer entry = VectorEntry(interruptNumber);
  if (entry.segment == 0 && entry.offset == 0) return 0;
  // An entry that names no lent memory has no ID block to read: as good as an empty vector.
  const uint8_t* block = ResolveFarMemory(entry, ID_TEXT_AT);
  if (block == nullptr) return 0;
  uint8_t length = block[ID_LENGTH_AT];
  if (length > LONGEST_ID) return -1;
  block = ResolveFarMemory(entry, ID_TEXT_AT + length);
  if (block == nullptr) return 0;
  std::memcpy(text, block + ID_TEXT_AT, length);
  text[length] = '\0';
  return 1;
}

int16_t NetFindDrivers(uint16_t& subVector, uint16_t& mainVector) {
  subVector = 0;
  mainVector = 0;
  for (uint16_t number = FIRST_DRIVER_VECTOR; number <= LAST_DRIVER_VECTOR; ++number) {
    char id[LONGEST_ID + 1];
    if (NetReadDriverId(number, id) != 1) continue;
    if (IsMainDriverId(id)) mainVector = number;
    if (IsSubDriverId(id)) subVector = number;
  }
  return subVector != 0 && mainVector != 0 ? 1 : 0;
}

int16_t NetMainDriverVersion(char* text) {
  return MainDriverVector == 0 ? 0 : NetReadDriverId(MainDriverVector, text);
}

int16_t NetSubDriverVersion(int16_t, char* text) {
  return SubDriverVector == 0 ? 0 : NetReadDriverId(SubDriverVector, text);
}
