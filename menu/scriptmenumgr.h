// stand-in: the script-driven page manager is not built yet: it holds no page and never blocks the game. It
// keeps the menu transitions and input conditions, and its step runs the transitions.
#pragma once

#include "engine/world/scriptmenutransitions.h"

class ScriptMenuMgr
{
public:
    static void Create() {}
    // The per-frame step, which also runs the menu transitions.
    static void Step() { ScriptMenu_UpdateTransitions(); }
    // True while a page blocks the game update.
    static bool IsBlocking() { return false; }
    // Removes the pages and elements of the owner (null: all).
    static void RemoveElements(void* owner) { ScriptMenu_RemoveElements(owner); }
    static void Close() { ScriptMenu_Close(); }

    static int CreateAlphaFade(void* owner, const char* name, int kind, int startAlpha, int endAlpha,
                               float duration, float delay, float end)
    {
        return ScriptMenu_CreateAlphaFade(owner, kind, startAlpha, endAlpha, duration, delay, end);
    }
    static int CreateButtonPressed(void* owner, int pad, int button)
    {
        return ScriptMenu_CreateButtonPressed(owner, pad, button);
    }
    static int CreateButtonReleased(void* owner, int pad, int button)
    {
        return ScriptMenu_CreateButtonReleased(owner, pad, button);
    }
    static int CreateStickPush(void* owner, int pad, int stick, int direction)
    {
        return ScriptMenu_CreateStickPush(owner, pad, stick, direction);
    }
};
