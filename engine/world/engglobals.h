// The engine core's globals: the main loop's flags that the shell and the menus set, the world request,
// the per-frame callbacks, the loaded worlds and the rewind recorder.
#pragma once

#include "engine/base/memarray.h"
#include "engine/display/displaycontext.h"

#include <cstddef>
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
extern std::uint8_t ENG_WorldRequest;
// Ends the main loop after the current frame.
extern std::int32_t QuitRequested;
// 1 while ENG_MainLoop runs: the window procedure accepts a close only then.
extern std::int32_t ENG_LoopRunning;
// The reference axes that effects cross with a direction to find axes across it: G = (1, 0, 0), with
// G2 = (0, 1, 0) when the direction lies along G. Not the world's up axis: sparks thrown upwards (the
// fountain's default axis) and streaks moving straight up would then need the second axis or lose their
// width.
extern const MATH_Vector ENG_ReferenceAxisG;
extern const MATH_Vector ENG_ReferenceAxisG2;
// 1 while the game is paused (focus loss, in-game menu): the frame skips the engine update.
extern std::int32_t GamePaused;
// Set on every activation change; the frame pauses or resumes and clears it.
extern std::int32_t ENG_FocusChanged;
// 1 while the frame holds every sound paused because of a focus loss.
extern std::uint8_t ENG_SoundPausedByFocus;
extern std::int32_t ENG_WorldChangePending;
extern std::int32_t ENG_InitEventsPending;
// The next world update pass sorts the broad phase on all three axes.
extern std::int32_t ENG_FullBroadPhase;
// While set, the dynamics pass copies each zone-carrying object's matrix into its zone set's previous
// matrix before stepping it.
extern std::int32_t ENG_CollisionHistory;
// An option word of the frame loop that the scripts store; nothing in the engine reads it.
extern std::uint32_t ENG_FrameOptionWord;
extern ENG_EngineCallbackFn ENG_EngineCallback;
extern ENG_DisplayCallbackFn ENG_DisplayCallback;
extern ENG_InputCallbackFn ENG_InputCallback;
// The world that the display and the world request act on.
extern WOR_World* ENG_MainWorld;
// The start world's universe AI instance; null when none.
extern AI_Instance* ENG_UniverseInstance;
// Every loaded world with its flags word.
extern MEM_PairArray ENG_LoadedWorlds;
inline constexpr std::uint32_t ENG_WORLD_ACTIVE = 1;
// Moved on by world changes and merges; compiled scripts refresh their resolved keys when it changes.
extern std::uint32_t ENG_WorldGeneration;
// 1 while an AI instance runs from the engine update or a world update pass.
extern std::int32_t ENG_AIRunning;
extern VCR_Recorder* ENG_Recorder;
// The game time (microseconds) at which the frame next compacts the registered object tables.
extern std::int64_t ENG_NextCompactionTime;
// Set when the display must attach the main world again even if it did not change.
extern std::int32_t ENG_DisplayWorldRefresh;
// The game's single display context once the shell has created it; null before.
extern DISP_DisplayContext* ENG_DisplayContext;

// Calls visit(world, flags) for every live entry of the loaded worlds, in array order. A visit may grow
// or change the array: the walk goes by index and reads the array again at every step.
template <class Visit> void ENG_ForEachLoadedWorld(Visit visit)
{
    for (std::size_t i = 0;; ++i)
    {
        auto* start = static_cast<MEM_Pair*>(ENG_LoadedWorlds.start);
        if (!start || start + i >= static_cast<MEM_Pair*>(ENG_LoadedWorlds.end))
        {
            return;
        }
        MEM_Pair* entry = start + i;
        if (!ENG_IsFreeSlot(entry) && entry->ptr)
        {
            visit(static_cast<WOR_World*>(entry->ptr), entry->value);
        }
    }
}
