// What links an object's appearance to other objects: the display record of its visual (or, without one,
// of its animation record), with its two object references A and B, its values and flags; sharing
// another object's graphic object; taking a sub-material of another's material.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_DisplayRecord;
struct OBJ_GameObject;

// The visual's record, else the animation record's, else null.
OBJ_DisplayRecord* AI_Obj_DisplayRecordOf(OBJ_GameObject* object);
// An attached animated object one of whose fathers (up to the first that is not attached) is animated:
// the setters of A and B leave it alone. A father cycle ends the walk.
bool AI_Obj_DrivenByAnimatedFather(OBJ_GameObject* object);

// A visual takes the target when A is 0 or was set by a script (0x10), marking 0x08 and 0x10. An animated
// record does the same and then, only when it took the target, applies that rule to its channels'
// visuals.
void AI_Obj_SetAnimTarget(OBJ_GameObject* object, OBJ_GameObject* target);
// A visual takes B when it is 0 or was set by a script (0x20); an animated record always takes it, then
// applies the visual rule to its channels' visuals.
void AI_Obj_SetAnimTarget2(OBJ_GameObject* object, OBJ_GameObject* target);
// The override flag set, bit 0x40 cleared; with the triple, the three display values set too.
void AI_Obj_SetDisplayOverride(OBJ_GameObject* object);
void AI_Obj_SetDisplayTriple(OBJ_GameObject* object, std::uint32_t value);
// A and B as 32-bit object words; 0 without a record.
std::int32_t AI_Obj_GetDisplayValueA(OBJ_GameObject* object);
std::int32_t AI_Obj_GetDisplayValueB(OBJ_GameObject* object);
// Copies the other's display state, then the fathers' while both are attached.
void AI_Obj_CopyAnimStateFrom(OBJ_GameObject* object, OBJ_GameObject* other);
// The base part's material from the other's visual material: sub-material n (modulo the count) of a
// list, the material itself otherwise; -1 clears it. An empty list or n below -1 changes nothing.
void AI_Obj_SetVisualSubMaterial(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t n);
// The object shows the other's graphic object (and its material when it has none); with null it shows
// nothing. The new ones are retained before the old ones are released.
void AI_Obj_ShareGraphicObject(OBJ_GameObject* object, OBJ_GameObject* other);

extern const AI_NativeRow AI_DisplayLinkRows[];
extern const std::size_t AI_DisplayLinkRowCount;
