/*
 * Serves the scripts' input natives by taking arguments off the AI stack, asking the shell through
 * its hook table, and pushing a result where the native has one. Handlers written here end in
 * AI_Next to hand control to the following node. The others are plain functions from the query
 * file, wrapped by the AI_Col templates in the row table, so scripts and direct callers run the
 * same code.
 */
#include "engine/ai/natives/aiinput.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/world/shellhooks.h"

namespace
{
std::uint32_t* ControlWord(int index)
{
    return ENG_CallShell(AI_GetShellHooks().inputControlWord, index);
}

// Drops its argument and pushes 0, so the stack depth stays the same and the script reads false.
AI_Word TestFalse(AI_Node* node)
{
    AI_Stack_Drop(1);
    AI_Stack_PushInt(0);
    return AI_Next(node);
}

AI_Word SwapControlWord(AI_Node* node)
{
    // The last argument lies on top of the stack, so the value comes off before the index.
    const auto value = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    const std::int32_t index = AI_Stack_TakeInt();
    AI_Stack_PushInt(static_cast<std::int32_t>(AI_Input_SwapControlWord(index, value)));
    return AI_Next(node);
}

template <std::uint32_t kCount> AI_Word Discard(AI_Node* node)
{
    AI_Stack_Drop(kCount);
    return AI_Next(node);
}

AI_Word SetOption2(AI_Node* node)
{
    const std::int32_t value = AI_Stack_TakeInt();
    // A missing word leaves nothing to write, but the argument has already been taken, so the
    // stack stays balanced.
    if (std::uint32_t* word = ControlWord(2))
    {
        *word = static_cast<std::uint32_t>(value);
    }
    return AI_Next(node);
}

AI_Word GetZero(AI_Node* node)
{
    AI_Stack_PushInt(0);
    return AI_Next(node);
}

AI_Word SetShellFlag(AI_Node* node)
{
    ENG_CallShell(AI_GetShellHooks().setShellFlag, AI_Stack_TakeInt());
    return AI_Next(node);
}
} // namespace

std::uint32_t AI_Input_SwapControlWord(std::int32_t index, std::uint32_t value)
{
    // The range test comes first, so an index such as 5 or -1 never reaches the shell.
    std::uint32_t* word = index >= 0 && index <= 4 ? ControlWord(index) : nullptr;
    if (!word)
    {
        return 0;
    }
    // Read before the write below. Swapping in 5 stores 0xFFFFFFFA, and the next swap returns 5
    // again because the complement is undone.
    const std::uint32_t previous = *word;
    *word = ~value;
    return ~previous;
}

const AI_NativeRow AI_InputRows[] = {
    {7000, AI_Col_FreeNative<AI_Inp_EqualsSelected>},
    {7001, AI_Col_FreeNative<AI_Inp_EqualsSelected>},
    {7002, TestFalse},
    {7003, TestFalse},
    {7004, AI_Col_FreeNative<AI_Inp_IsButtonDown>},
    {7005, AI_Col_FreeVectorNative<AI_Inp_GetMoveStick>},
    {7006, AI_Col_FreeNative<AI_Inp_IsButtonJustPressed>},
    {7007, AI_Col_FreeNative<AI_Inp_IsButtonJustReleased>},
    {7008, AI_Col_FreeVectorNative<AI_Inp_GetCameraStick>},
    {7009, SwapControlWord},
    {7010, Discard<2>},
    {7011, Discard<3>},
    {7012, AI_Col_FreeNative<AI_Inp_ResetButtons>},
    {7015, AI_Col_FreeNative<AI_Inp_SetOptionWord>},
    {7016, AI_Col_FreeNative<AI_Inp_GetOptionWord>},
    {7017, GetZero},
    {7018, SetOption2},
    {7019, SetShellFlag},
};
const std::size_t AI_InputRowCount = sizeof AI_InputRows / sizeof AI_InputRows[0];
