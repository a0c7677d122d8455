// Handles of the player's variables that the linked figure, the rest actions, the small world links and
// the drinking and push start use, made from the description.
#pragma once

#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
// The linked figure's tables ([column, row]) and what it plays.
inline constexpr auto maai_FigureIdle = Array2Of<std::int32_t>(kVars, "maai_FigureIdle", 581);
inline constexpr auto maai_FigureAction = Array2Of<std::int32_t>(kVars, "maai_FigureAction", 378);
inline constexpr auto mi_FigureIdleRow = VarOf<std::int32_t>(kVars, "mi_FigureIdleRow", 160);
inline constexpr auto mi_FigureIdleColumn = VarOf<std::int32_t>(kVars, "mi_FigureIdleColumn", 66);
inline constexpr auto mf_FigureIdleDelay = VarOf<float>(kVars, "mf_FigureIdleDelay", 145);
inline constexpr auto mi_FigureActionRow = VarOf<std::int32_t>(kVars, "mi_FigureActionRow", 334);
inline constexpr auto mi_FigureActionColumn = VarOf<std::int32_t>(kVars, "mi_FigureActionColumn", 194);
inline constexpr auto mf_FigureActionTime = VarOf<float>(kVars, "mf_FigureActionTime", 49);
// Seconds to hold a requested action; -1 until it ends, 0 none.
inline constexpr auto mf_FigureActionHold = VarOf<float>(kVars, "mf_FigureActionHold", 101);

// The weapons' switches and objects.
inline constexpr auto mb_HasMainWeapon = VarOf<std::int32_t>(kVars, "mb_HasMainWeapon", 269);
inline constexpr auto mb_HasSecondWeapon = VarOf<std::int32_t>(kVars, "mb_HasSecondWeapon", 338);
inline constexpr auto mo_MainWeapon = VarOf<std::uint32_t>(kVars, "mo_MainWeapon", 544);
inline constexpr auto mo_SecondWeapon = VarOf<std::uint32_t>(kVars, "mo_SecondWeapon", 514);
// 2 while the main weapon is drawn.
inline constexpr auto mi_MainWeaponHandPos = VarOf<std::int32_t>(kVars, "mi_MainWeaponHandPos", 27);

// The rest actions.
inline constexpr auto mi_HangAction136 = VarOf<std::int32_t>(kVars, "mi_HangAction136", 400);
inline constexpr auto mi_HangAction152 = VarOf<std::int32_t>(kVars, "mi_HangAction152", 562);
inline constexpr auto mf_ArmedMoveDelay = VarOf<float>(kVars, "mf_ArmedMoveDelay", 302);

// The dialog lines, the contact release, the camera follower and the world's resources.
inline constexpr auto mi_DialogLine = VarOf<std::int32_t>(kVars, "mi_DialogLine", 521);
inline constexpr auto mi_Int1900 = VarOf<std::int32_t>(kVars, "mi_Int1900", 266);
inline constexpr auto mo_Target = VarOf<std::uint32_t>(kVars, "mo_Target", 148);
inline constexpr auto mb_ScriptHold = VarOf<std::int32_t>(kVars, "mb_ScriptHold", 327);
inline constexpr auto mo_CameraFollower = VarOf<std::uint32_t>(kVars, "mo_CameraFollower", 379);
inline constexpr auto mp_WorldResourceA = VarOf<std::uint32_t>(kVars, "mp_WorldResourceA", 414);
inline constexpr auto mp_WorldResourceB = VarOf<std::uint32_t>(kVars, "mp_WorldResourceB", 424);

// The splash and drip phases: their stamps and the channel objects they emit at.
inline constexpr auto mf_StampA = VarOf<float>(kVars, "mf_StampA", 2);
inline constexpr auto mf_StampB = VarOf<float>(kVars, "mf_StampB", 86);
inline constexpr auto mf_StampC = VarOf<float>(kVars, "mf_StampC", 287);
inline constexpr auto mf_EventStampTime = VarOf<float>(kVars, "mf_EventStampTime", 223);
inline constexpr auto mo_Hand1Effector = VarOf<std::uint32_t>(kVars, "mo_Hand1Effector", 551);
inline constexpr auto mo_Hand2Effector = VarOf<std::uint32_t>(kVars, "mo_Hand2Effector", 422);
inline constexpr auto mo_Channel11Object = VarOf<std::uint32_t>(kVars, "mo_Channel11Object", 409);
inline constexpr auto mo_Channel12Object = VarOf<std::uint32_t>(kVars, "mo_Channel12Object", 505);
inline constexpr auto mo_Channel13Object = VarOf<std::uint32_t>(kVars, "mo_Channel13Object", 433);
inline constexpr auto mo_Channel14Object = VarOf<std::uint32_t>(kVars, "mo_Channel14Object", 552);
inline constexpr auto mo_BlurObject3 = VarOf<std::uint32_t>(kVars, "mo_BlurObject3", 486);
inline constexpr auto mo_BlurObject4 = VarOf<std::uint32_t>(kVars, "mo_BlurObject4", 353);

// The contact object's sounds and the held strand.
inline constexpr auto mi_PushPullType = VarOf<std::int32_t>(kVars, "mi_PushPullType", 232);
inline constexpr auto mi_ContactLoopSound = VarOf<std::int32_t>(kVars, "mi_ContactLoopSound", 207);
inline constexpr auto mb_StrandCaught = VarOf<std::int32_t>(kVars, "mb_StrandCaught", 87);
inline constexpr auto mo_StrandSegment = VarOf<std::uint32_t>(kVars, "mo_StrandSegment", 205);

// The hot-spot grab.
inline constexpr auto mf_WallRunSpeedBlend = VarOf<float>(kVars, "mf_WallRunSpeedBlend", 157);
inline constexpr auto mb_WallingWallFound = VarOf<std::int32_t>(kVars, "mb_WallingWallFound", 167);
inline constexpr auto mi_WallRunAction = VarOf<std::int32_t>(kVars, "mi_WallRunAction", 237);
// The height the player took off from.
inline constexpr auto mf_WallingEntryZ = VarOf<float>(kVars, "mf_WallingEntryZ", 77);
} // namespace scripts::Talvan
