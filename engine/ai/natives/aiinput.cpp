#include "engine/ai/natives/aiinput.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/aistack.h"
#include "engine/base/selectedpad.h"
#include "engine/world/shellhooks.h"

namespace
{
std::uint32_t* ControlWord(int index)
{
    return ENG_CallShell(AI_GetShellHooks().inputControlWord, index);
}

AI_Word IsSelectedPad(AI_Node* node)
{
    AI_Stack_PushInt(APP_EqualsSelectedByte(AI_Stack_TakeInt()));
    return AI_Next(node);
}

AI_Word TestFalse(AI_Node* node)
{
    AI_Stack_Drop(1);
    AI_Stack_PushInt(0);
    return AI_Next(node);
}

// Button tests: the button first, then the pad.
template <int (*AI_ShellHooks::*Test)(int, int), int kHeld> AI_Word Button(AI_Node* node)
{
    const std::int32_t bit = AI_Stack_TakeInt();
    const std::int32_t pad = AI_Stack_TakeInt();
    AI_Stack_PushInt(ENG_CallShell(AI_GetShellHooks().*Test, pad, bit) ? kHeld : 0);
    return AI_Next(node);
}

template <int kStick> AI_Word Stick(AI_Node* node)
{
    const std::int32_t pad = AI_Stack_TakeInt();
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (auto hook = AI_GetShellHooks().getStickVector)
    {
        hook(pad, kStick, v);
    }
    AI_Stack_PushVector({v[0], v[1], 0.0f});
    return AI_Next(node);
}

AI_Word SwapControlWord(AI_Node* node)
{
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

AI_Word ClearButtons(AI_Node* node)
{
    AI_Stack_Drop(1);
    ENG_CallShell(AI_GetShellHooks().clearButtons);
    return AI_Next(node);
}

template <int kWord> AI_Word SetOption(AI_Node* node)
{
    const std::int32_t value = AI_Stack_TakeInt();
    if (std::uint32_t* word = ControlWord(kWord))
    {
        *word = static_cast<std::uint32_t>(value);
    }
    return AI_Next(node);
}

AI_Word GetOption1(AI_Node* node)
{
    const std::uint32_t* word = ControlWord(1);
    AI_Stack_PushInt(word ? static_cast<std::int32_t>(*word) : 0);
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
    std::uint32_t* word = index >= 0 && index <= 4 ? ControlWord(index) : nullptr;
    if (!word)
    {
        return 0;
    }
    const std::uint32_t previous = *word;
    *word = ~value;
    return ~previous;
}

const AI_NativeRow AI_InputRows[] = {
    {7000, IsSelectedPad},
    {7001, IsSelectedPad},
    {7002, TestFalse},
    {7003, TestFalse},
    {7004, Button<&AI_ShellHooks::isButtonDown, 255>},
    {7005, Stick<0>},
    {7006, Button<&AI_ShellHooks::isButtonPressed, 1>},
    {7007, Button<&AI_ShellHooks::isButtonReleased, 1>},
    {7008, Stick<1>},
    {7009, SwapControlWord},
    {7010, Discard<2>},
    {7011, Discard<3>},
    {7012, ClearButtons},
    {7015, SetOption<1>},
    {7016, GetOption1},
    {7017, GetZero},
    {7018, SetOption<2>},
    {7019, SetShellFlag},
};
const std::size_t AI_InputRowCount = sizeof AI_InputRows / sizeof AI_InputRows[0];
