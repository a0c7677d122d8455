// The particle generator natives and the entry points compiled scripts call: emitter entries, flags,
// numbered parameters, the source object and matrix of the generator an object's visual shows, and a
// private copy of a shared generator. An object without a generator changes nothing and reads 0.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct MATH_Vector;
struct OBJ_GameObject;

// The new entry's key; -1 when the entry list cannot take another; 0 without a generator. The attached
// object is held through the loader's handle table.
std::int32_t AI_PartGen_AddEntry(OBJ_GameObject* object, const MATH_Vector& position, const MATH_Vector& axisX,
                                 const MATH_Vector& axisY, const MATH_Vector& axisZ, OBJ_GameObject* attached);
void AI_PartGen_RemoveEntry(OBJ_GameObject* object, std::int32_t key);
// One oriented particle at the position with the axes and the flags; nothing without a generator.
void AI_PartGen_AddEntryEx(OBJ_GameObject* object, const MATH_Vector& position, const MATH_Vector& axisX,
                           const MATH_Vector& axisY, const MATH_Vector& axisZ, std::int32_t flags);
// With a generator: the object's idle bit cleared, the generator reset with the command on behalf of the
// object (which is the display's current object for the call).
void AI_PartGen_Command(OBJ_GameObject* object, std::int32_t command);
// Every particle's velocity from its place against the centre: toward it beyond the rest radius, away
// from it within, strength times |1 - rest radius / distance|; a particle at the centre keeps only the
// jitter. A jitter at or below 0 adds nothing.
void AI_PartGen_RadialImpulse(OBJ_GameObject* object, MATH_Vector centre, float strength, float restRadius,
                              float jitter);
// The 32 bits in field 0, 1 or 2 of the generator, as they are; other selectors, and visuals showing
// anything else, change nothing.
void AI_PartGen_SetField(OBJ_GameObject* object, std::int32_t selector, std::uint32_t bits);
// Set, then clear (clear wins). The object's idle bit is cleared even without a generator.
void AI_PartGen_ChangeFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
void AI_PartGen_ChangeFlags2(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
std::int32_t AI_PartGen_GetFlags(OBJ_GameObject* object);
// Parameters 0-34; others change nothing.
void AI_PartGen_SetParam(OBJ_GameObject* object, std::int32_t number, float value);
// Parameters 0-30; 0.0 otherwise.
float AI_PartGen_GetParam(OBJ_GameObject* object, std::int32_t number);
// Sets the generator's 0x2000000 flag.
void AI_Obj_SetGraphicObjectFlag(OBJ_GameObject* object);
// The visual takes its own copy of its generator; the shared one loses the visual's use.
void AI_Obj_DuplicateGraphicObject(OBJ_GameObject* object);
// The generator's matrix from the three axis rows and the position, unit scale. Only a particle
// generator holds such a matrix: other visuals are left alone.
void AI_Obj_SetVisualMatrix(OBJ_GameObject* object, const MATH_Vector& position, const MATH_Vector& axisX,
                            const MATH_Vector& axisY, const MATH_Vector& axisZ);

extern const AI_NativeRow AI_PartGenRows[];
extern const std::size_t AI_PartGenRowCount;
