// The engine core's globals: the main loop's flags that the shell and the menus set, the world request,
// the per-frame callbacks, the loaded worlds and the rewind recorder.
#pragma once

#include "engine/base/memarray.h"
#include "engine/display/displaycontext.h"

#include <cstdint>

struct WOR_World;
struct AI_Instance;
struct VCR_Recorder;

inline constexpr std::uint8_t ENG_REQUEST_START_WORLD = 254;
inline constexpr std::uint8_t ENG_REQUEST_NONE = 255;

using ENG_EngineCallbackFn = void (*)();
using ENG_DisplayCallbackFn = void (*)(void* ignored, DISP_DisplayContext* context);
using ENG_InputCallbackFn = void (*)();

// 254 opens the start world before the next frame; 255 asks for nothing.
inline std::uint8_t ENG_WorldRequest = 0;
// Ends the main loop after the current frame.
inline std::int32_t QuitRequested = 0;
// 1 while ENG_MainLoop runs: the window procedure accepts a close only then.
inline std::int32_t ENG_LoopRunning = 0;
// 1 while the game is paused (focus loss, in-game menu): the frame skips the engine update.
inline std::int32_t GamePaused = 0;
// Set on every activation change; the frame pauses or resumes and clears it.
inline std::int32_t ENG_FocusChanged = 0;
// 1 while the frame holds every sound paused because of a focus loss.
inline std::uint8_t ENG_SoundPausedByFocus = 0;
inline std::int32_t ENG_WorldChangePending = 0;
inline std::int32_t ENG_InitEventsPending = 0;
// The next world update pass sorts the broad phase on all three axes.
inline std::int32_t ENG_FullBroadPhase = 0;
inline ENG_EngineCallbackFn ENG_EngineCallback = nullptr;
inline ENG_DisplayCallbackFn ENG_DisplayCallback = nullptr;
inline ENG_InputCallbackFn ENG_InputCallback = nullptr;
// The world that the display and the world request act on.
inline WOR_World* ENG_MainWorld = nullptr;
// The start world's universe AI instance; null when none.
inline AI_Instance* ENG_UniverseInstance = nullptr;
// Every loaded world with its flags word.
inline MEM_PairArray ENG_LoadedWorlds{};
inline constexpr std::uint32_t ENG_WORLD_ACTIVE = 1;
// Moved on by world changes and merges; compiled scripts refresh their resolved keys when it changes.
inline std::uint32_t ENG_WorldGeneration = 0;
// 1 while an AI instance runs from the engine update or a world update pass.
inline std::int32_t ENG_AIRunning = 0;
inline VCR_Recorder* ENG_Recorder = nullptr;
// The game time (microseconds) at which the frame next compacts the registered object tables.
inline std::int64_t ENG_NextCompactionTime = 60000000;
// Set when the display must attach the main world again even if it did not change.
inline std::int32_t ENG_DisplayWorldRefresh = 0;
// The game's single display context once the shell has created it; null before.
inline DISP_DisplayContext* ENG_DisplayContext = nullptr;

// Calls visit(world, flags) for every live entry of the loaded worlds, in array order.
template <class Visit> void ENG_ForEachLoadedWorld(Visit visit)
{
    for (auto* entry = static_cast<MEM_Pair*>(ENG_LoadedWorlds.start);
         entry && entry != static_cast<MEM_Pair*>(ENG_LoadedWorlds.end); ++entry)
    {
        if (!ENG_IsFreeSlot(entry) && entry->ptr)
        {
            visit(static_cast<WOR_World*>(entry->ptr), entry->value);
        }
    }
}
