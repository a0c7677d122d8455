// The Horde's body: on the ground or on a wall, its gravity set or ramped, the timed float parameters
// that ramp it, the action sequences stepped by contacts, and its placement.
#include "scripts/enemies/horde/horde.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/horde/horde_contacts.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"

#include <algorithm>
#include <cmath>

namespace scripts::Horde
{
namespace
{
// The bit SetStick sets to hold the body against a surface and clears to let it go.
constexpr std::uint32_t kStickFlag = 0x40000000;
// The float parameter's key for the body's vertical gravity. fn_Surface_SetGround and
// fn_Gravity_Set start its ramp, and fn_Gravity_FromFloat copies the ramp's current value to the
// body.
constexpr std::int32_t kBodyGravityKey = 4;
// Bit 8 (256) of mi_PhysicsFlags. While it is set, fn_Gravity_Set leaves gravity alone, for an
// immediate change as well as a ramped one.
constexpr std::int32_t kPhysicsHoldsGravity = 1 << 8;
constexpr std::int32_t kGroundContact = 64;
constexpr std::int32_t kBodyWallContact = 128;
constexpr std::int32_t kEntries = static_cast<std::int32_t>(kFloatParameters);
constexpr std::int32_t kSegments = static_cast<std::int32_t>(kFloatSegments);

// Index into maf_PlayerFloat_Value: end 0 is where a segment starts from, end 1 is where it
// arrives. Load and Store must both go through it, or a table would come back with its values
// moved.
std::int64_t ValueAt(std::int64_t end, std::int64_t segment, std::int64_t entry)
{
    return Element({{end, 2}, {segment, kSegments}, {entry, kEntries}});
}

std::int64_t SegmentAt(std::int64_t segment, std::int64_t entry)
{
    return Element({{segment, kSegments}, {entry, kEntries}});
}

// Copies the actor's flat variables into one table, so that the shared PlayerFloat functions can
// work on it. Every entry and segment is copied, whatever the count says.
common::PlayerFloatTable Load(const AI_Instance* self)
{
    common::PlayerFloatTable t;
    t.count = Get(self, mi_PlayerFloat_Count);
    for (std::int32_t p = 0; p < kEntries; ++p)
    {
        t.keys[p] = GetAt(self, mai_PlayerFloat_Key, p);
        t.levels[p] = GetAt(self, mai_PlayerFloat_Segments, p);
        t.value[p] = GetAt(self, maf_PlayerFloat_Current, p);
        for (std::int32_t n = 0; n < kSegments; ++n)
        {
            t.start[p][n] = GetAt(self, maf_PlayerFloat_Value, ValueAt(0, n, p));
            t.end[p][n] = GetAt(self, maf_PlayerFloat_Value, ValueAt(1, n, p));
            t.remaining[p][n] = GetAt(self, maf_PlayerFloat_Remaining, SegmentAt(n, p));
            t.duration[p][n] = GetAt(self, maf_PlayerFloat_Total, SegmentAt(n, p));
        }
    }
    return t;
}

// The mirror of Load: a field added to one must be added to the other, or edits to it are lost
// when the table is written back.
void Store(AI_Instance* self, const common::PlayerFloatTable& t)
{
    Set(self, mi_PlayerFloat_Count, t.count);
    for (std::int32_t p = 0; p < kEntries; ++p)
    {
        SetAt(self, mai_PlayerFloat_Key, p, t.keys[p]);
        SetAt(self, mai_PlayerFloat_Segments, p, t.levels[p]);
        SetAt(self, maf_PlayerFloat_Current, p, t.value[p]);
        for (std::int32_t n = 0; n < kSegments; ++n)
        {
            SetAt(self, maf_PlayerFloat_Value, ValueAt(0, n, p), t.start[p][n]);
            SetAt(self, maf_PlayerFloat_Value, ValueAt(1, n, p), t.end[p][n]);
            SetAt(self, maf_PlayerFloat_Remaining, SegmentAt(n, p), t.remaining[p][n]);
            SetAt(self, maf_PlayerFloat_Total, SegmentAt(n, p), t.duration[p][n]);
        }
    }
}

// Runs the change on the Horde's table and writes it back.
template <class Change> void Edit(ObjRef actor, Change change)
{
    Procedure frame(actor, kModel);
    if (AI_Instance* self = frame.instance())
    {
        common::PlayerFloatTable t = Load(self);
        change(t);
        Store(self, t);
    }
}

// Negative means that no entry has the key, or that there is no instance. Callers test for this
// before they index the table.
std::int32_t EntryOf(const AI_Instance* self, std::int32_t key)
{
    return self ? common::PlayerFloat_Find(Load(self), key) : -1;
}

// The second argument of AI_Dyn_SetFlags is the bits to set and the third the bits to clear. The
// direction is written only when sticking; letting go leaves the old vector in place with the flag
// off.
void SetStick(OBJ_GameObject* object, bool stick, const MATH_Vector& towards)
{
    if (stick)
    {
        AI_Dyn_SetFlags(object, kStickFlag, 0);
        AI_Dyn_SetAuxVector2(object, &towards);
        return;
    }
    AI_Dyn_SetFlags(object, 0, kStickFlag);
}

// Run after the body was moved or turned by hand. The actor's own records are refreshed first,
// then the current target is set again; with no target that second step is skipped.
void RefreshRecords(ObjRef actor, const AI_Instance* self)
{
    fn_Self_Refresh(actor);
    if (Get(self, mo_Target) != kNoObject)
    {
        fn_Target_Set(actor, Get(self, mo_Target));
    }
}

} // namespace

// Puts the Horde on the ground: surface 1, no wall side, gravity ramped in, and the collision
// zones placed for a standing body. The two zone arguments switch mask bits on or off, while the
// zone centers are set either way.
void fn_Surface_SetGround(ObjRef actor, std::int32_t stick, std::int32_t zone1On, std::int32_t zone0On)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    Set(self, mi_Surface, 1);
    Set(self, mi_WallSide, 0);
    fn_Float_Stop(actor);
    // Gravity ramps from 0 to -25 over 0.25 s in segment 0. This only fills the table: the body
    // feels it once fn_Player_Float_Update has advanced the value and fn_Gravity_FromFloat has
    // applied it.
    fn_Player_Float_Set(actor, kBodyGravityKey, 0, 0.0f, -25.0f, 0.25f);
    SetStick(object, stick != 0, MATH_Vector{0.0f, 0.0f, -1.0f});
    AI_Col_SetZoneCenter(object, 2, {0.0f, 0.0f, 0.75f});
    AI_Col_SetZoneSize(object, 2, {1.2f, 1.2f, 1.5f});
    AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
    // Nonzero sets the bit and zero clears it, through the same two arguments swapped. The 1025
    // below works alike on bits 0 and 10 (1 + 1024).
    AI_Col_ChangeZoneMaskA(object, zone1On != 0 ? 2 : 0, zone1On != 0 ? 0 : 2);
    AI_Col_SetZoneCenter(object, 0, {0.0f, 0.0f, 0.5f});
    AI_Col_ChangeZoneMaskA(object, zone0On != 0 ? 1025 : 0, zone0On != 0 ? 0 : 1025);
}

// Puts the Horde on a wall: surface 2, with hold kept as the wall side. Unlike the ground version
// it starts no gravity ramp, and it zeroes the speed so that the motion from before the contact
// isn't carried on.
void fn_Surface_SetWall(ObjRef actor, std::int32_t stick, std::int32_t zone1On, std::int32_t zone0On, std::int32_t hold)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    Set(self, mi_Surface, 2);
    Set(self, mi_WallSide, hold);
    // Holds 1 and 2 mirror each other: the box sits 0.5 to one side or the other on x. Any other
    // hold keeps the size zone 2 already had.
    if (hold == 1 || hold == 2)
    {
        AI_Col_SetZoneCenter(object, 2, {hold == 1 ? 0.5f : -0.5f, -0.5f, 0.0f});
        AI_Col_SetZoneSize(object, 2, {1.0f, 1.0f, 1.5f});
    }
    Talvan::fn_SetSpeed(actor, MATH_Vector{});
    fn_Float_Stop(actor);
    MATH_Vector normal{};
    AI_Col_GetReportNormal(object, kBodyWallContact, &normal);
    // The contact normal points away from the wall, so its negative presses the body into it: a
    // normal of (0, 1, 0) gives a pull along -y. The wall contact must still be reported when this
    // runs, as the direction comes from that report.
    SetStick(object, stick != 0, MATH_Vector{-normal.x, -normal.y, -normal.z});
    AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
    if (zone1On != 0)
    {
        AI_Col_ChangeZoneMaskA(object, 2, 0);
    }
    else
    {
        AI_Col_SetZoneCenter(object, 2, {});
        AI_Col_ChangeZoneMaskA(object, 0, 2);
    }
    if (zone0On != 0)
    {
        AI_Col_ChangeZoneMaskA(object, 1025, 0);
    }
    else
    {
        AI_Col_SetZoneCenter(object, 1, {});
        AI_Col_ChangeZoneMaskA(object, 0, 1025);
    }
    constexpr MATH_Vector kZone0[] = {{0.5f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}};
    // Keeps hold - 1 within the three rows: hold 1 picks +x, 2 picks -x and 3 picks the point 0.5
    // up. Any other value leaves zone 0 where it was.
    if (hold >= 1 && hold <= 3)
    {
        AI_Col_SetZoneCenter(object, 0, kZone0[hold - 1]);
    }
}

// Sets the gravity at once, or ramps it over 0.25 s through the float table. Nothing happens if
// the body already has exactly this gravity or the physics flag holds it.
void fn_Gravity_Set(ObjRef actor, std::int32_t immediate, const MATH_Vector& gravity)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    MATH_Vector current{};
    AI_Dyn_GetGravity(frame.object(), &current);
    const bool same = current.x == gravity.x && current.y == gravity.y && current.z == gravity.z;
    if (!self || same || (Get(self, mi_PhysicsFlags) & kPhysicsHoldsGravity) != 0)
    {
        return;
    }
    if (immediate != 0)
    {
        // A ramp still running under this key would let fn_Gravity_FromFloat overwrite the new
        // gravity, so the entry goes first.
        if (EntryOf(self, kBodyGravityKey) >= 0)
        {
            fn_Player_Float_Remove(actor, kBodyGravityKey);
        }
        AI_Dyn_SetGravity(frame.object(), &gravity);
        return;
    }
    // Only z is ramped, from the body's present value. fn_Gravity_FromFloat writes x and y as 0,
    // so a gravity with a sideways part has to be set with immediate.
    fn_Player_Float_Set(actor, kBodyGravityKey, 0, current.z, gravity.z, 0.25f);
}

// Stores one segment of a key's ramp. A refusal is only reported through Diag_Hook, so the caller
// learns nothing of it; fni_Player_Float_Has tells whether the key has an entry.
void fn_Player_Float_Set(ObjRef actor, std::int32_t key, std::int32_t segment, float start, float end, float duration)
{
    Edit(actor,
         [&](common::PlayerFloatTable& t)
         {
             switch (common::PlayerFloat_Set(t, key, segment, start, end, duration))
             {
             case common::PlayerFloatSet::LevelRefused:
                 Diag_Hook("Horde:: See an engineer. {fn_Player_Float_Set} is exceeding the maximum number of item");
                 break;
             case common::PlayerFloatSet::Full:
                 Diag_Hook("Horde:: {fn_Player_Float_Set} has no free entry for the key", {static_cast<float>(key)});
                 break;
             case common::PlayerFloatSet::Stored:
                 break;
             }
         });
}

void fn_Player_Float_Move(ObjRef actor, std::int32_t from, std::int32_t to)
{
    Edit(actor, [&](common::PlayerFloatTable& t) { common::PlayerFloat_CopySlot(t, from, to); });
}

void fn_Player_Float_Remove(ObjRef actor, std::int32_t key)
{
    Edit(actor, [&](common::PlayerFloatTable& t) { common::PlayerFloat_Remove(t, key); });
}

// The same step as fn_Player_Float_Update. Calling both in one frame would advance the ramps by
// two frame times.
void fn_Player_Float_Tick(ObjRef actor)
{
    fn_Player_Float_Update(actor);
}

void fn_Player_Float_Update(ObjRef actor)
{
    const float dt = AI_Time_GetFrameTime();
    Edit(actor, [&](common::PlayerFloatTable& t) { common::PlayerFloat_Update(t, dt); });
}

// Writes 0 for a key without an entry, which looks the same as a ramp now at 0. Ask
// fni_Player_Float_Has where the difference matters.
void fnf_Player_Float_Get(ObjRef actor, float* out, std::int32_t key)
{
    Procedure frame(actor, kModel);
    const std::int32_t entry = EntryOf(frame.instance(), key);
    *out = entry >= 0 ? GetAt(frame.instance(), maf_PlayerFloat_Current, entry) : 0.0f;
}

void fni_Player_Float_Has(ObjRef actor, std::int32_t* out, std::int32_t key)
{
    Procedure frame(actor, kModel);
    *out = frame.instance() && EntryOf(frame.instance(), key) >= 0 ? 1 : 0;
}

void fn_Player_Float_Clear(ObjRef actor)
{
    Edit(actor, [](common::PlayerFloatTable& t) { common::PlayerFloat_Clear(t); });
}

void fn_Player_Float_Reset(ObjRef actor)
{
    fn_Player_Float_Clear(actor);
}

// Belongs after fn_Player_Float_Update in a frame; before it, the body would get the previous
// frame's value. Without an entry for the key the gravity stays as it is, which lets an immediate
// fn_Gravity_Set last.
void fn_Gravity_FromFloat(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const std::int32_t entry = EntryOf(frame.instance(), kBodyGravityKey);
    if (frame.instance() && entry >= 0)
    {
        const MATH_Vector gravity{0.0f, 0.0f, GetAt(frame.instance(), maf_PlayerFloat_Current, entry)};
        AI_Dyn_SetGravity(frame.object(), &gravity);
    }
}

// Finds the sequence for the state and the step whose action is playing, then picks the next
// action from the step's end or from a contact inside one of its windows. Does nothing if the
// state has no sequence or the action isn't one of its steps.
void fn_Sequence_Step(ObjRef actor, std::int32_t state)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    std::int32_t e = -1;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kSequences) && e < 0; ++i)
    {
        e = GetAt(self, mai_Seq_State, i) == state ? i : -1;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    std::int32_t f = -1;
    // The first step with this action wins, so the actions of a sequence should differ. With steps
    // A, B, A, C, the second A would be taken for step 0 and be followed by B again.
    for (std::int32_t i = 0; e >= 0 && i < static_cast<std::int32_t>(kSequenceSteps) && f < 0; ++i)
    {
        f = GetAt(self, mai_Seq_Action, SeqStep(i, e)) == action ? i : -1;
    }
    if (e < 0 || f < 0)
    {
        return;
    }
    const float r = Progress(object);
    // A window is open if its action isn't -1 and the progress lies within its bounds, both
    // included: with bounds 0.2 and 0.6, a progress of 0.6 still counts.
    const auto open = [&](std::int32_t k)
    {
        const std::int64_t at = SeqWindow(k, f, e);
        return GetAt(self, mai_Seq_Param, at) != -1 && GetAt(self, maf_Seq_ParamA, at) <= r &&
               r <= GetAt(self, maf_Seq_ParamB, at);
    };
    std::int32_t next = -1;
    // f < 6 keeps the look ahead at step 6 or below. A following action of 0 marks the end of the
    // sequence, and next stays -1.
    if (AI_Act_IsActionEnded(object) != 0 && f < 6)
    {
        const std::int32_t following = GetAt(self, mai_Seq_Action, SeqStep(f + 1, e));
        next = following != 0 ? following : -1;
    }
    // An action from a window replaces the following step chosen above. Only the first open window
    // is tried: if 0 and 1 are both open and only the wall is touched, window 0 blocks window 1
    // and next keeps its earlier value.
    if (open(0))
    {
        if (AI_Col_HasReport(object, kGroundContact) != 0)
        {
            next = GetAt(self, mai_Seq_Param, SeqWindow(0, f, e));
        }
    }
    else if (open(1))
    {
        if (AI_Col_HasReport(object, kBodyWallContact) != 0)
        {
            next = GetAt(self, mai_Seq_Param, SeqWindow(1, f, e));
        }
    }
    else if (open(2))
    {
        // This window waits for no contact: it reports the message and takes its action as soon as
        // it is open.
        Diag_Hook("AI ERROR: NOT Supported. SEE R.Tessard");
        next = GetAt(self, mai_Seq_Param, SeqWindow(2, f, e));
    }
    if (next != -1)
    {
        fn_Action_Set(actor, next, -1, 1, 1);
    }
}

// Moves the actor, and turns it too unless sight is the zero vector, which means keep the present
// orientation.
void fn_Place(ObjRef actor, const MATH_Vector& point, const MATH_Vector& sight)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Obj_SetPosition(frame.object(), point);
    if (sight.x != 0.0f || sight.y != 0.0f || sight.z != 0.0f)
    {
        // fn_Orient_Set refreshes the records itself, after the new position is set, hence the
        // return before the refresh below.
        fn_Orient_Set(actor, sight, 0);
        return;
    }
    RefreshRecords(actor, self);
}

// Turns the actor at once, with up fixed to world z. The look direction is set together with the
// object's sight so that the two agree.
void fn_Orient_Set(ObjRef actor, const MATH_Vector& sight, std::int32_t stop)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_LookDir_Set(actor, sight, 0);
    AI_Obj_SetSightAndUp(frame.object(), sight, MATH_Vector{0.0f, 0.0f, 1.0f});
    if (stop != 0)
    {
        Talvan::fn_SetSpeed(actor, MATH_Vector{});
    }
    // A turn speed left from an earlier turn would no longer fit the new orientation.
    Set(self, mf_Turn_Speed, 0.0f);
    RefreshRecords(actor, self);
}

} // namespace scripts::Horde
