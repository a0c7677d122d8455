// The renderer's process-wide state, shared by its construction and its mixing thread.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

#include <atomic>

extern std::atomic<RDSound3D*> g_renderer;
extern IDirectSound8* g_dsObject;
// Written by the mixing thread and by the destruction, read by the timer thread's ticks.
extern std::atomic<bool> g_running;
extern std::int32_t g_software3D;
extern std::int32_t g_legacy;
extern GUID g_algorithm3D;

DWORD SND_RendererThread(LPVOID renderer);
