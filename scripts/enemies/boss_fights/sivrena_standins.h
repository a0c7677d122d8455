// stand-in: the boss model's procedures that other work builds (the enemies' common copies being written
// beside this model, and the model's own later behaviour). Each logs its call in the player stand-ins' log
// (talvan_calllog.h) while a test records; a question answers what the test set (0 by default).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::Sivrena
{

// Whether the cell ahead of the sampled position (which 1: the front) and its two neighbours are all taken.
void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t which);

// The enemies' common copies.
void fn_Attachment_Create(ObjRef actor, std::int32_t slot, std::int32_t channel, ObjRef templ);
void fn_Attachment_Release(ObjRef actor, std::int32_t slot, std::int32_t destroy);
void fn_Hold_Attach(ObjRef actor, ObjRef held);
void fn_Weapon_Drop(ObjRef actor);
void fn_Attack_ClearHits(ObjRef actor);
void fn_Gravity_Disable(ObjRef actor);
void fnm_Cinematic_Start(ObjRef actor, const AI_Message& message);
void fn_Cinematic_End(ObjRef actor);
void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state);
void fn_FX_Flash_Start(ObjRef actor);
void fn_Alert_SetA(ObjRef actor, const MATH_Vector& point);
void fn_Alert_SetB(ObjRef actor, const MATH_Vector& point);
void fn_SlowMotion_Rescale(ObjRef actor, std::int32_t first, float speed);
void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out);
void fn_Actions_Merge(ObjRef actor);
void fn_Gravity_Restore(ObjRef actor);
void fn_FX_Flash_Update(ObjRef actor);
void fn_Reaction_Slide_Stop(ObjRef actor);
void fn_SlowMotion_Update(ObjRef actor);
void fn_SlowMotion_HitReaction(ObjRef actor, float speed);
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef object);
void fn_SlowMotion_PresetEnter(ObjRef actor);
void fn_SlowMotion_HitBoost(ObjRef actor, float boost);
void fn_FX_WoundLevel_Update(ObjRef actor);
void fno_FindTarget(ObjRef actor, ObjRef* out);
void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request);
void fn_Clear1100(ObjRef actor, std::int32_t index);
void fnv_GetAimVector(ObjRef actor, MATH_Vector* out);

// The model's own later procedures.
void fn_Navigation_GRID_WALL_Process(ObjRef actor);
// Whether the lunge moved the actor.
void fn_Move_TowardsTarget(ObjRef actor, std::int32_t* moved, float step, std::int32_t byFrame, std::int32_t a,
                           std::int32_t b);
void fnb_Slot_MoveWanted(ObjRef actor, std::int32_t* out);
void fni_Slot_MoveAction(ObjRef actor, std::int32_t* out);
void fn_Navigation_UpdateRequest(ObjRef actor);
void fn_Orientation_Update(ObjRef actor);
void fn_Spawned_Attach(ObjRef actor, ObjRef object);
void fnb_Action_InRangeA(ObjRef actor, std::int32_t* out, std::int32_t action);

} // namespace scripts::Sivrena
