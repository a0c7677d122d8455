// Effect hooks that record what the display layer asks of the effects, installed for a scope.
#pragma once

#include "engine/display/effecthooks.h"

#include <cstdint>
#include <vector>

struct RecordedReserve
{
    std::int32_t vertices, coordinates, elements, triangles;
    bool colours;
};

// The hooks are static functions that receive no object, so they find the recorder through
// s_active. Only one may live at a time: a second would take over the recording, and its end would
// remove the hooks for both.
class RecordingEffectHooks
{
public:
    RecordingEffectHooks()
    {
        s_active = this;
        DISP_SetEffectHooks({EndFrame, Reserve, nullptr});
    }
    // The hooks go first, so none is still installed once s_active is null.
    ~RecordingEffectHooks()
    {
        DISP_SetEffectHooks({});
        s_active = nullptr;
    }
    RecordingEffectHooks(const RecordingEffectHooks&) = delete;
    RecordingEffectHooks& operator=(const RecordingEffectHooks&) = delete;

    std::vector<WOR_World*> endFrames;
    std::vector<RecordedReserve> reserves;

private:
    static void EndFrame(WOR_World* world) { s_active->endFrames.push_back(world); }
    static bool Reserve(std::int32_t v, std::int32_t t, std::int32_t e, std::int32_t n, bool colours)
    {
        s_active->reserves.push_back({v, t, e, n, colours});
        return true;
    }
    static inline RecordingEffectHooks* s_active = nullptr;
};
