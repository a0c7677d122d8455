// Object matrices and the hierarchy: the world matrix of an attached object from its local matrix and its
// father's, the initial matrix that a world restart restores, the fathers-first world pass and the small
// matrix accessors of the natives. A product a x b applies a first, then b.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;
struct MATH_Matrix;
struct MATH_Vector;

MATH_Matrix* OBJ_GetLocalMatrix(OBJ_GameObject* object);
// Local matrices up the chain of current fathers, times the root's current matrix with root set; false
// when the object is not attached or has no current father.
bool OBJ_ComputeHierarchyMatrix(OBJ_GameObject* object, MATH_Matrix* out, bool withRoot);
// The world matrix from the local one and the father's; nothing for an object without a current father
// (every unattached object).
void OBJ_ComputeGlobalMatrix(OBJ_GameObject* object);
void OBJ_ComputeGlobalMatrixChain(OBJ_GameObject* object);
// The local matrix from the world one and the father's; nothing without a current father either.
void OBJ_ComputeLocalMatrix(OBJ_GameObject* object);
// The same from the inverse of the father's world matrix the caller already holds; nothing for an object
// without a current father.
void OBJ_ComputeLocalMatrixFrom(OBJ_GameObject* object, const MATH_Matrix* fatherInverse);
void OBJ_UpdateMatrices(OBJ_GameObject* object);
void OBJ_SetInitialMatrix(OBJ_GameObject* object, const MATH_Matrix* matrix);
void OBJ_SetInitialPosition(OBJ_GameObject* object, const MATH_Vector* position);
void OBJ_SetMatrixTranslation(OBJ_GameObject* object, const MATH_Vector* position);
void OBJ_SetMatrix(OBJ_GameObject* object, const MATH_Matrix* matrix);
void OBJ_GetMatrix(OBJ_GameObject* object, MATH_Matrix* matrix);
// Copies the first matrix into the second, then replaces the first by the source (or only its
// translation).
void OBJ_MatrixPairSet(MATH_Matrix* pair, const MATH_Matrix* source, bool positionOnly);
void OBJ_SetScale(OBJ_GameObject* object, const MATH_Vector* scale);
void OBJ_SetUniformScale(OBJ_GameObject* object, float scale);
void OBJ_SetSight(OBJ_GameObject* object, const MATH_Vector* sight);
void OBJ_SetUp(OBJ_GameObject* object, const MATH_Vector* up);
void OBJ_SetSightAndUp(OBJ_GameObject* object, const MATH_Vector* sight, const MATH_Vector* up);
void OBJ_SetUpAndSight(OBJ_GameObject* object, const MATH_Vector* up, const MATH_Vector* sight);
void OBJ_GetSight(const OBJ_GameObject* object, MATH_Vector* out);
void OBJ_GetInitialSight(OBJ_GameObject* object, MATH_Vector* out);
void OBJ_GetAxisZ(const OBJ_GameObject* object, MATH_Vector* out);
void OBJ_GetAxisX(const OBJ_GameObject* object, MATH_Vector* out);
OBJ_GameObject* OBJ_GetChannelRoot(OBJ_GameObject* object);
// Each pass keeps the order it took for the next, which takes it again as far as the table, the fathers,
// the presence and the done marks still give it.
void OBJ_UpdateHierarchyPass(WOR_World* world);
// The kept order goes with the world's tables.
void OBJ_FreeHierarchyOrder(WOR_World* world);
void OBJ_UpdateChannelAttachedPass(WOR_World* world);
