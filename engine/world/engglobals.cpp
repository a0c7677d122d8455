/*
 * Holds the storage of the state that the main loop, the world code and the shell share; until
 * start-up fills it in, the callbacks and pointers are null and the flags 0.
 */
#include "engine/world/engglobals.h"

std::uint8_t ENG_WorldRequest = 0;
std::int32_t QuitRequested = 0;
std::int32_t ENG_LoopRunning = 0;
const MATH_Vector ENG_ReferenceAxisG = {1.0f, 0.0f, 0.0f};
const MATH_Vector ENG_ReferenceAxisG2 = {0.0f, 1.0f, 0.0f};
std::int32_t GamePaused = 0;
std::int32_t ENG_FocusChanged = 0;
std::uint8_t ENG_SoundPausedByFocus = 0;
std::int32_t ENG_WorldChangePending = 0;
std::int32_t ENG_InitEventsPending = 0;
std::int32_t ENG_FullBroadPhase = 0;
std::int32_t ENG_CollisionHistory = 0;
std::uint32_t ENG_FrameOptionWord = 0;
ENG_EngineCallbackFn ENG_EngineCallback = nullptr;
ENG_DisplayCallbackFn ENG_DisplayCallback = nullptr;
ENG_InputCallbackFn ENG_InputCallback = nullptr;
WOR_World* ENG_MainWorld = nullptr;
AI_Instance* ENG_UniverseInstance = nullptr;
MEM_PairArray ENG_LoadedWorlds{};
std::uint32_t ENG_WorldGeneration = 0;
std::int32_t ENG_AIRunning = 0;
VCR_Recorder* ENG_Recorder = nullptr;
// In microseconds of game time: 60000000 puts the first compaction one minute in.
std::int64_t ENG_NextCompactionTime = 60000000;
std::int32_t ENG_DisplayWorldRefresh = 0;
DISP_DisplayContext* ENG_DisplayContext = nullptr;
