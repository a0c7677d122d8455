// Handles of the player's variables that the linked figure, the rest actions, the small world links and
// the drinking and push start use, made from the description.
#pragma once

#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
// The linked figure's tables ([column, row]) and what it plays.
inline constexpr auto maai_FigureIdle = Array2Of<std::int32_t>(kVars, "maai_FigureIdle");
inline constexpr auto maai_FigureAction = Array2Of<std::int32_t>(kVars, "maai_FigureAction");
inline constexpr auto mi_FigureIdleRow = VarOf<std::int32_t>(kVars, "mi_FigureIdleRow");
inline constexpr auto mi_FigureIdleColumn = VarOf<std::int32_t>(kVars, "mi_FigureIdleColumn");
inline constexpr auto mf_FigureIdleDelay = VarOf<float>(kVars, "mf_FigureIdleDelay");
inline constexpr auto mi_FigureActionRow = VarOf<std::int32_t>(kVars, "mi_FigureActionRow");
inline constexpr auto mi_FigureActionColumn = VarOf<std::int32_t>(kVars, "mi_FigureActionColumn");
inline constexpr auto mf_FigureActionTime = VarOf<float>(kVars, "mf_FigureActionTime");
// Seconds to hold a requested action; -1 until it ends, 0 none.
inline constexpr auto mf_FigureActionHold = VarOf<float>(kVars, "mf_FigureActionHold");

// The weapons' switches and objects.
inline constexpr auto mb_HasMainWeapon = VarOf<std::int32_t>(kVars, "mb_HasMainWeapon");
inline constexpr auto mb_HasSecondWeapon = VarOf<std::int32_t>(kVars, "mb_HasSecondWeapon");
inline constexpr auto mo_MainWeapon = VarOf<std::uint32_t>(kVars, "mo_MainWeapon");
inline constexpr auto mo_SecondWeapon = VarOf<std::uint32_t>(kVars, "mo_SecondWeapon");
// 2 while the main weapon is drawn.
inline constexpr auto mi_MainWeaponHandPos = VarOf<std::int32_t>(kVars, "mi_MainWeaponHandPos");

// The rest actions.
inline constexpr auto mi_HangAction136 = VarOf<std::int32_t>(kVars, "mi_HangAction136");
inline constexpr auto mi_HangAction152 = VarOf<std::int32_t>(kVars, "mi_HangAction152");
inline constexpr auto mf_ArmedMoveDelay = VarOf<float>(kVars, "mf_ArmedMoveDelay");

// The dialog lines, the contact release, the camera follower and the world's resources.
inline constexpr auto mi_DialogLine = VarOf<std::int32_t>(kVars, "mi_DialogLine");
inline constexpr auto mi_Int1900 = VarOf<std::int32_t>(kVars, "mi_Int1900");
inline constexpr auto mo_Target = VarOf<std::uint32_t>(kVars, "mo_Target");
inline constexpr auto mb_ScriptHold = VarOf<std::int32_t>(kVars, "mb_ScriptHold");
inline constexpr auto mo_CameraFollower = VarOf<std::uint32_t>(kVars, "mo_CameraFollower");
inline constexpr auto mp_WorldResourceA = VarOf<std::uint32_t>(kVars, "mp_WorldResourceA");
inline constexpr auto mp_WorldResourceB = VarOf<std::uint32_t>(kVars, "mp_WorldResourceB");

// The splash and drip phases: their stamps and the channel objects they emit at.
inline constexpr auto mf_StampA = VarOf<float>(kVars, "mf_StampA");
inline constexpr auto mf_StampB = VarOf<float>(kVars, "mf_StampB");
inline constexpr auto mf_StampC = VarOf<float>(kVars, "mf_StampC");
inline constexpr auto mf_EventStampTime = VarOf<float>(kVars, "mf_EventStampTime");
inline constexpr auto mo_Hand1Effector = VarOf<std::uint32_t>(kVars, "mo_Hand1Effector");
inline constexpr auto mo_Hand2Effector = VarOf<std::uint32_t>(kVars, "mo_Hand2Effector");
inline constexpr auto mo_Channel11Object = VarOf<std::uint32_t>(kVars, "mo_Channel11Object");
inline constexpr auto mo_Channel12Object = VarOf<std::uint32_t>(kVars, "mo_Channel12Object");
inline constexpr auto mo_Channel13Object = VarOf<std::uint32_t>(kVars, "mo_Channel13Object");
inline constexpr auto mo_Channel14Object = VarOf<std::uint32_t>(kVars, "mo_Channel14Object");
inline constexpr auto mo_BlurObject3 = VarOf<std::uint32_t>(kVars, "mo_BlurObject3");
inline constexpr auto mo_BlurObject4 = VarOf<std::uint32_t>(kVars, "mo_BlurObject4");

// The contact object's sounds and the held strand.
inline constexpr auto mi_PushPullType = VarOf<std::int32_t>(kVars, "mi_PushPullType");
inline constexpr auto mi_ContactLoopSound = VarOf<std::int32_t>(kVars, "mi_ContactLoopSound");
inline constexpr auto mb_StrandCaught = VarOf<std::int32_t>(kVars, "mb_StrandCaught");
inline constexpr auto mo_StrandSegment = VarOf<std::uint32_t>(kVars, "mo_StrandSegment");

// The hot-spot grab.
inline constexpr auto mf_WallRunSpeedBlend = VarOf<float>(kVars, "mf_WallRunSpeedBlend");
inline constexpr auto mb_WallingWallFound = VarOf<std::int32_t>(kVars, "mb_WallingWallFound");
inline constexpr auto mi_WallRunAction = VarOf<std::int32_t>(kVars, "mi_WallRunAction");
// The height the player took off from.
inline constexpr auto mf_WallingEntryZ = VarOf<float>(kVars, "mf_WallingEntryZ");
} // namespace scripts::Talvan
