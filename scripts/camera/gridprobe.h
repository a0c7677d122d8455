// The procedures enemies call while they look for places around a target: where two circles on the
// ground cross, and probes of the navigation grid that keep the last probed point, the accepted one and
// two blocking flags in the calling enemy's own block. Each family keeps those five variables at its own
// offsets and gives them in a row of the handle table; an enemy without a row reads zeros and keeps
// nothing.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::camera
{

struct GridVars
{
    Var<MATH_Vector> lastProbe;       // mv_Grid_LastProbe
    Var<MATH_Vector> target;          // mv_Grid_Target
    Var<std::int32_t> freeAfterBlock; // mb_Grid_FreeAfterBlock
    Var<std::int32_t> probeCount;     // mi_Grid_ProbeCount
    Var<std::int32_t> blocked;        // mb_Grid_Blocked
};
using GridVarsRef = const GridVars*;
DispatchTable<GridVarsRef>& GridProbeTable();

// Probe flags.
inline constexpr std::int32_t kProbeStoreBoth = 0x10;
inline constexpr std::int32_t kProbeFreeOnly = 0x2;
inline constexpr std::int32_t kProbeCounted = 0x4;
inline constexpr std::int32_t kProbeAfterBlock = 0x8;
inline constexpr std::int32_t kBlockedByBit = 0x10000;
inline constexpr std::int32_t kBlockedByValue = 0x20000;
inline constexpr std::int32_t kReadFreeAfterBlock = 0x200;
inline constexpr std::int32_t kReadBlocked = 0x400;

// The crossing of two ground circles as a message-shaped record: i1 the case (0 apart, 1 one inside the
// other or the same centre, 2 crossing), vec1 and vec2 the two opposite offsets from the chord's middle.
void fnm_CircleIntersection(ObjRef enemy, AI_Message* out, const MATH_Vector& centreA, float radiusA,
                            const MATH_Vector& centreB, float radiusB);
void fnv_Grid_GetTarget(ObjRef enemy, MATH_Vector* out);
void fnb_Grid_IsCellFree(ObjRef enemy, std::int32_t* out, std::int32_t flags, std::int32_t cell);
void fn_Grid_ProbePoint(ObjRef enemy, std::int32_t* out, float x, float y, float z, std::int32_t flags);
void fn_Grid_ResetProbeFlags(ObjRef enemy);
void fnb_Grid_GetProbeFlag(ObjRef enemy, std::int32_t* out, std::int32_t flags);

} // namespace scripts::camera
