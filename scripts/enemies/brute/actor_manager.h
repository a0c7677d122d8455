// The actor manager: the lists of the actors in the fight by type (0 the player, 1 the enemies, 2 others),
// which other models walk, and the saved value it keeps across loads.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/objref.h"

#include <span>

namespace scripts::Actor_Manager
{

int bhv_Listen();
int bhv_Wait_Start();
int bhv_Wait();
int bhv_Init();
int bhv_Start();
int bhv_OnRemove();

// Lists the actor, as given, in the first empty slot of the type's active list. A type outside 0 to 2,
// an actor already listed and a full list are reported and change nothing.
void fn_AddActor(ObjRef manager, std::int32_t type, ObjRef actor);
// Takes the actor off the type's active list, else off its inactive list; the last entry fills the hole.
void fn_RemoveActor(ObjRef manager, std::int32_t type, ObjRef actor);
// The combat manager's reference removal: the object leaves the list of every type it is filed under.
void fn_Reference_RemoveFromActor(ObjRef manager, ObjRef object);
void fn_GetActiveCount(ObjRef manager, std::int32_t* count, std::int32_t type);
// The entry of the type's active list at the slot; 0 outside the list.
ObjRef fno_GetActiveActor(ObjRef manager, std::int32_t type, std::int32_t slot);
// The type's active list copied out with one check, as many entries as out holds; how many were copied
// (0 for a type outside 0 to 2, and without a manager). For a caller that walks the whole list every frame.
std::int32_t fn_CopyActiveActors(ObjRef manager, std::int32_t type, std::span<ObjRef> out);
void fn_OnActorAdded(ObjRef manager, ObjRef actor);
// Each listed player drops its references to the removed actor.
void fn_OnActorRemoved(ObjRef manager, ObjRef actor);
// The best active actor of the type around the centre: answering the query message through the combat
// manager, nearer than the largest distance, within the elevation limits and (unless the no-direction flag
// is set) within the largest angle of the direction; the line from it to the viewer's eye is checked with
// a ray, each slot's result kept for 0.25 s unless the no-cache flag is set. 0 when none.
void fn_QueryAroundPosition(ObjRef manager, ObjRef* out, std::int32_t type, ObjRef viewer, const MATH_Vector& centre,
                            ObjRef excluded, const MATH_Vector& direction, float largestAngle, float largestDistance,
                            const AI_Message& query, std::int32_t noCache, std::int32_t noDirection);
// The same around the actor's position, seen from the actor.
void fn_QueryAroundActor(ObjRef manager, ObjRef* out, std::int32_t type, ObjRef actor, ObjRef excluded,
                         const MATH_Vector& direction, float largestAngle, float largestDistance,
                         const AI_Message& query, std::int32_t noCache, std::int32_t noDirection);
// The first active actor of the type (but the excluded one, compared as given) that collides with the
// actor, with the pair-table check when the full-test flag is set; 0 when none, for a null actor and for
// a type outside 0 to 2.
void fn_FindTouchingActor(ObjRef manager, ObjRef* out, std::int32_t type, ObjRef actor, ObjRef excluded,
                          std::int32_t fullTest);
// Each active actor of every list inside the object's bounding volume is sent the object's hurt message;
// filter bit 1 leaves out the main actor, bit 2 actors with misc flag 0x2, bit 4 those with misc flag 0x1.
// out = the messages sent.
void fn_SendHitToActorsInVolume(ObjRef manager, std::int32_t* out, ObjRef object, std::int32_t filter);
// Each active actor with misc flag 0x2 inside the object's volume is hit from the object with strength
// 9999; out 1 when any was.
void fn_PushActorsInVolume(ObjRef manager, std::int32_t* out, ObjRef object);
// The same from the zone with the lethal strength 10000; out 1 when any was hit.
void fn_KillActorsInVolume(ObjRef manager, std::int32_t* out, ObjRef zone);
// Each active actor that the trap does not spare inside its volume is hit from it with the strength the
// trap keeps in its first variable; out 1 when any was.
void fn_SendTrapHitToActorsInVolume(ObjRef manager, std::int32_t* out, ObjRef object);
// The slide reaction of a fighter's model: away along the unit horizontal direction, over the distance,
// with the limit.
using SlideFn = void (*)(ObjRef actor, const MATH_Vector& direction, float distance, float limit);
DispatchTable<SlideFn>& SlideTable();
// Every active type-1 actor (but the excluded one and the main actor) strictly between the heights and
// strictly within the radius of the point slides away from it; a model without a slide is reported.
void fn_Repulse_At(ObjRef manager, ObjRef excluded, const MATH_Vector& point, float radius, float distance, float limit,
                   float lowest, float highest);
void fn_SavedValue_Restore(ObjRef manager);
void fn_SavedValue_Store(ObjRef manager);

} // namespace scripts::Actor_Manager
