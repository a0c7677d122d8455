// The natives without effect of their own: they keep the value stack balanced, push a fixed result or
// reset the target. One handler stands under every id that has that effect. Native 6000 builds the
// vector of a vector literal.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>

extern const AI_NativeRow AI_StubRows[];
extern const std::size_t AI_StubRowCount;

AI_Word AI_Native_Drop1(AI_Node* node);
AI_Word AI_Native_Take1(AI_Node* node);
AI_Word AI_Native_TakeText(AI_Node* node);
AI_Word AI_Native_TakeTextAnd1(AI_Node* node);
AI_Word AI_Native_TakeTextAnd2(AI_Node* node);
AI_Word AI_Native_Drop3(AI_Node* node);
AI_Word AI_Native_Drop4(AI_Node* node);
AI_Word AI_Native_Drop4Reset(AI_Node* node);
AI_Word AI_Native_ResetTarget(AI_Node* node);
AI_Word AI_Native_PushZeroVector(AI_Node* node);
AI_Word AI_Stub_PushOne_Native(AI_Node* node);
AI_Word AI_Stub_PushZero_Native(AI_Node* node);
AI_Word AI_Stub_NullString_Native(AI_Node* node);
AI_Word AI_Stub_TextZeroResult_Native(AI_Node* node);
AI_Word AI_Stub_PushMinusOne_Native(AI_Node* node);
AI_Word AI_Stub_ZeroResult_Native(AI_Node* node);
AI_Word AI_Stub_Discard2_Native(AI_Node* node);
AI_Word AI_Stub_Discard3_Native(AI_Node* node);

// Fills the output vector with {x, y, z} and returns it.
MATH_Vector* AI_Vec_Make(float x, float y, float z, MATH_Vector* out);
AI_Word AI_Vec_Make_Native(AI_Node* node);
