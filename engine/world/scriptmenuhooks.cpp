/*
 * Passes the engine's script menu calls to the hooks the shell installed. Update, destroy and
 * remove fall back to the engine's own transition tables when their hook is null, and an installed
 * hook replaces that fallback entirely.
 */
#include "engine/world/scriptmenuhooks.h"

#include "engine/world/scriptmenutransitions.h"
#include "engine/world/shellhooks.h"

void ENG_CreateScriptMenus()
{
    ENG_CallShell(ENG_GetShellHooks().createScriptMenus);
}

void ENG_DestroyScriptMenus()
{
    if (ENG_GetShellHooks().destroyScriptMenus)
    {
        ENG_GetShellHooks().destroyScriptMenus();
        return;
    }
    ScriptMenu_Close();
}

bool ENG_UpdateScriptMenus()
{
    if (ENG_GetShellHooks().updateScriptMenus)
    {
        return ENG_GetShellHooks().updateScriptMenus();
    }
    // The fades still need their step here; no page can be open, so false lets the game's update
    // go on.
    ScriptMenu_UpdateTransitions();
    return false;
}

void ENG_RemoveScriptMenuElements(OBJ_GameObject* owner)
{
    if (ENG_GetShellHooks().removeScriptMenuElements)
    {
        ENG_GetShellHooks().removeScriptMenuElements(owner);
        return;
    }
    ScriptMenu_RemoveElements(owner);
}

void ENG_CloseScriptPage(int page, int value)
{
    ENG_CallShell(ENG_GetShellHooks().closeScriptPage, page, value);
}
