// Handles of the player's variables that the death, free-fly, push-pull, drive-object and side-landing
// behaviours use, under the names those behaviours give them (the bytes are the description's).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
inline constexpr auto mf_DeathTime = VarOf<float>(kVars, "mf_DeathTime");
inline constexpr auto mf_DeathDelay = VarOf<float>(kVars, "mf_DeathParam");
inline constexpr auto mi_DeathLieAction = VarOf<std::int32_t>(kVars, "mi_DeathAction1");
inline constexpr auto mi_DeathEndAction = VarOf<std::int32_t>(kVars, "mi_DeathAction2");
inline constexpr auto mi_DeathCause = VarOf<std::int32_t>(kVars, "mi_DeathCause");
inline constexpr auto mb_RewindTried = VarOf<std::int32_t>(kVars, "mb_Button4Used");
inline constexpr auto mi_AshSlots = VarOf<std::int32_t>(kVars, "mi_Power");
inline constexpr auto mb_SkipFlyExit = VarOf<std::int32_t>(kVars, "mb_SkipFlyExit");
inline constexpr auto mi_PushCase = VarOf<std::int32_t>(kVars, "mi_PushPullMove");
inline constexpr auto mf_PushCaseTime = VarOf<float>(kVars, "mf_PushCaseTime");
inline constexpr auto mf_PushEffort = VarOf<float>(kVars, "mf_PushPullRate");
inline constexpr auto mv_PushStartPos = VarOf<MATH_Vector>(kVars, "mv_PushStartPos");
inline constexpr auto mi_ContactKind = VarOf<std::int32_t>(kVars, "mi_PushPullType");
inline constexpr auto mf_SideBlend = VarOf<float>(kVars, "mf_FightEntryValue");
inline constexpr auto mf_PushLimit = VarOf<float>(kVars, "mf_PushLimit");
inline constexpr auto mf_PushBlendCap = VarOf<float>(kVars, "mf_PushBlendCap");
inline constexpr auto mf_StickAngleRaw = VarOf<float>(kVars, "mf_StickAngleAlt");
inline constexpr auto mf_StickRatioSmooth = VarOf<float>(kVars, "mf_StickAmountCopy");
inline constexpr auto mi_DriveSlot = VarOf<std::int32_t>(kVars, "mi_DriveSlot");
inline constexpr auto mv_SideLandingPoint = VarOf<MATH_Vector>(kVars, "mv_SideLandingPoint");
} // namespace scripts::Talvan
