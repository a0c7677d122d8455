// Dynamic placements: the choice among up to 30 candidates whose view of the look-at point is free, and
// the commit of a placement (computed, or the current shot held) that the special-event behaviour then
// plays.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

inline constexpr std::int32_t kCandidates = 30;

// Tests entries 0 to count - 1 (at most 30): the highest priority among the clear ones, the one nearer
// the camera on a tie, the lower index on an exact tie. checkView asks the main actor's head to see the
// chosen position too; a refusal leaves it written in mv_Cand_ChosenPosition.
void fn_Place_ChooseCandidate(ObjRef camera, std::int32_t* out, std::int32_t kind, ObjRef excluded, std::int32_t count,
                              std::int32_t checkView, std::int32_t firstClear, std::int32_t skipIndex);
// A delay above 0 commits the placement for later; otherwise it is in force at once.
void fn_Place_Commit(ObjRef camera, std::int32_t* out, std::int32_t kind, MATH_Vector position, MATH_Vector sight,
                     float roll, float focal, float timeScale, float delay, std::int32_t isStatic);
void fn_Place_CommitDirect(ObjRef camera, std::int32_t* out, std::int32_t kind, float delay);
// The current shot, held.
void fn_Place_SetDefault(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
