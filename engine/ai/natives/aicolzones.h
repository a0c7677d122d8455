// The collision zone natives: an object's zone masks, its geometry's element enable mask, the zones' size,
// centre, shape and user byte, and the zone set's stored bytes. A change takes set and clear, (old AND NOT
// clear) OR set at the field's width. Without the zone set (or geometry) a getter gives its none value and
// a setter changes nothing; a zone id must map to a zone below the zone count.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

void AI_Col_ChangeZoneMaskA(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
std::int32_t AI_Col_GetZoneMaskA(OBJ_GameObject* object);
void AI_Col_ChangeZoneMaskB(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
void AI_Col_SetZoneMaskB(OBJ_GameObject* object, std::int32_t value);
std::int32_t AI_Col_GetZoneMaskB(OBJ_GameObject* object);
void AI_Col_ChangeGeometryFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
std::int32_t AI_Col_GetGeometryFlags(OBJ_GameObject* object);
// The second byte of the geometry's first element.
std::int32_t AI_Col_GetFirstElementByte(OBJ_GameObject* object);
// The sweep matrix's translation becomes the position; the pass parity returns to 0.
void AI_Col_SetZoneMatrixPosition(OBJ_GameObject* object, MATH_Vector position);
std::int32_t AI_Col_HasZone(OBJ_GameObject* object, std::int32_t id);
// Only for a zone whose index bit is in the resize mask.
void AI_Col_SetZoneSize(OBJ_GameObject* object, std::int32_t id, MATH_Vector size);
void AI_Col_SetZoneCenter(OBJ_GameObject* object, std::int32_t id, MATH_Vector centre);
float AI_Col_GetZoneSize(OBJ_GameObject* object, std::int32_t id);
void AI_Col_GetZoneWorldCenter(OBJ_GameObject* object, std::int32_t id, MATH_Vector* out);
std::int32_t AI_Col_GetZoneShape(OBJ_GameObject* object, std::int32_t id);
// Box zones only; the null vector otherwise.
void AI_Col_GetZoneBoxMin(OBJ_GameObject* object, std::int32_t id, MATH_Vector* out);
void AI_Col_GetZoneBoxMax(OBJ_GameObject* object, std::int32_t id, MATH_Vector* out);
// -1 for an unmapped id; 0 without a zone set or for an id above 15.
std::int32_t AI_Col_GetZoneUserByte(OBJ_GameObject* object, std::int32_t id);
void AI_Col_SetZoneUserByte(OBJ_GameObject* object, std::int32_t id, std::int32_t value);
void AI_Col_ChangeZoneFlag10(OBJ_GameObject* object, std::int32_t id, bool set);
// Byte 25 = a, byte 24 = b.
void AI_Col_SetZoneSetBytes(OBJ_GameObject* object, std::int32_t a, std::int32_t b);
void AI_Col_SetZoneSetSwitch(OBJ_GameObject* object, std::int32_t value);
std::int32_t AI_Col_GetZoneSetByte7(OBJ_GameObject* object);
void AI_Col_SetZoneSetByte7(OBJ_GameObject* object, std::int32_t value);

extern const AI_NativeRow AI_ColZoneRows[];
extern const std::size_t AI_ColZoneRowCount;
