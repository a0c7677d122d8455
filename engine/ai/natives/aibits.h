// Bit sets kept in int arrays of scripts: bit n is bit n mod 32 of word n / 32. Every bit index is
// checked against the array's dimension word: a bit outside reads as clear and is never written.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

void AI_Bits_Set(std::uint32_t* set, std::int32_t bit);
void AI_Bits_Clear(std::uint32_t* set, std::int32_t bit);
void AI_Bits_Toggle(std::uint32_t* set, std::int32_t bit);
std::int32_t AI_Bits_Test(const std::uint32_t* set, std::int32_t bit);
// Bits first to last inclusive; nothing unless 0 <= first <= last and last lies in the set.
void AI_Bits_SetRange(std::uint32_t* set, std::int32_t first, std::int32_t last);
void AI_Bits_ClearRange(std::uint32_t* set, std::int32_t first, std::int32_t last);
// Entries i below count whose index differs from skip match when bit indices[i] is set and expected[i]
// is not 0, or the bit is clear and expected[i] is 0. AllMatch: 1 when every compared entry matches and
// at least one was compared. AnyMatch: 1 when one matches.
std::int32_t AI_Bits_AllMatch(const std::uint32_t* set, const std::int32_t* indices, const std::int32_t* expected,
                              std::int32_t count, std::int32_t skip);
std::int32_t AI_Bits_AnyMatch(const std::uint32_t* set, const std::int32_t* indices, const std::int32_t* expected,
                              std::int32_t count, std::int32_t skip);
// Each code: 0 none, below 10000 the bit must be set, above 10000 bit code - 10000 must be clear,
// 10000 always holds. 1 when all four hold.
std::int32_t AI_Bits_TestCodes(const std::uint32_t* set, std::int32_t c1, std::int32_t c2, std::int32_t c3,
                               std::int32_t c4);

// The global bit set that natives 10518-10520 act on; null until a script selects one.
std::uint32_t* AI_Bits_GetGlobal();
// The global bit set refers into that instance's variable block: it is forgotten when the instance goes.
void AI_Bits_ForgetInstance(const AI_Instance* instance);

extern const AI_NativeRow AI_BitsRows[];
extern const std::size_t AI_BitsRowCount;
