/*
 * Answers input questions by forwarding them to the shell's hooks and turning the replies into
 * script values. Both stick queries go through one helper that differs only in the stick number,
 * and the option word is read and written in place through a pointer the shell hands out.
 */
#include "engine/ai/natives/aiinputquery.h"

#include "engine/ai/aishellhooks.h"
#include "engine/base/selectedpad.h"
#include "engine/world/engglobals.h"
#include "engine/world/shellhooks.h"

namespace
{
constexpr int kOptionWord = 1;

void Stick(std::int32_t player, int stick, MATH_Vector* out)
{
    // Zeros stand as the answer when no hook is installed, so the stick then reads as centred.
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (auto hook = AI_GetShellHooks().getStickVector)
    {
        hook(player, stick, v);
    }
    // The sticks lie in the plane: whatever the shell puts in z, scripts read 0.
    *out = {v[0], v[1], 0.0f};
}
} // namespace

std::int32_t AI_Inp_EqualsSelected(std::int32_t value)
{
    return APP_EqualsSelectedByte(value);
}

std::int32_t AI_Inp_IsButtonDown(std::int32_t player, std::int32_t button)
{
    // Other players fail before the hook is called. The mask wraps the button number: 33 asks for
    // button 1.
    return player == 0 && ENG_CallShell(AI_GetShellHooks().isButtonDown, 0, button & 31) ? 255 : 0;
}

std::int32_t AI_Inp_IsButtonJustPressed(std::int32_t player, std::int32_t button)
{
    return ENG_CallShell(AI_GetShellHooks().isButtonPressed, player, button) ? 1 : 0;
}

std::int32_t AI_Inp_IsButtonJustReleased(std::int32_t player, std::int32_t button)
{
    return ENG_CallShell(AI_GetShellHooks().isButtonReleased, player, button) ? 1 : 0;
}

void AI_Inp_GetMoveStick(std::int32_t player, MATH_Vector* out)
{
    Stick(player, 0, out);
}

void AI_Inp_GetCameraStick(std::int32_t player, MATH_Vector* out)
{
    Stick(player, 1, out);
}

void AI_Inp_ResetButtons(std::int32_t)
{
    ENG_CallShell(AI_GetShellHooks().clearButtons);
}

void AI_Inp_SetOptionWord(std::int32_t value)
{
    // The pointer may be null, in which case the value is dropped; the getter answers 0 in the
    // same case.
    if (std::uint32_t* word = ENG_CallShell(AI_GetShellHooks().inputControlWord, kOptionWord))
    {
        *word = static_cast<std::uint32_t>(value);
    }
}

std::int32_t AI_Inp_GetOptionWord()
{
    const std::uint32_t* word = ENG_CallShell(AI_GetShellHooks().inputControlWord, kOptionWord);
    return word ? static_cast<std::int32_t>(*word) : 0;
}

void AI_Inp_SetFrameOption(std::int32_t value)
{
    ENG_FrameOptionWord = static_cast<std::uint32_t>(value);
}
