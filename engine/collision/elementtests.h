// The element tests of the collision pass: one moving object's sphere zones against the elements of another
// object's collision set, each contact turned into a report. Everything goes through the test context.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct COL_TestContext;
struct COL_Face;
struct COL_SurfaceMaterial;

// Tests every active sphere zone of context.object against every active element of context.other.
// Always 1; an other object without usable local space (a zero or non-finite scale) makes no contact.
int COL_TestObjectPair(COL_TestContext* context);
void COL_SetUpZoneSphere(COL_TestContext* context);
int COL_TestElement(COL_TestContext* context);
// 1 when a contact was found (COL_ComputeContact may still refuse the report), else 0.
int COL_TestSphereElement(COL_TestContext* context);
int COL_TestBoxElement(COL_TestContext* context);
int COL_TestCylinderElement(COL_TestContext* context);
// Components of the normal below 0.00001 are zeroed in the mesh itself.
void COL_PreTestMeshFace(COL_TestContext* context, COL_Face* face, MATH_Vector* normal, int elementIndex, int faceIndex,
                         const MATH_Vector* queryMin, const MATH_Vector* queryMax, bool moving);
int COL_TestMeshFace(COL_TestContext* context, const COL_Face* face, int v0, int v1, int v2, const MATH_Vector* normal,
                     int faceIndex, int elementIndex, bool moving);
bool COL_FaceGroupSkipped(const COL_SurfaceMaterial* material, const COL_TestContext* context);
// The local-space transform of a matrix: transposed rotation, reciprocal scales and the inverse
// translation; false when a scale factor is zero or not finite.
bool COL_BuildToLocal(MATH_Matrix* out, const MATH_Matrix* m);
