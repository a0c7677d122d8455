// stand-in: the object natives (lifecycle, placement, update and wait bits, particle entries, unique
// visuals, type-47 entries) are not built yet. Each does the least that the compiled scripts rely on and
// appends its call to a log that tests read: the duplicate is a bare copy without AI events, the
// destroy only answers (6 for the running object, else 1000), the visual and modifier calls do nothing
// else, and the axes are read from the current matrix without a hierarchy update.
#pragma once

#include <cstdint>
#include <vector>

struct MATH_Vector;
struct OBJ_GameObject;

struct AI_ObjCall
{
    const char* native;
    OBJ_GameObject* object;
    OBJ_GameObject* other;
    std::int32_t value;
};
std::vector<AI_ObjCall>& AI_Obj_StandInLog();

OBJ_GameObject* AI_Obj_Duplicate(OBJ_GameObject* objectTemplate, const MATH_Vector& position,
                                 OBJ_GameObject* worldOf);
std::int32_t AI_Obj_Destroy(OBJ_GameObject* object);
void AI_Obj_CopyPlacement(OBJ_GameObject* object, const OBJ_GameObject* source);
void AI_Obj_SetWorldToMain(OBJ_GameObject* object);
void AI_Vis_MakeUnique(OBJ_GameObject* object);
void AI_Mdf_TriggerType47Entry(OBJ_GameObject* object, std::uint32_t entryKey);
// Bit 0x200000 of the second flags.
void AI_Obj_SetUpdateDisabled(OBJ_GameObject* object, bool disabled);
// Clears, then sets bits of the extended data's 16-bit flags word (0x4000: wait for a message).
void AI_Obj_ChangeExtendedBits(OBJ_GameObject* object, std::uint32_t set, std::uint32_t clear);
void AI_Obj_GetPosition(const OBJ_GameObject* object, MATH_Vector* out);
void AI_Obj_GetWorldAxisX(const OBJ_GameObject* object, MATH_Vector* out);
void AI_Obj_GetWorldAxisZ(const OBJ_GameObject* object, MATH_Vector* out);
void AI_Obj_GetSight(const OBJ_GameObject* object, MATH_Vector* out);
// Adds one particle entry to the generator object at the position, oriented by the three vectors.
void AI_PartGen_AddEntry(OBJ_GameObject* generator, const MATH_Vector& position, const MATH_Vector& first,
                         const MATH_Vector& second, const MATH_Vector& third, OBJ_GameObject* owner);
