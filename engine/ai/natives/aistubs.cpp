/*
 * Native handlers that take or drop their arguments, push a fixed result or reset the target, and
 * then hand control on by returning AI_Next for their node. They keep no state of their own and
 * work on the value stack, plus the target in the handlers that reset it. A handler must remove
 * exactly what the script pushed for it and push exactly what the script expects back, or later
 * natives read the wrong values. AI_StubRows binds ids to these handlers, many ids to one handler.
 * AI_Vec_Make_Native is the exception that computes something from its arguments.
 */
#include "engine/ai/natives/aistubs.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitext.h"

namespace
{
// Takes n values of whatever type from the top and throws them away; with n at 0 it takes nothing.
void TakeAny(int n)
{
    // One buffer serves all n values because nothing reads it; it has the size of the largest
    // value since the type on the stack is not known beforehand.
    std::uint8_t value[AI_kLargestValue];
    for (int i = 0; i < n; ++i)
    {
        AI_Stack_Take(value);
    }
}
} // namespace

AI_Word AI_Native_Drop1(AI_Node* node)
{
    AI_Stack_Drop(1);
    return AI_Next(node);
}

AI_Word AI_Native_Take1(AI_Node* node)
{
    TakeAny(1);
    return AI_Next(node);
}

AI_Word AI_Native_TakeText(AI_Node* node)
{
    AI_Txt_TakeString();
    return AI_Next(node);
}

// The extra value lies on top and the text below it, so the script pushed the text first. Swapping
// the two takes would read the extra value as the text.
AI_Word AI_Native_TakeTextAnd1(AI_Node* node)
{
    TakeAny(1);
    AI_Txt_TakeString();
    return AI_Next(node);
}

// As AI_Native_TakeTextAnd1, with two values above the text.
AI_Word AI_Native_TakeTextAnd2(AI_Node* node)
{
    TakeAny(2);
    AI_Txt_TakeString();
    return AI_Next(node);
}

// Unlike AI_Native_Drop4, this one also resets the target; AI_Native_Drop4Reset is the four-value
// form that does the same.
AI_Word AI_Native_Drop3(AI_Node* node)
{
    AI_Stack_Drop(3);
    AI_ResetTarget();
    return AI_Next(node);
}

AI_Word AI_Native_Drop4(AI_Node* node)
{
    AI_Stack_Drop(4);
    return AI_Next(node);
}

AI_Word AI_Native_Drop4Reset(AI_Node* node)
{
    AI_Stack_Drop(4);
    AI_ResetTarget();
    return AI_Next(node);
}

AI_Word AI_Native_ResetTarget(AI_Node* node)
{
    AI_ResetTarget();
    return AI_Next(node);
}

// Takes no arguments, so the stack ends one vector higher, and the target is reset after the push.
AI_Word AI_Native_PushZeroVector(AI_Node* node)
{
    AI_Stack_PushVector({0.0f, 0.0f, 0.0f});
    AI_ResetTarget();
    return AI_Next(node);
}

AI_Word AI_Stub_PushOne_Native(AI_Node* node)
{
    AI_Stack_PushInt(1);
    return AI_Next(node);
}

AI_Word AI_Stub_PushZero_Native(AI_Node* node)
{
    AI_Stack_PushInt(0);
    return AI_Next(node);
}

// Swaps one argument of whatever type for a string value whose word is 0.
AI_Word AI_Stub_NullString_Native(AI_Node* node)
{
    TakeAny(1);
    const std::uint32_t none = 0;
    // The string tag matters: AI_Txt_TakeString reads a value with another tag as a text reference
    // of key and index.
    AI_Stack_PushTyped(&none, AI_kTypeString);
    return AI_Next(node);
}

// The text goes before the 0 is pushed, so the result ends up where the argument stood. Pushing
// first would make the text taker consume the 0.
AI_Word AI_Stub_TextZeroResult_Native(AI_Node* node)
{
    AI_Txt_TakeString();
    AI_Stack_PushInt(0);
    return AI_Next(node);
}

AI_Word AI_Stub_PushMinusOne_Native(AI_Node* node)
{
    AI_Stack_PushInt(-1);
    return AI_Next(node);
}

// One argument in, one integer 0 out: the depth of the stack in values is unchanged.
AI_Word AI_Stub_ZeroResult_Native(AI_Node* node)
{
    TakeAny(1);
    AI_Stack_PushInt(0);
    return AI_Next(node);
}

AI_Word AI_Stub_Discard2_Native(AI_Node* node)
{
    TakeAny(2);
    return AI_Next(node);
}

AI_Word AI_Stub_Discard3_Native(AI_Node* node)
{
    TakeAny(3);
    return AI_Next(node);
}

// Returns its output pointer so that a caller can use the result within the same expression, as
// AI_Vec_Make_Native does.
MATH_Vector* AI_Vec_Make(float x, float y, float z, MATH_Vector* out)
{
    *out = {x, y, z};
    return out;
}

AI_Word AI_Vec_Make_Native(AI_Node* node)
{
    // Arguments come off in reverse order of pushing: for a script that pushes 1, 2, 3 this reads
    // z = 3, y = 2, x = 1. Separate statements fix that order, which takes written inside one
    // call's argument list would not.
    const float z = AI_Stack_TakeFloat();
    const float y = AI_Stack_TakeFloat();
    const float x = AI_Stack_TakeFloat();
    MATH_Vector v;
    AI_Stack_PushVector(*AI_Vec_Make(x, y, z, &v));
    return AI_Next(node);
}

// Each id appears once and the ids ascend, with gaps. Before moving an id to another handler,
// compare how many values both remove and push, since that balance is what the scripts rely on.
const AI_NativeRow AI_StubRows[] = {
    {4096, AI_Native_Drop1},
    {4097, AI_Native_Drop1},
    {4098, AI_Native_Drop1},
    {4099, AI_Native_TakeText},
    {4100, AI_Node_Skip},
    {4101, AI_Native_Drop1},
    {4102, AI_Native_Drop1},
    {4103, AI_Native_TakeText},
    {4104, AI_Native_Drop3},
    {4105, AI_Native_ResetTarget},
    {4106, AI_Native_PushZeroVector},
    {4107, AI_Node_Skip},
    {4108, AI_Native_TakeTextAnd1},
    {4109, AI_Native_Drop1},
    {4110, AI_Native_Drop4Reset},
    {4114, AI_Native_TakeTextAnd1},
    {4115, AI_Native_Take1},
    {4116, AI_Native_TakeTextAnd1},
    {4117, AI_Native_TakeTextAnd1},
    {4118, AI_Native_TakeTextAnd2},
    {4119, AI_Native_Drop1},
    {4120, AI_Native_Drop1},
    {4121, AI_Native_TakeText},
    {4122, AI_Native_Drop4},
    {4123, AI_Native_TakeTextAnd1},
    {4124, AI_Native_TakeTextAnd1},
    {4125, AI_Native_Take1},
    {4126, AI_Native_TakeText},
    {4127, AI_Node_Skip},
    {4128, AI_Node_Skip},
    {4129, AI_Native_Drop1},
    {4130, AI_Stub_PushZero_Native},
    {6000, AI_Vec_Make_Native},
    {6506, AI_Node_Skip},
    {6507, AI_Stub_PushOne_Native},
    {6510, AI_Stub_Discard3_Native},
    {7013, AI_Native_Drop1},
    {7014, AI_Native_Drop1},
    {7020, AI_Stub_PushZero_Native},
    {7021, AI_Stub_PushZero_Native},
    {7022, AI_Stub_ZeroResult_Native},
    {7023, AI_Stub_Discard2_Native},
    {8013, AI_Native_Drop1},
    {8017, AI_Stub_PushOne_Native},
    {8027, AI_Stub_PushMinusOne_Native},
    {12000, AI_Native_Drop1},
    {12002, AI_Native_Drop1},
    {12004, AI_Stub_PushMinusOne_Native},
    {12010, AI_Native_Drop1},
    {12011, AI_Stub_PushMinusOne_Native},
    {12017, AI_Native_Drop1},
    {12023, AI_Native_Drop1},
    {12081, AI_Node_Skip},
    {12082, AI_Node_Skip},
    {12083, AI_Node_Skip},
    {12084, AI_Node_Skip},
    {12519, AI_Native_Drop1},
    {12520, AI_Stub_PushZero_Native},
    {14000, AI_Node_Skip},
    {14001, AI_Node_Skip},
    {15106, AI_Stub_PushMinusOne_Native},
    {15353, AI_Native_ResetTarget},
    {15354, AI_Native_ResetTarget},
    {16202, AI_Stub_PushZero_Native},
    {16203, AI_Native_Drop1},
    {16204, AI_Node_Skip},
    {16205, AI_Node_Skip},
    {16206, AI_Node_Skip},
    {16207, AI_Node_Skip},
    {16208, AI_Node_Skip},
    {16212, AI_Stub_Discard2_Native},
    {16213, AI_Stub_NullString_Native},
    {16225, AI_Node_Skip},
    {16226, AI_Native_Drop1},
    {16227, AI_Stub_PushZero_Native},
    {16228, AI_Stub_PushZero_Native},
    {16229, AI_Node_Skip},
    {16232, AI_Stub_PushOne_Native},
    {16233, AI_Stub_ZeroResult_Native},
    {16234, AI_Stub_PushZero_Native},
    {16235, AI_Stub_NullString_Native},
    {16236, AI_Native_TakeText},
    {16237, AI_Stub_NullString_Native},
    {16238, AI_Stub_TextZeroResult_Native},
    {16239, AI_Native_TakeText},
    {16240, AI_Stub_PushZero_Native},
    {16241, AI_Native_TakeText},
    {16242, AI_Stub_Discard2_Native},
    {16320, AI_Native_Drop1},
    {16506, AI_Stub_PushOne_Native},
    {16507, AI_Stub_PushOne_Native},
    {16508, AI_Stub_PushOne_Native},
    {16509, AI_Stub_PushOne_Native},
    {16510, AI_Stub_PushOne_Native},
    {16511, AI_Stub_PushOne_Native},
    {16512, AI_Stub_PushOne_Native},
    {16513, AI_Stub_PushOne_Native},
    {16602, AI_Native_Drop1},
    {16603, AI_Stub_Discard2_Native},
    {16604, AI_Stub_Discard2_Native},
    {18000, AI_Native_Drop1},
    {18001, AI_Native_Drop1},
    {18002, AI_Native_Drop1},
    {18003, AI_Native_TakeText},
    {18004, AI_Native_Drop1},
    {18031, AI_Node_Skip},
};

// Computed here because the header declares the array without a size, so sizeof works only next to
// the definition.
const std::size_t AI_StubRowCount = sizeof AI_StubRows / sizeof AI_StubRows[0];
