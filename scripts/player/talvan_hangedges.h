// The player's edge data while he hangs or runs along a wall, read from the hits of a query slot: both
// hands' grip on the edges under their IK targets, the kind of corner where an edge meets the next, the edge
// that continues one past its second end, and two accessors of the hang.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

inline constexpr float kNoHangPoint = -100000.0f;

// Each hand's edge direction, normal and nearest point from the slot-0 edge of the flags under its IK
// target (zero data and mf_HangMarker -100000 for a hand without one); with both found, the marker is the
// hang point's height above the player and mv_HangPoint the point. Flip negates both normals.
void fn_UpdateHandEdgeData(ObjRef actor, std::int32_t flip, const MATH_Vector& point, std::int32_t flags);
// msg_int1 the corner kind from edge hit to the joining hit: 0 none (no joining hit, or a vertical one), 1
// steep or sharp, 2 a turn of 45 degrees or more, 3 a smaller one; for 2 and 3 msg_float1 the signed turn,
// msg_float2 its size.
void fn_GetCornerInfo(ObjRef actor, AI_Message* out, std::int32_t slot, std::int32_t hit, std::int32_t joining);
// The hang edge met within 0.2 of the edge's second end whose turn, measured toward the player's back, is
// the least (an edge straight on counts no turn); -1 when none.
void fn_FindNextHangEdge(ObjRef actor, std::int32_t* out, std::int32_t slot, std::int32_t hit);
// mi_HangAction152 with the main weapon drawn and idle, else mi_HangAction136.
void fn_GetHangIdleAction(ObjRef actor, std::int32_t* out);
void fn_GetLedgeKind(ObjRef actor, std::int32_t* out);

} // namespace scripts::Talvan
