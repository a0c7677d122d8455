// The description of the enemy cinematic link: up to four actors held in a scripted animation, with per
// actor whether the link puts it into its cinematic action when it plays and into its free action when it
// releases.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Enemies_CinematicLink
{

inline constexpr std::uint32_t kModelKey = 0x1301359A;
inline constexpr std::uint32_t kSetupKey = 0x13013596;
inline constexpr std::uint32_t kEndWaitKey = 0x1301359C;

inline constexpr std::uint32_t kActors = 4;

inline constexpr VarRow kVars[] = {
    {"mi_LinkState", type::Int, 0},
    {"mao_LinkActors", type::Object, 4, Storage::AiArray, kActors},
    {"mai_LinkHoldAction", type::Int, 24, Storage::AiArray, kActors},
    {"mai_LinkReleaseAction", type::Int, 44, Storage::AiArray, kActors},
};
inline constexpr std::uint32_t kBlockSize = 64;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kSetupKey, "sets the link up (event 5)"},
    {kEndWaitKey, "waits for the end actions, then releases (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Enemies_CinematicLink",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x31,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, 0, kSetupKey, 0}},
};

inline constexpr auto mi_LinkState = VarOf<std::int32_t>(kVars, "mi_LinkState", 0);
inline constexpr auto mao_LinkActors = ArrayOf<std::uint32_t>(kVars, "mao_LinkActors", 1);
inline constexpr auto mai_LinkHoldAction = ArrayOf<std::int32_t>(kVars, "mai_LinkHoldAction", 2);
inline constexpr auto mai_LinkReleaseAction = ArrayOf<std::int32_t>(kVars, "mai_LinkReleaseAction", 3);

} // namespace scripts::Enemies_CinematicLink
