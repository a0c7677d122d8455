// The display context's matrix stack: the world-to-view matrix at the base and, above it, the product of
// every object matrix pushed while drawing, so that the top is the object-to-view matrix.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

inline constexpr std::uint16_t DISP_MATRIX_STACK_CAPACITY = 16;

struct DISP_MatrixStack
{
    MATH_Matrix slots[DISP_MATRIX_STACK_CAPACITY];
    MATH_Matrix* top;
    std::uint16_t capacity;
    std::uint16_t depth;
    std::uint16_t savedDepth;
};

// Capacity 16, identity base; returns 16, or 0 for a null stack.
std::int32_t DISP_MatrixStack_Init(DISP_MatrixStack* stack);
// Base = the matrix (identity when null), depth 0; nothing on a null or cleared stack.
void DISP_MatrixStack_Reset(DISP_MatrixStack* stack, const MATH_Matrix* matrix);
// Top = matrix x top; the new depth, or 0 when full (the top is kept).
std::int32_t DISP_MatrixStack_Push(DISP_MatrixStack* stack, const MATH_Matrix* matrix);
// The depth before the drop, or 0 at the base.
std::int32_t DISP_MatrixStack_Drop(DISP_MatrixStack* stack);
// Goes to the base for a while; Restore returns to the saved depth.
void DISP_MatrixStack_Save(DISP_MatrixStack* stack);
void DISP_MatrixStack_Restore(DISP_MatrixStack* stack);
void DISP_MatrixStack_Clear(DISP_MatrixStack* stack);
