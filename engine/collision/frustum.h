// The culling frustum: the current camera's four side planes, its axis plane and one plane offset, in
// world space. Tests answer 1 when the thing lies entirely outside (culled).
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_Camera;
struct OBJ_GameObject;

struct COL_Frustum
{
    MATH_Vector sides[4];
    MATH_Vector position;
    MATH_Vector axis;
    float offset; // 0 for a perspective camera, minus the orthographic half-extent otherwise
    std::uint8_t axisSigns[3];
    std::uint8_t sideSigns[4][3];
};

void COL_Frustum_SetFromCamera(const DISP_Camera* camera);
void COL_Frustum_Save(COL_Frustum* record);
void COL_Frustum_Restore(const COL_Frustum* record);
// An empty volume is not culled. Writes the visibility byte of the object's animation or visual record:
// bit 0 cut by the axis plane, bit 1 by a side plane (box volumes only).
int COL_Frustum_TestObject(OBJ_GameObject* object);
// The same without emptiness test or visibility bits; an object without a volume is not culled.
int COL_Frustum_TestObjectBounds(const OBJ_GameObject* object);
// A world box (second corner the maximum); with a visibility byte, its cut bits.
int COL_Frustum_TestBox(const MATH_Vector* first, const MATH_Vector* second, std::uint8_t* visibility);
// A box given relative to the camera position.
int COL_Frustum_TestRelativeBox(const MATH_Vector* first, const MATH_Vector* second);
// The side planes only, each against 0.
int COL_Frustum_TestSphere(const MATH_Vector* centre, float radius);
// The box a..b placed by the object matrix, in the camera's own space; the current frustum is not used.
int COL_Frustum_TestBoxInCamera(const MATH_Vector* a, const MATH_Vector* b, const MATH_Matrix* objectMatrix,
                                const DISP_Camera* camera);
