/*
 * Maintains a fixed array of matrices in which each pushed matrix is multiplied onto the current
 * top. Depth and top move together, with top pointing at the slot numbered depth. Init has to run
 * before the first use, and Clear shuts the stack until the next Init.
 */
#include "engine/display/matrixstack.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"

std::int32_t DISP_MatrixStack_Init(DISP_MatrixStack* stack)
{
    if (!stack)
    {
        return 0;
    }
    stack->capacity = DISP_MATRIX_STACK_CAPACITY;
    MATH_MatrixCopy(&stack->slots[0], &MATH_IdentityMatrix);
    stack->depth = 0;
    stack->savedDepth = 0;
    stack->top = &stack->slots[0];
    return DISP_MATRIX_STACK_CAPACITY;
}

void DISP_MatrixStack_Reset(DISP_MatrixStack* stack, const MATH_Matrix* matrix)
{
    if (!stack || stack->capacity == 0)
    {
        return;
    }
    MATH_MatrixCopy(&stack->slots[0], matrix ? matrix : &MATH_IdentityMatrix);
    stack->depth = 0;
    stack->top = &stack->slots[0];
}

std::int32_t DISP_MatrixStack_Push(DISP_MatrixStack* stack, const MATH_Matrix* matrix)
{
    // ">=" rather than "==": a cleared stack (capacity 0) refuses too.
    if (stack->depth + 2 >= stack->capacity)
    {
        return 0;
    }
    MATH_Matrix* next = stack->top + 1;
    MATH_MatrixMul(next, matrix, stack->top);
    next->m[3][3] = 1.0f;
    stack->top = next;
    return ++stack->depth;
}

std::int32_t DISP_MatrixStack_Drop(DISP_MatrixStack* stack)
{
    if (stack->depth == 0)
    {
        return 0;
    }
    --stack->top;
    return stack->depth--;
}

void DISP_MatrixStack_Save(DISP_MatrixStack* stack)
{
    // There is one saved depth, so a second Save replaces it. Pushes made before Restore overwrite
    // the upper slots.
    stack->savedDepth = stack->depth;
    stack->depth = 0;
    stack->top = &stack->slots[0];
}

void DISP_MatrixStack_Restore(DISP_MatrixStack* stack)
{
    stack->depth = stack->savedDepth;
    stack->top = &stack->slots[stack->depth];
}

void DISP_MatrixStack_Clear(DISP_MatrixStack* stack)
{
    stack->capacity = 0;
}
