/*
 * Runs a beam attack as a timed sequence: messages start and stop it, and bhv_Update on track 2
 * carries it through growth, hold, full length and shrinking. No phase is stored; the first timer
 * still above zero, in the order grow, hold, shrink, decides it, and mb_Stopping tells a finished
 * shrink from a beam that waits for its stop. Each frame places zone 3 first and collects hits
 * from it afterwards. The hit list lasts from one start to the next, so an object is hurt once a
 * run. bhv_Init has to come before a start, since it finds the effect object that the start
 * triggers.
 */
#include "scripts/enemies/brute/enemies_attackbeam.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "engine/world/hierarchy.h"
#include "scripts/enemies/brute/enemies_attackhit.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Enemies_AttackBeam
{
namespace
{
constexpr std::int32_t kEmitterOff = 0x10000;
// Half pi in radians, cut after six decimals. The turn about X lays the visual's Z axis, which
// carries the length, along the beam's Y axis, where zone 3 runs.
constexpr float kQuarterTurn = 1.5707960f;
constexpr float kFlat = 0.001f;
// Much larger than the hit list, because objects that cannot be hurt or were already hit take up
// room in each collection too.
constexpr std::uint32_t kCollected = 64;

// Start and Stop both get the function here, so the one put on track 2 is the one Stop later tests
// for. The static cache is built once and refreshed before each read.
AI_Function* UpdateFunction()
{
    static KeyCache keys({KeySpec{type::Function, kUpdateKey}});
    keys.Refresh();
    return keys.Function(0);
}

// Like Trigger and Reset below, does nothing when the reference leads to no object, so a beam
// lacking its visual or effect still runs and hits.
void Scale(ObjRef object, const MATH_Vector& scale)
{
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        OBJ_SetScale(o, &scale);
    }
}

// The beam uses three entries of its effect: 0 from the start, 1 from the stop and 2 when the main
// actor is hit.
void Trigger(ObjRef fx, std::int32_t entry)
{
    if (OBJ_GameObject* o = ObjectOf(fx))
    {
        AI_Mdf_TriggerType47Entry(o, entry);
    }
}

void Reset(ObjRef fx, std::int32_t entry)
{
    if (OBJ_GameObject* o = ObjectOf(fx))
    {
        AI_Mdf_ResetType47(o, entry);
    }
}

// The emitters emit with the bit cleared and stop with it set.
void SetEmitters(AI_Instance* self, bool emit)
{
    for (const Var<std::uint32_t> emitter : {mo_Emitter_A, mo_Emitter_B})
    {
        if (OBJ_GameObject* o = ObjectOf(Get(self, emitter)))
        {
            // The first flag argument holds the bits to set and the second the bits to clear, so
            // exactly one of them carries the off bit.
            AI_PartGen_ChangeFlags(o, emit ? 0 : kEmitterOff, emit ? kEmitterOff : 0);
        }
    }
}

// The share of a phase done: its timer against its length; a phase of no length is over.
float Ratio(float timer, float duration)
{
    // The timers count down, so the quotient is 1 when a phase begins and falls to 0 at its end.
    // The test also keeps a zero duration from being divided by.
    return duration > 0.0f ? timer / duration : 0.0f;
}

// Both timers are loaded at once, yet the hold does not count during the growth, because
// bhv_Update looks at the grow timer first. The list is cleared before the update goes on its
// track, so objects hit in the last run can be hit again.
void Start(OBJ_GameObject* beam, AI_Instance* self)
{
    Trigger(Get(self, mo_FX), 0);
    Scale(Get(self, mo_Visual), {0.0f, 0.0f, kFlat});
    Set(self, mf_Grow_Timer, Get(self, mf_Grow_Duration));
    Set(self, mf_Hold_Timer, Get(self, mf_Hold_Duration));
    Set(self, mi_PlayerHit, 0);
    SetEmitters(self, true);
    fn_HitList_Clear(RefOf(beam));
    AI_Col_ChangeZoneMaskA(beam, -1, 0);
    AI_Flow_SwitchTrack(2, UpdateFunction());
}

void Stop(AI_Instance* self)
{
    // Without the update on track 2 nothing would count the shrink down or reach End, so a stop
    // sent to an idle beam is ignored.
    if (!AI_Flow_IsTrackFunction(2, UpdateFunction()))
    {
        return;
    }
    const ObjRef fx = Get(self, mo_FX);
    Reset(fx, 0);
    Trigger(fx, 1);
    Set(self, mf_Shrink_Timer, Get(self, mf_Shrink_Duration));
    Set(self, mb_Stopping, 1);
    // The update tests these two timers before the shrink timer, so a beam stopped early would
    // otherwise finish growing and holding first. mf_Extent is left alone: a beam stopped at 0.6
    // of its length shrinks from there.
    Set(self, mf_Grow_Timer, 0.0f);
    Set(self, mf_Hold_Timer, 0.0f);
}

// The end of a stopped run: the zone and the visual flat, the effects and emitters off, track 2 stopped.
void End(OBJ_GameObject* beam, AI_Instance* self)
{
    const MATH_Vector flat{kFlat, kFlat, kFlat};
    AI_Col_SetZoneCenter(beam, 3, flat);
    AI_Col_SetZoneSize(beam, 3, flat);
    AI_Col_ChangeZoneMaskA(beam, 0, -1);
    Scale(Get(self, mo_Visual), flat);
    Reset(Get(self, mo_FX), 1);
    Reset(Get(self, mo_FX), 2);
    SetEmitters(self, false);
    Set(self, mi_PlayerHit, 0);
    Set(self, mf_PlayerHit_Time, 0.0f);
    Set(self, mf_Extent, 0.0f);
    // Left set, this flag would make the next run end itself as soon as its hold was over.
    Set(self, mb_Stopping, 0);
    AI_Flow_StopTrack(2);
}

// Whether the point lies within 1 on every axis of the beam's far end (the minimum corner of zone 3).
bool AtTip(OBJ_GameObject* beam, const MATH_Vector& point)
{
    MATH_Vector corner{};
    MATH_Vector turned{};
    // The corner is in the beam's own axes and is only turned into the world's, so the beam's
    // position has to be added to get a point.
    AI_Col_GetZoneBoxMin(beam, 3, &corner);
    AI_Obj_DirToWorld(beam, &corner, &turned);
    MATH_Vector position{};
    AI_Obj_GetPosition(beam, &position);
    const MATH_Vector tip = COL_Add(position, turned);
    return std::fabs(point.x - tip.x) <= 1.0f && std::fabs(point.y - tip.y) <= 1.0f &&
           std::fabs(point.z - tip.z) <= 1.0f;
}
} // namespace

// Handles one message a call, leaving others for later calls. An id other than start or stop is
// taken and has no effect.
int bhv_Messages()
{
    OBJ_GameObject* beam = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (AI_Msg_GetCount(beam) == 0)
    {
        return kGoOn;
    }
    const AI_Message message = TakeNewest(beam);
    if (message.id == kStartMessage)
    {
        Start(beam, self);
    }
    else if (message.id == kStopMessage)
    {
        Stop(self);
    }
    return kGoOn;
}

int bhv_Init()
{
    OBJ_GameObject* beam = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(beam);
    OBJ_GameObject* visual = ObjectOf(Get(self, mo_Visual));
    // The effect is the object on channel 99 of the visual, looked up once here; without a visual
    // the reference is kNoObject.
    Set(self, mo_FX, visual ? RefOf(AI_Ani_GetChannelObject(visual, 99)) : kNoObject);
    return kGoOn;
}

// Sends the start message to itself instead of calling Start, so a beam that starts alone goes
// through bhv_Messages like one started from outside.
int bhv_AutoStart()
{
    OBJ_GameObject* beam = AI_CurObject;
    if (Get(AI_CurInstance, mb_AutoStart) != 0)
    {
        AI_Message start{};
        start.sender = RefOf(beam);
        start.id = kStartMessage;
        AI_Msg_Send(beam, &start);
    }
    return kGoOn;
}

int bhv_Update()
{
    OBJ_GameObject* beam = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(beam);
    const float dt = AI_Time_GetFrameTime();
    OBJ_GameObject* visual = ObjectOf(Get(self, mo_Visual));
    if (visual)
    {
        // Placed afresh every frame, which also undoes the last frame's withdrawal; without it the
        // shrink's shift would add up from frame to frame.
        AI_Obj_CopyPlacement(visual, beam);
        AI_Obj_RotateLocalX(visual, kQuarterTurn);
    }
    fn_TimeFactor_Propagate(me);

    const float length = Get(self, mf_Length);
    const float extent = Get(self, mf_Extent);
    float reach = 0.0f;
    float shift = 0.0f; // how far the shrinking beam has withdrawn along its own Y axis
    // The order of these tests is the order of the phases, and the timers are held at zero so that
    // each phase hands over to the next.
    if (const float grow = Get(self, mf_Grow_Timer); grow > 0.0f)
    {
        const float left = std::max(grow - dt, 0.0f);
        Set(self, mf_Grow_Timer, left);
        // With a duration of 0.5 and 0.2 left, the ratio is 0.4 and the reach 0.6; at a length of
        // 6 the visual's Z scale becomes 3.6.
        reach = 1.0f - Ratio(left, Get(self, mf_Grow_Duration));
        const float grown = std::clamp(reach, 0.0f, 1.0f);
        Set(self, mf_Extent, grown);
        Scale(Get(self, mo_Visual), {1.0f, 1.0f, grown * length});
    }
    else if (const float hold = Get(self, mf_Hold_Timer); hold > 0.0f)
    {
        Set(self, mf_Hold_Timer, std::max(hold - dt, 0.0f));
        // The whole length hits through the hold, as at the end of the growth and after it.
        reach = 1.0f;
        Scale(Get(self, mo_Visual), {1.0f, 1.0f, length * extent});
    }
    else if (const float shrink = Get(self, mf_Shrink_Timer); shrink > 0.0f)
    {
        const float left = std::max(shrink - dt, 0.0f);
        Set(self, mf_Shrink_Timer, left);
        // For a full beam of length 6 with 0.125 left of 0.5, reach is 0.25 and shift 6 x 0.75 =
        // 4.5. The visual keeps its length, thins to a quarter and slides 4.5 along the beam's
        // negative Y.
        reach = std::clamp(Ratio(left, Get(self, mf_Shrink_Duration)) * extent, 0.0f, 1.0f);
        shift = length * extent * (1.0f - reach);
        if (visual)
        {
            const MATH_Vector back{0.0f, -shift, 0.0f};
            MATH_Vector turned{};
            AI_Obj_DirToWorld(beam, &back, &turned);
            MATH_Vector at{};
            AI_Obj_GetPosition(visual, &at);
            AI_Obj_SetPosition(visual, COL_Add(at, turned));
        }
        Scale(Get(self, mo_Visual), {reach, reach, length * extent});
    }
    else if (Get(self, mb_Stopping) != 0)
    {
        // Returns at once, since the zone calls below would give zone 3 a size again after End has
        // flattened it.
        End(beam, self);
        return kGoOn;
    }
    else
    {
        reach = 1.0f;
    }
    // At length 6, reach 1 and no shift the centre is at Y -9 and the Y size is 18; the centre
    // lies half the size along negative Y, plus the shift.
    AI_Col_SetZoneCenter(beam, 3, {0.0f, -1.5f * reach * length - shift, 0.0f});
    AI_Col_SetZoneSize(beam, 3, {0.2f, 3.0f * reach * length, 0.2f});
    fn_Attack_CollectHits(me);
    return kGoOn;
}

void fn_HitList_Clear(ObjRef beam)
{
    Procedure frame(beam, kModel);
    attack_hit::ClearList(frame.instance(), mao_HitList, mi_HitCount);
}

// Runs every frame from bhv_Update, so a changed time factor reaches the listed objects by the
// next update. Empty entries are skipped.
void fn_TimeFactor_Propagate(ObjRef beam)
{
    Procedure frame(beam, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float factor = AI_Obj_GetTimeFactor(frame.object());
    for (std::uint32_t i = 0; i < kTimeFactorObjects; ++i)
    {
        if (OBJ_GameObject* object = ObjectOf(GetAt(self, mao_TimeFactorObjects, i)))
        {
            AI_Obj_SetTimeFactor(object, factor);
        }
    }
}

void fn_Attack_CollectHits(ObjRef beam)
{
    Procedure frame(beam, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    if (!self)
    {
        return;
    }
    std::uint32_t touching[kCollected] = {};
    const std::int32_t count = attack_hit::CollectTouching(me, touching, kCollected);
    MATH_Vector position{};
    AI_Obj_GetPosition(me, &position);
    std::int32_t kind = Get(self, mi_Hit_HurtKind);
    std::int32_t power = Get(self, mi_Hit_Power);
    std::int32_t strength = Get(self, mi_Hit_Strength);
    OBJ_GameObject* main = AI_Glob_GetObject(0);
    for (std::int32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* object = ObjectOf(touching[i]);
        // The hurtable test comes first so that an object that cannot be hurt takes none of the
        // list's places. Known and Full are both skipped, so once four objects are listed a fifth
        // gets no hurt.
        if (!attack_hit::IsHurtable(object, position) ||
            attack_hit::Admit(self, mao_HitList, mi_HitCount, touching[i]) != attack_hit::Admission::Added)
        {
            continue;
        }
        MATH_Vector at{};
        AI_Obj_GetPosition(object, &at);
        if (object == main)
        {
            Trigger(Get(self, mo_FX), 2);
            Set(self, mi_PlayerHit, 1);
            Set(self, mf_PlayerHit_Time, AI_Time_GetCurrent());
            // The tip's values stay for the objects after the main actor in the same collection.
            if (AtTip(me, COL_Add(at, MATH_Vector{0.0f, 0.0f, 1.0f})))
            {
                kind = Get(self, mi_TipHit_HurtKind);
                power = Get(self, mi_TipHit_Power);
                strength = Get(self, mi_TipHit_Strength);
            }
        }
        // Power goes before kind in this call, while HurtFields has kind first. The whole-number
        // strength travels as a float.
        fn_Attack_SendHit(beam, touching[i], power, kind, 2, 5, 5, 2, 2, static_cast<float>(strength),
                          COL_Sub(at, position), position, 0.0f);
    }
}

void fn_Attack_SendHit(ObjRef beam, ObjRef target, std::int32_t power, std::int32_t kind, std::int32_t side,
                       std::int32_t direction, std::int32_t category, std::int32_t reach, std::int32_t rank,
                       float strength, const MATH_Vector& toTarget, const MATH_Vector& position, float delay)
{
    // Opened without kModel because the attack wave calls this with its own object, which is not a
    // beam.
    Procedure frame(beam);
    const attack_hit::HurtFields fields{.kind = kind,
                                        .source = 1,
                                        .power = power,
                                        .direction = direction,
                                        .side = side,
                                        .category = category,
                                        .reach = reach,
                                        .rank = rank};
    attack_hit::Send(frame.object(), target, fields, strength, toTarget, position, delay);
}

} // namespace scripts::Enemies_AttackBeam
