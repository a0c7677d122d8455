// The action natives, and the use counts of the shared animation data that they and the kit code copy
// between kits: actions with their track lists and channel maps.
//
// Every native reads or changes only its object, except the kit exchanges. An object without animation
// data or kit, without a current action or item, or an action or item number outside its table reads 0
// (65535 for the action and pending numbers, 255 for the item index) and changes nothing.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct ACT_Action;
struct ANI_ChannelMap;
struct OBJ_GameObject;

// One more use of the action and, for each item, of each of its track lists and of its channel map.
void ACT_RetainAction(ACT_Action* action);
// Gives back what ACT_RetainAction took; at the action's last use frees it. The reference becomes null.
void ACT_FreeAction(ACT_Action** action, int yield);
// The holder takes a use of the action before it gives up the use of the one it held, so that an action
// replacing itself is never freed on the way. A null action empties the holder.
void ACT_HoldAction(ACT_Action** holder, ACT_Action* action);
// Lowers the map's use count; at 0 frees it. The reference becomes null.
void ACT_ReleaseSharedBlock(ANI_ChannelMap** map);

std::int32_t AI_Act_GetAction(OBJ_GameObject* object);
// Not forced, no transition record; the start frame is cleared after the call.
void AI_Act_SetAction(OBJ_GameObject* object, std::int32_t action);
std::int32_t AI_Act_GetItemFlags(OBJ_GameObject* object);
std::int32_t AI_Act_TestItemFlags(OBJ_GameObject* object, std::int32_t mask);
std::int32_t AI_Act_IsActionEnded(OBJ_GameObject* object);
std::int32_t AI_Act_IsInTransition(OBJ_GameObject* object);
std::int32_t AI_Act_GetActionItem(OBJ_GameObject* object);
std::int32_t AI_Act_GetPendingAction(OBJ_GameObject* object);
// Saves the kit's initial table, then gives slots first..last (cut to both kits) the source's actions;
// an empty source slot empties the object's only when copyEmpty is set.
void AI_Act_CopyActionRange(OBJ_GameObject* object, OBJ_GameObject* source, std::int32_t first, std::int32_t last,
                            bool copyEmpty);
void AI_Act_CopyActionsFrom(OBJ_GameObject* object, OBJ_GameObject* source, std::int32_t first, std::int32_t last);
void AI_Act_RestoreInitAction(OBJ_GameObject* object);
// The start frame is written before the forced call (an immediate start) and after it (a deferred one).
void AI_Act_ForceAction(OBJ_GameObject* object, std::int32_t action, std::int32_t startFrame);
// While requests are deferred the speed goes with the request, kept within 1..254 so that the request
// stays one; otherwise it becomes the main player's speed.
void AI_Act_ForceActionWithSpeed(OBJ_GameObject* object, std::int32_t action, float speed);
std::int32_t AI_Act_GetItemBits(OBJ_GameObject* object);
std::int32_t AI_Act_TestItemBits(OBJ_GameObject* object, std::int32_t mask);
// The script bits of the item that plays after the current one: the next item, the loop item after the
// last, none (0) when the action ends with the current item.
std::int32_t AI_Act_GetNextItemBits(OBJ_GameObject* object);
std::int32_t AI_Act_TestNextItemBits(OBJ_GameObject* object, std::int32_t mask);
std::int32_t AI_Act_HasActionKit(OBJ_GameObject* object);
// In frames: the sum of each item's main-animation length / speed x repeat count. An item of speed 0
// adds nothing.
float AI_Act_GetActionDuration(OBJ_GameObject* object, std::int32_t action);
float AI_Act_GetItemDuration(OBJ_GameObject* object, std::int32_t action, std::int32_t item);
void AI_Act_SetActionWithParams(OBJ_GameObject* object, std::int32_t action, std::int32_t intermediate,
                                std::int32_t flags, std::int32_t blend);
std::int32_t AI_Act_GetItemCount(OBJ_GameObject* object, std::int32_t action);
// The source's actions into the object's kit and its saved table, or out of both.
void AI_Act_ImportActions(OBJ_GameObject* object, OBJ_GameObject* source);
void AI_Act_RemoveImportedActions(OBJ_GameObject* object, OBJ_GameObject* source);
void AI_Act_SetItemRepeatCount(OBJ_GameObject* object, std::int32_t count);

extern const AI_NativeRow AI_ActionRows[];
extern const std::size_t AI_ActionRowCount;
