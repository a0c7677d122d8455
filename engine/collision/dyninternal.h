// Helpers shared by the dynamics record operations and the dynamics step.
#pragma once

#include "engine/base/mathtypes.h"

struct DYN_DynamicsData;

// The matrix whose translation the record moves; null without a position.
MATH_Matrix* DYN_RecordMatrix(const DYN_DynamicsData* record);
// An inverse mass that is neither 0 nor infinite nor NaN.
bool DYN_UsableMass(const DYN_DynamicsData* record);
// M = v / f; nothing changes without a usable mass or with a non-finite result.
void DYN_StoreVelocity(DYN_DynamicsData* record, const MATH_Vector& v);
// The row of the matrix whose z component is largest in magnitude (of equal ones the later).
int DYN_VerticalAxis(const MATH_Matrix& m);
