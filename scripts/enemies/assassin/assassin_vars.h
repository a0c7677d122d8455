// The handles of the Assassin's variables.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/assassin/assassin_model.h"
#include "scripts/enemies/assassin/assassin_reads.h"
#include "scripts/enemies/assassin/assassin_rows.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/statedrows.h"

#include <cstdint>

namespace scripts::Assassin
{

// The rows the common copies were written against are the description's; the communication's life
// value is the wall distance (one float read two ways).
static_assert(RowsMatch(kStatedRows, kVars));
// Moving the wall distance or the Life row alone stops the build, which keeps both readings on one
// word at offset 0.
static_assert(FindVar(kVars, "mf_WallDistance").offset == kReads[0].offset);

// Bits of mi_Flags.
inline constexpr std::int32_t kFlagMinusX = 0x1;
// While set, the actor has no zone mask, no geometry flags and no updates, and its weapon does not
// update either.
inline constexpr std::int32_t kFlagHidden = 0x2;
inline constexpr std::int32_t kFlagKilled = 0x4;
// Set by the wall search when it snaps to an edge; it picks camera value 74 instead of 73 and
// stops the actor following its target's time factor.
inline constexpr std::int32_t kFlagEdge = 0x8;
inline constexpr std::int32_t kFlagWeaponStrikes = 0x10;
inline constexpr std::int32_t kFlagChannel43Strikes = 0x20;
inline constexpr std::int32_t kFlagWaiting = 0x40;
// Setting it joins the managers with the target and clearing it leaves them, both through
// fn_Flags_Apply.
inline constexpr std::int32_t kFlagInFight = 0x80;
inline constexpr std::int32_t kFlagActive = 0x100;
// Leads to the death behaviour without counting as dying: fni_GetActorInfo still gives 10 hit
// points.
inline constexpr std::int32_t kFlagDeactivated = 0x200;
// What message 111 leaves: hidden, waiting and deactivated, nothing else.
inline constexpr std::int32_t kFlagsOffline = 0x242;

// The number after each name is its row in kVars, counted from 0, not its offset: mo_Target is row
// 8 and lies at byte 32. Rows and numbers have to change together.
inline constexpr auto mf_WallDistance = VarOf<float>(kVars, "mf_WallDistance", 0);
// fni_Target_IsBelow sets it to mf_Now plus 2, a deactivation to -1.
inline constexpr auto mf_StateTime = VarOf<float>(kVars, "mf_StateTime", 1);
inline constexpr auto mi_DialogId = VarOf<std::int32_t>(kVars, "mi_DialogId", 2);
inline constexpr auto mf_SlideSpeed = VarOf<float>(kVars, "mf_SlideSpeed", 3);
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags", 4);
inline constexpr auto mi_LinkAction = VarOf<std::int32_t>(kVars, "mi_LinkAction", 5);
inline constexpr auto mo_Location = VarOf<ObjRef>(kVars, "mo_Location", 6);
inline constexpr auto mo_WallZone = VarOf<ObjRef>(kVars, "mo_WallZone", 7);
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target", 8);
inline constexpr auto mo_Channel30 = VarOf<ObjRef>(kVars, "mo_Channel30", 9);
// Holds 1 from a restore until the message track next runs.
inline constexpr auto mi_Restored = VarOf<std::int32_t>(kVars, "mi_Restored", 10);
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType", 11);
inline constexpr auto mv_TargetPos = VarOf<MATH_Vector>(kVars, "mv_TargetPos", 12);
// The value of mi_Flags that fn_Flags_Apply last carried out; copying mi_Flags here elsewhere
// would make a change pass unseen.
inline constexpr auto mi_FlagsApplied = VarOf<std::int32_t>(kVars, "mi_FlagsApplied", 13);
inline constexpr auto mo_LinkSource = VarOf<ObjRef>(kVars, "mo_LinkSource", 14);
inline constexpr auto mv_WallPoint = VarOf<MATH_Vector>(kVars, "mv_WallPoint", 15);
inline constexpr auto mo_Channel43 = VarOf<ObjRef>(kVars, "mo_Channel43", 16);
inline constexpr auto mv_WallDir = VarOf<MATH_Vector>(kVars, "mv_WallDir", 17);
inline constexpr auto mf_TargetDistSqXY = VarOf<float>(kVars, "mf_TargetDistSqXY", 18);
inline constexpr auto mf_TauntTime = VarOf<float>(kVars, "mf_TauntTime", 19);
inline constexpr auto mf_Now = VarOf<float>(kVars, "mf_Now", 20);
inline constexpr auto mo_Channel3 = VarOf<ObjRef>(kVars, "mo_Channel3", 21);
inline constexpr auto mo_Weapon = VarOf<ObjRef>(kVars, "mo_Weapon", 22);
inline constexpr auto mo_Spawner = VarOf<ObjRef>(kVars, "mo_Spawner", 23);
inline constexpr auto mi_SetupFlags = VarOf<std::int32_t>(kVars, "mi_SetupFlags", 24);
inline constexpr auto mv_Pos = VarOf<MATH_Vector>(kVars, "mv_Pos", 25);

} // namespace scripts::Assassin
