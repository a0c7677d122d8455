// What the loader asks of the engine core and the sound glue, which are built on top of it. The engine
// installs its operations at base initialisation; an operation left NULL does nothing (answers 0).
#pragma once

#include <cstdint>

struct LOA_EngineHooks
{
    // The streaming loader's yield point: the caller's name, its step (or key) and 0, in this order.
    void (*yieldPoint)(const char* name, std::uint32_t number, std::uint32_t zero);
    // Reads the world table, then the world-list key table, of the archive being opened.
    void (*loadWorldTable)();
    void (*loadListKeyTable)();
    // Turns on the sound glue's editor-id mode.
    void (*enterEditorIdMode)();
    // Non-zero once the engine's quit flag is set.
    int (*quitRequested)();
    // The engine's diagnostic hook.
    void (*diagnostic)(const char* text);
    // Writes a line to the game's log: what a user must hear of (an archive cut short).
    void (*logLine)(const char* text);
    // Lets the streaming loader finish its work when called on another thread than the loader's, so that
    // a resolve or a pass over a bin never starts while a load is parked half done.
    void (*runLoaderToIdle)();
};

void LOA_SetEngineHooks(const LOA_EngineHooks& hooks);
const LOA_EngineHooks& LOA_GetEngineHooks();

// Passes the yield point when the loader's streaming flag is set.
void LOA_Yield(const char* name, std::uint32_t number);
// Runs the streaming loader to idle (see runLoaderToIdle).
void LOA_RunLoaderToIdle();
