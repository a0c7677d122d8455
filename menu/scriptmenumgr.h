// stand-in: the script-driven page manager is not built yet: it holds no page and never blocks the game.
#pragma once

class ScriptMenuMgr
{
public:
    static void Create() {}
    // The per-frame step, which also runs the menu transitions.
    static void Step() {}
    // True while a page blocks the game update.
    static bool BlocksGame() { return false; }
    // Removes the pages and elements of the owner (null: all).
    static void RemoveElements(void* owner) {}
    static void Close() {}
};
