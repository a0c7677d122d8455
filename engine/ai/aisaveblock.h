// The engine-wide saved-game block (51740 bytes, little-endian): header words, the AI flag words, the
// universe's saved variables and the two stored tables of the per-instance records. Static data, so
// records can link to its slots through 32-bit fields.
#pragma once

#include <cstdint>
#include <cstring>

inline constexpr std::uint32_t AI_kSaveBlockSize = 51740;
inline constexpr std::uint32_t AI_kSaveVariables = 32;
inline constexpr std::uint32_t AI_kSaveVariablesEnd = 132;
inline constexpr std::uint32_t AI_kSaveShortSize = 132;
inline constexpr std::uint32_t AI_kSaveExtendedSize = 136;
inline constexpr std::uint32_t AI_kSaveShortSlots = 140;
inline constexpr std::uint32_t AI_kSaveExtendedSlots = 48140;
inline constexpr std::uint32_t AI_kShortSlotCount = 4000;
inline constexpr std::uint32_t AI_kExtendedSlotCount = 100;
inline constexpr std::uint32_t AI_kShortRecordSize = 12;
inline constexpr std::uint32_t AI_kExtendedRecordSize = 36;

extern std::uint8_t AI_SaveBlock[AI_kSaveBlockSize];

inline std::uint32_t AI_Save_ReadWord(std::uint32_t offset)
{
    std::uint32_t word;
    std::memcpy(&word, AI_SaveBlock + offset, 4);
    return word;
}

inline void AI_Save_WriteWord(std::uint32_t offset, std::uint32_t word)
{
    std::memcpy(AI_SaveBlock + offset, &word, 4);
}
