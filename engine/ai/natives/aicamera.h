// The camera natives (18020-18055): the camera-collision table parsed from the meshes around an object
// and the sphere swept against it, camera rays that skip the player, the end pose of an object's event
// tracks, the value its tracks hand to the viewport natives, the input-device factors and the debug
// formatters.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct COL_Element;
struct OBJ_GameObject;

inline constexpr int CAM_OBJ_MAX = 40;
inline constexpr int CAM_COB_MAX = 20;

struct CAM_ParsedObject
{
    OBJ_GameObject* object;
    std::uint8_t elementCount;
    const COL_Element* elements[CAM_COB_MAX];
};

struct CAM_CollisionTable
{
    CAM_ParsedObject objects[CAM_OBJ_MAX];
    std::uint8_t objectCount;
    std::uint8_t elementCount; // saturates at 255
};

extern CAM_CollisionTable CAM_Table;

// Empties the table and fills it with the enabled mesh elements (0 to 7) of the object's neighbours. The
// neighbour count, or 0 when an element found no room (reported on the debugger output each time).
std::int32_t AI_Cam_ParseCollisionObjects(OBJ_GameObject* object);
std::int32_t AI_Cam_GetParsedObjectCount();
std::int32_t AI_Cam_GetParsedElementCount();
// Moves a sphere of the radius from start along move in steps of 1.5 radius against the table: 1 and the
// last free position at the first touch, else 0 and the end. A move of length 0, or a radius that is not
// above 0 or not finite, answers 0 and leaves out as it is.
std::int32_t AI_Cam_SweepSphere(const MATH_Vector* start, float radius, const MATH_Vector* move, MATH_Vector* out);
// The sweep's triangle test, all in the mesh's space.
int AI_Cam_SphereTouchesTriangle(const MATH_Vector* centre, float radius, const MATH_Vector* v0, const MATH_Vector* v1,
                                 const MATH_Vector* v2, const MATH_Vector* normal);
// A collision ray of the caster along the ray vector (its length the distance): zone mask B and material
// flag 0x1000 filter, the main actor and the skipped object are left out. A null ray hits nothing.
OBJ_GameObject* AI_Col_RayCastVector(OBJ_GameObject* caster, const MATH_Vector* start, const MATH_Vector* ray,
                                     std::int32_t include, std::int32_t exclude, std::int32_t selector,
                                     OBJ_GameObject* skipped);
// The same, objects not wider than the minimum width or not higher than the minimum height left out.
OBJ_GameObject* AI_Col_RayCastVectorLimited(OBJ_GameObject* caster, const MATH_Vector* start, const MATH_Vector* ray,
                                            std::int32_t include, std::int32_t exclude, std::int32_t selector,
                                            OBJ_GameObject* skipped, float minWidth, float minHeight);
// Places the object at the last keys of its position and rotation tracks, through its reference matrix;
// nothing for an object without one.
void AI_Cam_PlaceAtTrackEnd(OBJ_GameObject* object);
// The float that the object's AI-call tracks hand to the viewport natives; -1 when none does.
float AI_Cam_GetTrackViewportValue(OBJ_GameObject* object);
std::int32_t AI_Inp_IsKeyboardMouseActive();
float AI_Inp_GetDeviceScaleA();
float AI_Inp_GetDeviceScaleB();

extern const AI_NativeRow AI_CameraRows[];
extern const std::size_t AI_CameraRowCount;
