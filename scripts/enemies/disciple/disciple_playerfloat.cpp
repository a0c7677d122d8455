// The Disciple's player floats: its keyed float channels (layer weights, height, gravity) on the shared
// table, and the gravity that ramps through key 4.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aidynamics.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Disciple
{
namespace
{
using common::PlayerFloatTable;
// Gravity shares the float table with the other channels under this key. fn_Gravity_Set starts the
// ramp here, fn_Gravity_ApplyPlayerFloat reads it, and both the immediate set and the reset remove
// it.
constexpr std::int32_t kGravityKey = 4;
// While this bit is up in mi_Motion_Flags, fn_Gravity_Set leaves gravity alone. fn_Gravity_Reset
// does not test it.
constexpr std::int32_t kGravityHeld = 0x8;
constexpr float kRampSeconds = 0.25f;

// Copies the instance's variables into a local table that the common functions can work on. A
// change to the copy is lost unless Store writes it back.
PlayerFloatTable Load(const AI_Instance* self)
{
    PlayerFloatTable t;
    t.count = Get(self, mi_PlayerFloat_Count);
    for (std::int32_t s = 0; s < PlayerFloatTable::kSlots; ++s)
    {
        t.keys[s] = GetAt(self, mi_PlayerFloat_Keys, s);
        t.levels[s] = GetAt(self, mi_PlayerFloat_Levels, s);
        t.value[s] = GetAt(self, f_PlayerFloat_Value, s);
        for (std::int32_t n = 0; n < PlayerFloatTable::kLevels; ++n)
        {
            // The instance keeps both ends in one array indexed {end, level, slot}, with 0 for the
            // start and 1 for the end, while the table is indexed slot first.
            t.start[s][n] = GetAt(self, f_PlayerFloat_Ends, {0, n, s});
            t.end[s][n] = GetAt(self, f_PlayerFloat_Ends, {1, n, s});
            t.remaining[s][n] = GetAt(self, f_PlayerFloat_Remaining, {n, s});
            t.duration[s][n] = GetAt(self, f_PlayerFloat_Duration, {n, s});
        }
    }
    return t;
}

// Must mirror Load index for index. If the two differ, levels and slots trade places each time the
// table is edited.
void Store(AI_Instance* self, const PlayerFloatTable& t)
{
    Set(self, mi_PlayerFloat_Count, t.count);
    for (std::int32_t s = 0; s < PlayerFloatTable::kSlots; ++s)
    {
        SetAt(self, mi_PlayerFloat_Keys, s, t.keys[s]);
        SetAt(self, mi_PlayerFloat_Levels, s, t.levels[s]);
        SetAt(self, f_PlayerFloat_Value, s, t.value[s]);
        for (std::int32_t n = 0; n < PlayerFloatTable::kLevels; ++n)
        {
            SetAt(self, f_PlayerFloat_Ends, {0, n, s}, t.start[s][n]);
            SetAt(self, f_PlayerFloat_Ends, {1, n, s}, t.end[s][n]);
            SetAt(self, f_PlayerFloat_Remaining, {n, s}, t.remaining[s][n]);
            SetAt(self, f_PlayerFloat_Duration, {n, s}, t.duration[s][n]);
        }
    }
}

// Runs the change on the Disciple's table and writes it back.
template <class Change> void Edit(ObjRef me, Change change)
{
    Procedure frame(me, kModel);
    if (AI_Instance* self = frame.instance())
    {
        // The whole table is read, changed and written back, so a change must not itself call a
        // function that edits the table: the outer Store would overwrite the inner result.
        PlayerFloatTable t = Load(self);
        change(t);
        Store(self, t);
    }
}

} // namespace

void fn_Player_Float_Set(ObjRef me, std::int32_t key, std::int32_t level, float start, float end, float duration)
{
    Edit(me,
         [&](PlayerFloatTable& t)
         {
             // A refused value is only logged; the caller gets no answer back.
             switch (common::PlayerFloat_Set(t, key, level, start, end, duration))
             {
             case common::PlayerFloatSet::LevelRefused:
                 Diag_Hook("DISCIPLE:: See an engineer. {fn_Player_Float_Set} is exceeding the maximum number of item");
                 break;
             case common::PlayerFloatSet::Full:
                 Diag_Hook("DISCIPLE:: {fn_Player_Float_Set} has no free slot for the key", {static_cast<float>(key)});
                 break;
             case common::PlayerFloatSet::Stored:
                 break;
             }
         });
}

void fnf_Player_Float_Get(ObjRef me, float* out, std::int32_t key)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0.0f;
    if (self)
    {
        const PlayerFloatTable t = Load(self);
        // A missing key reads as 0, the same as a channel whose value is 0. fnb_Player_Float_Has
        // tells the two apart.
        const std::int32_t slot = common::PlayerFloat_Find(t, key);
        *out = slot >= 0 ? t.value[slot] : 0.0f;
    }
}

void fnb_Player_Float_Has(ObjRef me, std::int32_t* out, std::int32_t* slot, std::int32_t key)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *slot = self ? common::PlayerFloat_Find(Load(self), key) : -1;
    *out = *slot >= 0 ? 1 : 0;
}

void fn_Player_Float_Remove(ObjRef me, std::int32_t key)
{
    Edit(me, [&](PlayerFloatTable& t) { common::PlayerFloat_Remove(t, key); });
}

void fn_Player_Float_CopySlot(ObjRef me, std::int32_t from, std::int32_t to)
{
    Edit(me, [&](PlayerFloatTable& t) { common::PlayerFloat_CopySlot(t, from, to); });
}

void fn_Player_Float_Clear(ObjRef me)
{
    Edit(me, [](PlayerFloatTable& t) { common::PlayerFloat_Clear(t); });
}

// Moves the channels on by the elapsed time but does not touch gravity itself;
// fn_Gravity_ApplyPlayerFloat has to run afterwards to hand the new value of key 4 to the
// dynamics.
void fn_Player_Float_Update(ObjRef me, float elapsed)
{
    Edit(me, [&](PlayerFloatTable& t) { common::PlayerFloat_Update(t, elapsed); });
}

void fn_Gravity_Set(ObjRef me, std::int32_t immediate, const MATH_Vector& target)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    MATH_Vector gravity{};
    AI_Dyn_GetGravity(frame.object(), &gravity);
    const bool same = gravity.x == target.x && gravity.y == target.y && gravity.z == target.z;
    if (same || (Get(self, mi_Motion_Flags) & kGravityHeld) != 0)
    {
        return;
    }
    if (immediate != 0)
    {
        // The ramp goes first. If key 4 stayed in the table, the next fn_Gravity_ApplyPlayerFloat
        // would overwrite the gravity set here.
        fn_Player_Float_Remove(me, kGravityKey);
        AI_Dyn_SetGravity(frame.object(), &target);
        return;
    }
    // The ramp starts from the gravity in force now, so there is no jump. Just z is stored, at
    // level 0.
    fn_Player_Float_Set(me, kGravityKey, 0, gravity.z, target.z, kRampSeconds);
}

void fn_Gravity_Reset(ObjRef me)
{
    Procedure frame(me, kModel);
    if (!frame.instance())
    {
        return;
    }
    fn_Player_Float_Remove(me, kGravityKey);
    const MATH_Vector zero{};
    AI_Dyn_SetGravity(frame.object(), &zero);
}

void fn_Gravity_ApplyPlayerFloat(ObjRef me)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const PlayerFloatTable t = Load(self);
    const std::int32_t slot = common::PlayerFloat_Find(t, kGravityKey);
    // Without key 4 gravity stays as it is, so this can be called when no ramp exists. With it, x
    // and y are written as zero.
    if (slot >= 0)
    {
        const MATH_Vector gravity{0.0f, 0.0f, t.value[slot]};
        AI_Dyn_SetGravity(frame.object(), &gravity);
    }
}

} // namespace scripts::Disciple
