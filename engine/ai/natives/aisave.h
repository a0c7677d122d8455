// Saved games, checkpoints and the persistent progress flags: the header of the saved-game block, the AI
// flag set mirrored into the profile, the shell's status words and natives 6500-6514.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t AI_kSaveMarker = 0x00080064;
inline constexpr std::uint32_t AI_kSaveFlags = 16;
inline constexpr int AI_kFlagWords = 4;
inline constexpr int AI_kSaveStatus = 0;
inline constexpr int AI_kLoadStatus = 3;

// Fills the header and hands the block to the shell; status word 0 gets 1 on success, 2 on failure.
void AI_Save_WriteGame(int slot, int kind, int value);
// Has the shell fill the block from a saved game; status word 3 gets 1 on success, 2 on failure.
void AI_Save_ReadGame(int slot);
// Stage, map location 0, play time, flags OR-ed in, the universe's variables, then the record tables.
void AI_Save_ApplyBuffer();
// 0 out of the shell's range.
std::uint32_t AI_Save_GetStatus(int index);

// One word of the AI flag set (0-3); out of range has no effect and reads 0.
void AI_Save_ClearFlagWord(int word);
void AI_Save_OrFlagWord(int word, std::uint32_t bits);
std::uint32_t AI_Save_GetFlagWord(int word);
// Bits 32-63 address word + 1. The setter mirrors the word into the profile and saves the profile; the
// getter answers the masked word. A word or bit out of range has no effect and reads 0.
void AI_Save_SetProfileFlag(int word, int bit);
std::uint32_t AI_Save_GetProfileFlag(int word, int bit);
// Copies the four words into the current profile's flag words, without saving the profile.
void AI_Save_MirrorFlagWords();

extern const AI_NativeRow AI_SaveRows[];
extern const std::size_t AI_SaveRowCount;
