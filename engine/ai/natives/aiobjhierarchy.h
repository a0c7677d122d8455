// The hierarchy natives: attach to a father and detach, the father and the children of an object, and the
// two-bone bend of a chain.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct AI_Model;
struct MATH_Vector;
struct OBJ_GameObject;

// Attaches the object to the father where it stands and returns the previous father (null when it had
// none). A null father detaches it and returns null. A father that is the object itself or one of its
// descendants would close a cycle: refused, nothing changes and the current father is returned.
OBJ_GameObject* AI_Obj_AttachToFather(OBJ_GameObject* object, OBJ_GameObject* father);
// Leaves the father where the object stands; nothing for an object that is not attached.
void AI_Obj_DetachFromFather(OBJ_GameObject* object);
// The current father of an attached object, else null.
OBJ_GameObject* AI_Obj_GetFather(OBJ_GameObject* object);
// The father the hierarchy part holds, without looking at the identity flags.
OBJ_GameObject* AI_Obj_GetFatherOrNull(OBJ_GameObject* object);
// The active, not deactivated children in the current world's table order, at most capacity of them.
int AI_Obj_CollectChildren(OBJ_GameObject* object, OBJ_GameObject** output, int capacity);
// The same, counting only the children whose AI instance runs the model.
int AI_Obj_CollectChildrenOfModel(OBJ_GameObject* object, const AI_Model* model, OBJ_GameObject** output, int capacity);
// Bends the chain root, middle, end (the object) so that the middle lies first from the root and second
// from the end, the end kept where it is in the world; a length of 0 is the bone's own (the translation of
// the middle's or the end's initial placement, else of its matrix). A missing or repeated joint: nothing.
void AI_Obj_SolveTwoBoneIK(OBJ_GameObject* end, OBJ_GameObject* middle, OBJ_GameObject* root, float second,
                           float first);

// The look-at of the object's neck and head channels toward the point, the factor as the rate, the low 28
// bits of the flags as the type and bits 31 to 28 as keep range, full range, head only and body only.
void AI_Obj_CallWithFlagBits(OBJ_GameObject* object, const MATH_Vector& point, float factor, std::int32_t flags);

// Puts the animated object's channel (by map id; 255 the first shown) into the source's group, showing its
// first member; a source in no group takes the channel out of its group and empties the channel's visual
// (a channel without a visual entry in the map loses its visual). A null source or, for the second case,
// a channel without a visual changes nothing. The skin flag follows.
void AI_Obj_SetChannelGroup(OBJ_GameObject* object, std::int32_t channel, OBJ_GameObject* source);

extern const AI_NativeRow AI_ObjHierarchyRows[];
extern const std::size_t AI_ObjHierarchyRowCount;
