/*
 * Keeps a short queue of timed rumble requests and, apart from it, one hold timer, both in the
 * manager's block. Requests are appended with their time, strength and overlap; the per-frame
 * update counts them down and fills the gap of an expired one with the last. The two queries only
 * read this state. Since removal changes the order, being first in the queue does not mean being
 * the oldest.
 */
#include "scripts/camera/fx_manager.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/fx_manager_vars.h"
#include "scripts/kit/procedure.h"

#include <algorithm>

namespace scripts::FX_Manager
{
namespace
{
constexpr std::int32_t kQueue = 1;
constexpr std::int32_t kHold = 0;
constexpr std::int32_t kQueueAndHold = 2;
// A request shorter than a frame keeps this much, so that it plays for one frame.
constexpr float kLeastRemaining = 0.0001f;

// The stored count is clamped to 0 to 10 before it is used as an index or a loop limit, so a bad
// value cannot lead outside the arrays.
std::int32_t Count(AI_Instance* self)
{
    return std::clamp<std::int32_t>(Get(self, mi_Rumble_Count), 0, static_cast<std::int32_t>(kRumbleSlots));
}
} // namespace

void fn_Rumble_Add(ObjRef manager, std::int32_t mode, float duration, float strength, float overlap)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    if (mode == kQueue || mode == kQueueAndHold)
    {
        const std::int32_t n = Count(self);
        // With ten requests queued the new one is dropped, but in mode 2 the hold below is still
        // extended.
        if (n < static_cast<std::int32_t>(kRumbleSlots))
        {
            // The current frame is taken off at once: 0.5 s at a frame time of 0.02 s is stored as
            // 0.48.
            SetAt(self, maf_Rumble_Remaining, n, std::max(duration - dt, kLeastRemaining));
            SetAt(self, maf_Rumble_Strength, n, strength);
            SetAt(self, maf_Rumble_Overlap, n, overlap);
            Set(self, mi_Rumble_Count, n + 1);
        }
    }
    // A request not longer than the hold still running changes nothing: with 0.4 s left, 0.3 s is
    // ignored, while 0.5 s replaces it.
    if ((mode == kHold || mode == kQueueAndHold) && duration > Get(self, mf_Rumble_HoldTime))
    {
        Set(self, mf_Rumble_HoldTime, std::max(duration - dt, kLeastRemaining));
    }
}

// Setting the count to 0 is enough, because the entries above it are not read. The hold is left
// running.
void fn_Rumble_Clear(ObjRef manager)
{
    Procedure frame(manager, kModel);
    Set(frame.instance(), mi_Rumble_Count, 0);
}

void fni_Rumble_GetStrength(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t total = 0;
    for (std::int32_t i = 0; i < Count(self); ++i)
    {
        // The overlap of the entry at index 0 is ignored. Strengths 100 and 80 with an overlap of
        // 30 on the second give 100 + 50 = 150; if the first expires, the second moves to index 0
        // and counts its full 80.
        const float term = GetAt(self, maf_Rumble_Strength, i) - (i == 0 ? 0.0f : GetAt(self, maf_Rumble_Overlap, i));
        total += AI_RoundToInt(term);
    }
    *out = total;
}

void fnb_Rumble_IsHeld(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mf_Rumble_HoldTime) > 0.0f ? 1 : 0;
}

// The pad vibration output is an empty operation on this platform: the rumble lives in the variables.
void fn_Rumble_Apply(ObjRef manager)
{
    fn_Rumble_Update(manager);
}

// Counts down the live requests and removes expired ones without shifting the rest. If the first
// of three runs out, the third moves to index 0, n becomes 2 and the loop goes on with index 1.
void fn_Rumble_Update(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    std::int32_t n = Count(self);
    for (std::int32_t i = 0; i < n; ++i)
    {
        const float left = std::max(GetAt(self, maf_Rumble_Remaining, i) - dt, 0.0f);
        SetAt(self, maf_Rumble_Remaining, i, left);
        if (left > 0.0f)
        {
            continue;
        }
        // The last request takes the slot; it is counted down again only in the next frame.
        --n;
        // When the expired request is itself the last one, i equals n and the three lines copy the
        // entry onto itself.
        SetAt(self, maf_Rumble_Remaining, i, GetAt(self, maf_Rumble_Remaining, n));
        SetAt(self, maf_Rumble_Strength, i, GetAt(self, maf_Rumble_Strength, n));
        SetAt(self, maf_Rumble_Overlap, i, GetAt(self, maf_Rumble_Overlap, n));
    }
    Set(self, mi_Rumble_Count, n);
    const float hold = Get(self, mf_Rumble_HoldTime);
    if (hold > 0.0f)
    {
        Set(self, mf_Rumble_HoldTime, std::max(hold - dt, 0.0f));
    }
}

// Clears all ten slots, not just the live ones. The pushes, the tint and the stored ring are not
// touched.
void fn_Reset(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kRumbleSlots); ++i)
    {
        SetAt(self, maf_Rumble_Strength, i, 0.0f);
        SetAt(self, maf_Rumble_Overlap, i, 0.0f);
        SetAt(self, maf_Rumble_Remaining, i, 0.0f);
    }
    Set(self, mi_Rumble_Count, 0);
    Set(self, mf_Rumble_HoldTime, 0.0f);
}

} // namespace scripts::FX_Manager
