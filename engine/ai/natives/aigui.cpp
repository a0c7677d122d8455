/*
 * Lets scripts reach the shell's menus through the function pointers in AI_GetShellHooks. Handlers
 * pop their arguments, call the hook through ENG_CallShell and push its integer answer; the
 * AI_Gui_ functions offer similar calls to C++ code. The pause menu flag is the only state kept
 * here, and no row of the table touches it.
 */
#include "engine/ai/natives/aigui.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aisave.h"
#include "engine/world/shellhooks.h"

namespace
{
// Holds only 0 or 1, since the setter reduces any other value.
std::int32_t g_pauseMenuAllowed = 1;

AI_Word SendMenuMessage(AI_Node* node)
{
    const std::int32_t value = AI_Stack_TakeInt();
    // The value was popped in the statement above, so the message is now on top.
    AI_Stack_PushInt(AI_Gui_SendMenuMessage(AI_Stack_TakeInt(), value));
    return AI_Next(node);
}

// The hook is chosen by member pointer and looked up at each call. Row 16185 therefore bypasses
// AI_Gui_GetMessageBoxAnswer, and a change to that function does not reach scripts.
template <int (*const AI_ShellHooks::*Hook)(int)> AI_Word LevelCall(AI_Node* node)
{
    const std::int32_t level = AI_Stack_TakeInt();
    AI_Stack_PushInt(ENG_CallShell(AI_GetShellHooks().*Hook, static_cast<int>(level)));
    return AI_Next(node);
}

template <std::int32_t (*Query)()> AI_Word PushQuery(AI_Node* node)
{
    AI_Stack_PushInt(Query());
    return AI_Next(node);
}

AI_Word MirrorFlagWords(AI_Node* node)
{
    // The argument is unused but must leave the stack; nothing is pushed in return.
    AI_Stack_TakeInt();
    AI_Save_MirrorFlagWords();
    return AI_Next(node);
}
} // namespace

std::int32_t AI_Gui_SendMenuMessage(std::int32_t message, std::int32_t value)
{
    return ENG_CallShell(AI_GetShellHooks().sendMenuMessage, static_cast<int>(message), static_cast<int>(value));
}

std::int32_t AI_Gui_IsMenuOpen()
{
    // The hook may answer with any nonzero number; callers get exactly 1.
    return ENG_CallShell(AI_GetShellHooks().menuOpen) != 0 ? 1 : 0;
}

std::int32_t AI_Gui_GetMessageBoxAnswer(std::int32_t level)
{
    return ENG_CallShell(AI_GetShellHooks().messageBoxAnswer, static_cast<int>(level));
}

void AI_Gui_SetPauseMenuAllowed(std::int32_t allowed)
{
    g_pauseMenuAllowed = allowed != 0 ? 1 : 0;
}

std::int32_t AI_Gui_IsPauseMenuAllowed()
{
    return g_pauseMenuAllowed;
}

std::int32_t AI_Gui_GetPackedSettings()
{
    return static_cast<std::int32_t>(ENG_CallShell(AI_GetShellHooks().packSettings, 0u));
}

const AI_NativeRow AI_GuiRows[] = {
    {16101, PushQuery<AI_Gui_IsMenuOpen>},
    {16184, LevelCall<&AI_ShellHooks::closeMessageBox>},
    {16185, LevelCall<&AI_ShellHooks::messageBoxAnswer>},
    {16186, SendMenuMessage},
    {16318, MirrorFlagWords},
    {16319, PushQuery<AI_Gui_GetPackedSettings>},
};
const std::size_t AI_GuiRowCount = sizeof AI_GuiRows / sizeof AI_GuiRows[0];
