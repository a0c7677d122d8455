// How the Assassin finds its wall: an edge beside its wall point, else the farther of the walls to its two
// sides, and the zone it watches from there, its box turned with the zone's heading. And what it asks of
// its target while it clings.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct OBJ_GameObject;
struct MATH_Vector;

namespace scripts::Assassin
{

// The edge met by the box beside the actor that lies nearest the point, from query slot 0; -1 for none.
std::int32_t EdgeNear(OBJ_GameObject* actor, const MATH_Vector& point);
// Snaps to an edge within 0.3 (result 1, flag 0x8) or to a flat wall (result 0) and makes the wall zone.
void fni_WallSearch(ObjRef actor, std::int32_t* result);
// The zone's box, copied from the template's, turned by a quarter or half turn of the zone's sight
// against the template's; any other turn keeps it.
void fn_WallZone_Orient(ObjRef actor, ObjRef zone, ObjRef zoneTemplate);
// 1 when the target stands more than 1 below; then the next move waits 2 s.
void fni_Target_IsBelow(ObjRef actor, std::int32_t* result);
// 1 when the target, asked through the combat manager, says it may be jumped on.
void fni_Target_CanBeJumped(ObjRef actor, std::int32_t* result);

} // namespace scripts::Assassin
