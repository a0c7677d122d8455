// Handles of the player's variables that the death, free-fly, push-pull, drive-object and side-landing
// behaviours use, under the names those behaviours give them (the bytes are the description's).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
inline constexpr auto mf_DeathTime = VarOf<float>(kVars, "mf_DeathTime", 151);
// The quoted name, not the handle, is what VarOf is given, and here the two differ. Look for other
// uses of a variable by its quoted name, because another file may bind the same one under its own
// handle.
inline constexpr auto mf_DeathDelay = VarOf<float>(kVars, "mf_DeathParam", 128);
inline constexpr auto mi_DeathLieAction = VarOf<std::int32_t>(kVars, "mi_DeathAction1", 229);
inline constexpr auto mi_DeathEndAction = VarOf<std::int32_t>(kVars, "mi_DeathAction2", 57);
inline constexpr auto mi_DeathCause = VarOf<std::int32_t>(kVars, "mi_DeathCause", 510);
inline constexpr auto mb_RewindTried = VarOf<std::int32_t>(kVars, "mb_Button4Used", 436);
inline constexpr auto mi_AshSlots = VarOf<std::int32_t>(kVars, "mi_Power", 368);
inline constexpr auto mb_SkipFlyExit = VarOf<std::int32_t>(kVars, "mb_SkipFlyExit", 191);
// This is bound to the same name as kRotatingleverPushPullMove in the rotating lever behaviour, so
// the move codes stored there, 4 for forward and 5 for backward, land in this variable.
inline constexpr auto mi_PushCase = VarOf<std::int32_t>(kVars, "mi_PushPullMove", 90);
inline constexpr auto mf_PushCaseTime = VarOf<float>(kVars, "mf_PushCaseTime", 312);
inline constexpr auto mf_PushEffort = VarOf<float>(kVars, "mf_PushPullRate", 58);
inline constexpr auto mv_PushStartPos = VarOf<MATH_Vector>(kVars, "mv_PushStartPos", 313);
inline constexpr auto mi_ContactKind = VarOf<std::int32_t>(kVars, "mi_PushPullType", 232);
inline constexpr auto mf_SideBlend = VarOf<float>(kVars, "mf_FightEntryValue", 4);
inline constexpr auto mf_PushLimit = VarOf<float>(kVars, "mf_PushLimit", 342);
inline constexpr auto mf_PushBlendCap = VarOf<float>(kVars, "mf_PushBlendCap", 231);
inline constexpr auto mf_StickAngleRaw = VarOf<float>(kVars, "mf_StickAngleAlt", 386);
inline constexpr auto mf_StickRatioSmooth = VarOf<float>(kVars, "mf_StickAmountCopy", 364);
inline constexpr auto mi_DriveSlot = VarOf<std::int32_t>(kVars, "mi_DriveSlot", 127);
// bhv_ProbeSideLanding zeroes this at the start of each run and writes a point only when both
// sideways rays are free and the downward ray finds ground other than the contact object. A reader
// must therefore take the zero vector as no landing.
inline constexpr auto mv_SideLandingPoint = VarOf<MATH_Vector>(kVars, "mv_SideLandingPoint", 234);
} // namespace scripts::Talvan
