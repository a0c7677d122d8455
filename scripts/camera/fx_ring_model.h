// The ground ring's block: its two display copies, its clock and its scale and level keys.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::FX_Ring
{

// The same 0x2A1 is added to the first variables key in kModel, which keeps the two keys paired.
inline constexpr std::uint32_t kModelKey = kOwnKeyFirst + 0x2A1;
inline constexpr std::uint32_t kInitKey = 0x33000d3f;
inline constexpr std::uint32_t kSpawnKey = 0x33000d44;
inline constexpr std::uint32_t kAnimateKey = 0x33000d4f;
inline constexpr std::uint32_t kWaitDestroyKey = 0x33000d46;
// Two keys the data binds to a function that does nothing.
inline constexpr std::uint32_t kNothingKeyA = 0x1b0505a4;
inline constexpr std::uint32_t kNothingKeyB = 0x1b0505a5;
// The ring the feedback manager copies.
inline constexpr std::uint32_t kTemplateKey = 0x33000d47;

// The counts size the block's arrays, the constant tables and the last segment indices alike, so a
// change here needs new table values and new offsets.
inline constexpr std::uint32_t kScaleKeys = 5;
inline constexpr std::uint32_t kAlphaKeys = 3;

// Each array takes one word more than its elements. Three ints at 32 need 4 + 12 = 16 bytes and
// end at 48; five vectors need 4 + 60 = 64 and end at 112, where the scale times begin.
inline constexpr VarRow kVars[] = {
    {"mi_AlphaSegment", type::Int, 0},
    {"mi_ScaleSegment", type::Int, 4},
    {"mb_ScaleDone", type::Int, 8},
    {"mb_AlphaDone", type::Int, 12},
    {"mf_EndTime", type::Float, 16},
    {"mf_Time", type::Float, 20},
    {"mo_CopyB", type::Object, 24},
    {"mo_CopyA", type::Object, 28},
    {"mai_AlphaKeys", type::Int, 32, Storage::AiArray, kAlphaKeys},
    {"mav_ScaleKeys", type::Vector, 48, Storage::AiArray, kScaleKeys},
    {"maf_ScaleTimes", type::Float, 112, Storage::AiArray, kScaleKeys},
    {"maf_AlphaTimes", type::Float, 136, Storage::AiArray, kAlphaKeys},
};
// The level times start at 136 and need 4 + 12 bytes, which gives 152.
inline constexpr std::uint32_t kBlockSize = 152;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "fills the key tables (event 5)"},
    {kSpawnKey, "makes the two copies (track 2)"},
    {kAnimateKey, "plays the keys"},
    {kWaitDestroyKey, "removes the copies and the ring"},
    {kNothingKeyA, "nothing"},
    {kNothingKeyB, "nothing"},
};

// Only the spawn function is bound to a track, number 2, and only the init to an event, number 5.
// The animate and wait functions are absent from both lists because the ring reaches them by
// switching its current track.
inline constexpr ModelDescription kModel = {
    .name = "FX_Ring",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x2A1,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kSpawnKey}, .events = {0, 0, 0, 0, 0, kInitKey}},
};

} // namespace scripts::FX_Ring
