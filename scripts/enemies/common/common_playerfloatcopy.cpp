/*
 * Carries the shared float table to and from a copy's AI variables, so that the table's rules live
 * in one place. Each public body hands a change to Edit, which loads the whole table, applies the
 * change to that local record and stores it all back. The bodies share their names with the table
 * functions they call; the type of the first argument picks between them.
 */
#include "scripts/enemies/common/common_playerfloat.h"

#include "engine/ai/natives/aitime.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
// The count and step counts come over unchecked; the table functions do the range tests before
// using them as slots or levels.
PlayerFloatTable Load(const PlayerFloatCopy& c, const AI_Instance* self)
{
    PlayerFloatTable t;
    t.count = Get(self, c.count);
    for (std::int32_t e = 0; e < PlayerFloatTable::kSlots; ++e)
    {
        t.keys[e] = GetAt(self, c.keys, e);
        t.levels[e] = GetAt(self, c.steps, e);
        t.value[e] = GetAt(self, c.value, e);
        for (std::int32_t s = 0; s < PlayerFloatTable::kLevels; ++s)
        {
            // The AI arrays put the step before the entry, the table the entry before the step:
            // end[3][1] here is ramp {1, 1, 3} there. Store must mirror these indexes exactly, or
            // ramps would change places on each round trip.
            t.start[e][s] = GetAt(self, c.ramp, {0, s, e});
            t.end[e][s] = GetAt(self, c.ramp, {1, s, e});
            t.remaining[e][s] = GetAt(self, c.timeLeft, {s, e});
            t.duration[e][s] = GetAt(self, c.duration, {s, e});
        }
    }
    return t;
}

void Store(const PlayerFloatCopy& c, AI_Instance* self, const PlayerFloatTable& t)
{
    Set(self, c.count, t.count);
    for (std::int32_t e = 0; e < PlayerFloatTable::kSlots; ++e)
    {
        SetAt(self, c.keys, e, t.keys[e]);
        SetAt(self, c.steps, e, t.levels[e]);
        SetAt(self, c.value, e, t.value[e]);
        for (std::int32_t s = 0; s < PlayerFloatTable::kLevels; ++s)
        {
            SetAt(self, c.ramp, {0, s, e}, t.start[e][s]);
            SetAt(self, c.ramp, {1, s, e}, t.end[e][s]);
            SetAt(self, c.timeLeft, {s, e}, t.remaining[e][s]);
            SetAt(self, c.duration, {s, e}, t.duration[e][s]);
        }
    }
}

// Without an instance the change is never called. It should touch only the table it is given:
// Store writes every field afterwards and would overwrite anything the change put straight into
// the same variables.
template <class Change> void Edit(const PlayerFloatCopy& c, ObjRef actor, Change change)
{
    Procedure frame(actor, c.model);
    if (AI_Instance* self = frame.instance())
    {
        PlayerFloatTable t = Load(c, self);
        change(t);
        Store(c, self, t);
    }
}
} // namespace

void PlayerFloat_Set(const PlayerFloatCopy& copy, ObjRef actor, std::int32_t key, std::int32_t step, float start,
                     float end, float duration)
{
    Edit(copy, actor,
         [&](PlayerFloatTable& t)
         {
             // Both refusals leave the table as loaded, so the store that follows writes the same
             // values back and the messages are the only effect.
             switch (PlayerFloat_Set(t, key, step, start, end, duration))
             {
             case PlayerFloatSet::LevelRefused:
                 Diag_Hook("See an engineer. {fn_Player_Float_Set} is exceeding the maximum number of item");
                 break;
             case PlayerFloatSet::Full:
                 Diag_Hook("{fn_Player_Float_Set} has no free entry for a fifth key", {static_cast<float>(key)});
                 break;
             case PlayerFloatSet::Stored:
                 break;
             }
         });
}

void PlayerFloat_Copy(const PlayerFloatCopy& copy, ObjRef actor, std::int32_t from, std::int32_t to)
{
    // An entry number outside the table is ignored without a message, and the count stays as it
    // was, even when the target slot was empty.
    Edit(copy, actor, [&](PlayerFloatTable& t) { PlayerFloat_CopySlot(t, from, to); });
}

void PlayerFloat_Update(const PlayerFloatCopy& copy, ObjRef actor)
{
    // Each call takes off a whole frame's time, so a second call in the same frame would play the
    // ramps at double speed.
    Edit(copy, actor, [](PlayerFloatTable& t) { PlayerFloat_Update(t, AI_Time_GetFrameTime()); });
}

void PlayerFloat_Clear(const PlayerFloatCopy& copy, ObjRef actor)
{
    Edit(copy, actor, [](PlayerFloatTable& t) { PlayerFloat_Clear(t); });
}

void PlayerFloat_Remove(const PlayerFloatCopy& copy, ObjRef actor, std::int32_t key)
{
    // A key that is not held changes nothing.
    Edit(copy, actor, [&](PlayerFloatTable& t) { PlayerFloat_Remove(t, key); });
}

} // namespace scripts::common
