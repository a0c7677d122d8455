// What the column, pole, rope and swing-column catches share: the handles of the player's variables they
// write (under the names the player's description gives their bytes), the slot test and the pulse.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/player/talvan_model.h"

#include <cstdint>

namespace scripts::Talvan
{
inline constexpr auto mv_StrandAxis = VarOf<MATH_Vector>(kVars, "mv_StrandAxis", 10);           // catch sight
inline constexpr auto mb_ColumnHoldFlag = VarOf<std::int32_t>(kVars, "mb_ColumnHoldFlag", 29);  // the strand held
inline constexpr auto mf_HangObjectLength = VarOf<float>(kVars, "mf_HangObjectLength", 56);     // column length
inline constexpr auto mi_StrandMode = VarOf<std::int32_t>(kVars, "mi_StrandMode", 74);          // column surface
inline constexpr auto mv_StrandCatchFrom = VarOf<MATH_Vector>(kVars, "mv_StrandCatchFrom", 88); // rope grab point
inline constexpr auto mf_StrandClimbSpeed = VarOf<float>(kVars, "mf_StrandClimbSpeed", 108);
inline constexpr auto mf_StrandCatchProgress = VarOf<float>(kVars, "mf_StrandCatchProgress", 273);
inline constexpr auto mv_StrandCatchTo = VarOf<MATH_Vector>(kVars, "mv_StrandCatchTo", 311); // rope hand point
inline constexpr auto mo_PrevFather = VarOf<std::uint32_t>(kVars, "mo_PrevFather", 418);     // support released last
inline constexpr auto mi_StrandBand = VarOf<std::int32_t>(kVars, "mi_StrandBand", 228);      // catch side
inline constexpr auto mv_StrandEntry = VarOf<MATH_Vector>(kVars, "mv_StrandEntry", 370);     // catch speed
inline constexpr auto mv_EntryStartSight = VarOf<MATH_Vector>(kVars, "mv_EntryStartSight", 356); // catch sight
inline constexpr auto mv_EntryStartPos = VarOf<MATH_Vector>(kVars, "mv_EntryStartPos", 467);     // catch position
inline constexpr auto mv_EntryEndSight = VarOf<MATH_Vector>(kVars, "mv_EntryEndSight", 475);     // swing axis

// Only the two query slots reach the engine: -1 (none filled) and every other value name none.
inline bool IsQuerySlot(std::int32_t slot)
{
    return slot == 0 || slot == 1;
}
// The catch's short controller pulse on the interface object.
void CatchPulse();
} // namespace scripts::Talvan
