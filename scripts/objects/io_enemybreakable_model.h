// The description of the enemy breakable: an obstacle that counts the hits of one kind of enemy and breaks
// at its threshold, telling up to five receivers, hiding itself and three objects and, after a delay,
// breaking its two pieces; whether it broke is kept under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_EnemyBreakable
{

inline constexpr std::uint32_t kMessagesKey = 0x3300fd33;
inline constexpr std::uint32_t kHideKey = 0x3300fd36;
inline constexpr std::uint32_t kInitKey = 0x3300fd37;
inline constexpr std::uint32_t kSaveKey = 0x3300fd38;
// The model of the enemies whose hits count.
inline constexpr std::uint32_t kBreakerModelKey = 0x130172c8;

inline constexpr std::uint32_t kMessages = 5;

inline constexpr VarRow kVars[] = {
    {"mi_HitCount", type::Int, 0},
    {"mi_Broken", type::Int, 4},
    {"mai_BreakMsgParam", type::Int, 12, Storage::PlainRun, kMessages},
    {"mao_BreakPieces", type::Object, 36, Storage::PlainRun, 2},
    {"mai_BreakMsgValue", type::Int, 48, Storage::PlainRun, kMessages},
    {"mf_PieceDelay", type::Float, 68},
    {"maf_BreakMsgDelay", type::Float, 72, Storage::AiArray, kMessages},
    {"mi_HitsNeeded", type::Int, 96},
    {"mao_BreakTargets", type::Object, 104, Storage::PlainRun, kMessages},
    {"mai_BreakMsgId", type::Int, 128, Storage::PlainRun, kMessages},
    {"mao_HiddenOnBreak", type::Object, 152, Storage::PlainRun, 3},
    {"mk_owner", type::Int, 164, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
};
inline constexpr std::uint32_t kBlockSize = 168;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "the breakers' hits, its own 110 for the pieces, the checkpoint (track 0)"},
    {kHideKey, "hides the object (bound by no event of the data)"},
    {kInitKey, "receipt, the message track, the pieces whole, the saved state (event 5)"},
    {kSaveKey, "saves whether it broke (event 8)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_EnemyBreakable",
    .key = kOwnKeyFirst + 0x2E9,
    .variablesKey = kOwnVariablesFirst + 0x2E9,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, 0, kInitKey, 0, 0, kSaveKey}},
};

} // namespace scripts::IO_EnemyBreakable
