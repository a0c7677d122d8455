// The boss model's per-frame update on track 0: its countdowns (the behaviour's stand still in a
// cinematic), the hold its target confirms, the bookkeeping of its action, its slide, line of sight,
// layout slot, target reactions and path, each skipped where its state says the boss is dying.
#include "scripts/enemies/boss_fights/sivrena_update.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_movement.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_slowmotion.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/boss_fights/sivrena_visuals.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/horde/horde_displace.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cmath>

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kUpdateNotEnterable = 0x20;
constexpr std::int32_t kItemHolds = 128;
constexpr std::int32_t kItemOrients = 1;
constexpr std::uint32_t kDynamicsUpdated = 0x800000;
constexpr std::int32_t kOutOfUpdate = 0x200000;

// Unlike common::CountDown, a value already below 0 is brought back to 0.
void CountDown(AI_Instance* self, Var<float> v, float dt)
{
    // The floor matters to callers that compare with 0: with 0.01 left and a frame of 0.03 the
    // result is exactly 0, not -0.02.
    Set(self, v, std::max(0.0f, Get(self, v) - dt));
}

// Both ends of the range count as dying. bhv_Update asks twice in a frame, because the steps in
// between can change the state.
bool Dying(const AI_Instance* self)
{
    const std::int32_t state = Get(self, mi_State);
    return state >= 1000 && state <= 1500;
}

// Actions 37 to 66, 127 and 128. Only during these does bhv_Update copy the item flags and next
// item bits into the instance.
bool AttackItemAction(std::int32_t action)
{
    return (action >= 37 && action <= 66) || action == 127 || action == 128;
}

// Advances the instance's clocks by one frame. The first group and the elapsed times run in every
// frame; the second group runs only while no cinematic does. A new timer has to go into the group
// that suits it.
void Countdowns(AI_Instance* self, float dt)
{
    for (const Var<float> v : {mf_IdleTimer, mf_Guard_Timer, mf_Turn_Hold, mf_Nav_PathDelay, mf_Nav_CheckDelay,
                               mf_Death_Timer, mf_Contact_Cooldown, mf_LOS_Delay, mf_Event_Delay})
    {
        CountDown(self, v, dt);
    }
    for (std::int64_t i = 0; i < maf_Attachment_FadeTime.count; ++i)
    {
        SetAt(self, maf_Attachment_FadeTime, i, std::max(0.0f, GetAt(self, maf_Attachment_FadeTime, i) - dt));
    }
    Set(self, mf_Attack_Elapsed, Get(self, mf_Attack_Elapsed) + dt);
    Set(self, mf_LOS_Elapsed, Get(self, mf_LOS_Elapsed) + dt);
    // Not held at 0 like the others: fn_LayoutSlot_Update tests the sign of this timer.
    Set(self, mf_LayoutTimer, Get(self, mf_LayoutTimer) - dt);
    if (!CinematicRunning())
    {
        for (const Var<float> v : {mf_Timer52, mf_Timer412, mf_MoveDelay, mf_Duel_FX_Timer, mf_Timer392, mf_Timer24,
                                   mf_Timer84, mf_Timer156, mf_Timer176, mf_StepDelay, mf_SlowMotion_Delay})
        {
            CountDown(self, v, dt);
        }
    }
}

// While the target confirms a hold, its time runs down.
void Hold(ObjRef me, AI_Instance* self, float dt)
{
    const ObjRef target = Get(self, mo_Target);
    if (target == kNoObject || Get(self, mf_Hold_Timer) <= 0.0f)
    {
        return;
    }
    std::int32_t yes = 0;
    fnb_ActorComm_Ask(me, &yes, target, 0x2000000, 1, 0);
    if (yes == 0)
    {
        return;
    }
    AI_Message reply{};
    fn_ActorComm_Request(me, &reply, target, 0x20000000, 10, 0);
    if (reply.id == 1 && reply.f1 > 0.5f)
    {
        CountDown(self, mf_Hold_Timer, dt);
    }
}

// Chooses where the boss is heading. In state 161 that is the walk target, and the early return
// also skips the reading of the target's reactions and speed. Otherwise it follows the target's
// position held in the instance.
void Destination(ObjRef me, AI_Instance* self)
{
    if (Get(self, mi_State) == 161)
    {
        fn_SetDestination(me, PositionOf(Get(self, mo_WalkTarget)));
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    if (target == kNoObject)
    {
        return;
    }
    fn_SetDestination(me, Get(self, mv_Target_Position));
    fn_Target_ReadReactions(me, target);
    // The speed is sampled in every second frame only, so the smoothing takes half as many steps
    // as there are frames. If the target's object cannot be found, a zero speed is fed in.
    if (AI_Flow_EveryOtherFrame(ObjectOf(me)) != 0)
    {
        MATH_Vector speed{};
        if (OBJ_GameObject* t = ObjectOf(target))
        {
            AI_Dyn_GetSpeed(t, &speed);
        }
        fn_Target_SmoothSpeed(me, speed);
    }
}

void ResetGuard(AI_Instance* self)
{
    Set(self, mi_Guard_Flags, 0);
    Set(self, mf_Guard_Timer, 3.0f);
}
} // namespace

// Runs one frame of the boss in a fixed order: grid cell, timers, item and action bookkeeping,
// movement, effects, then sight, path and destination. Timers go first so that later steps see
// this frame's values. The steps inside the two dying checks stop during death, while the timers,
// effects, layout slot and destination go on.
int bhv_Update()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const float dt = AI_Time_GetFrameTime();

    fn_Debug_Keys(me);
    // The boss gives up its own cell before the cell under it is tested, so that its own mark does
    // not count against it. It takes a cell again right after the test.
    fn_Grid_ReleaseCell(me);
    const MATH_Vector here = PositionOf(me);
    if ((AI_Grid_GetCellAtPoint(&here) & kUpdateNotEnterable) == 0)
    {
        // Remembers the last position whose cell was free to enter; on a blocked cell the older
        // value stays.
        Set(self, mv_LastFreeHome, Get(self, mv_Nav_Position));
    }
    fn_Grid_OccupyCell(me);
    fn_Countdowns_Run(me);
    Countdowns(self, dt);
    Hold(me, self, dt);

    const bool holds = AI_Ani_HasSecondaryIndex(object) != 0 || (AI_Act_GetItemFlags(object) & kItemHolds) != 0;
    // Only the bit of value 2 is changed here; the other wait flags keep their values.
    Set(self, mi_WaitFlags, holds ? Get(self, mi_WaitFlags) | 2 : Get(self, mi_WaitFlags) & ~2);
    fn_Player_Float_Update(me);
    fn_Gravity_Restore(me);
    fn_ActionHistory_Push(me, AI_Act_GetAction(object), 0);

    if (!Dying(self))
    {
        fn_Reaction_Slide_Update(me);
        fn_Navigation_GRID_WALL_Process(me);
        Combat_Manager::fn_ScanGrid_ResetFlags(Keys()[kCombatManager]);
    }
    fn_Navigation_UpdateState(me);
    // Outside an attack action, or while a secondary animation plays, the last copied bits stay in
    // place.
    if (AttackItemAction(AI_Act_GetAction(object)) && AI_Ani_HasSecondaryIndex(object) == 0)
    {
        Set(self, mi_Item_Bits, AI_Act_GetItemFlags(object));
        Set(self, mi_Item_NextBits, AI_Act_GetNextItemBits(object));
    }

    // The player model offers no procedure for an enemy's frame, so none runs before the flag.
    AI_Dyn_SetFlags(object, kDynamicsUpdated, 0);
    fn_SlowMotion_Update(me);
    fn_Head_FollowUpdate(me);
    fn_FX_Flash_Update(me);
    fn_Life_Check(me);
    Set(self, mi_Item_Orient, (AI_Act_GetItemFlags(object) & kItemOrients) != 0 ? 1 : 0);
    // The current target is passed through fn_SetTarget in every frame, not only when it changes.
    if (Get(self, mo_Target) != kNoObject)
    {
        fn_SetTarget(me, Get(self, mo_Target));
    }
    fn_LayoutSlot_Update(me);

    if (!Dying(self))
    {
        fn_LOS_Update(me);
        fn_Reactions_Expire(me);
        fn_Navigation_PathDebugDisplay(me);
        fn_Navigation_FollowPath(me);
        fn_Navigation_UpdateRequest(me);
        fn_Grid_UpdateOccupiedCell(me);
    }
    Destination(me, self);
    return kGoOn;
}

void fn_Debug_Keys(ObjRef actor)
{
    Procedure frame(actor, kModel);
    for (const std::int32_t key : {'A', 'B', 'C'})
    {
        AI_Inp_EqualsSelected(key);
    }
}

// Runs the two timers and calls fn_Hurt_MarkHits in the one frame in which either reaches 0. The
// test for more than 0 keeps a finished timer from firing again, and the floor at 0 makes the
// exact comparison dependable: 0.02 left with a frame of 0.03 gives 0 and fires.
void fn_Countdowns_Run(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const float dt = AI_Time_GetFrameTime();
    for (const Var<float> v : {mf_Timer636, mf_Timer768})
    {
        if (Get(self, v) > 0.0f)
        {
            Set(self, v, std::max(0.0f, Get(self, v) - dt));
            if (Get(self, v) == 0.0f)
            {
                fn_Hurt_MarkHits(actor);
            }
        }
    }
}

// Draws a time between 10 and 20 and marks the hits at once; fn_Countdowns_Run marks them again
// when that time is over. A second start replaces the time still left.
void fn_Countdown636_Start(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mf_Timer636, AI_Rand_Float(10.0f, 20.0f));
    fn_Hurt_MarkHits(actor);
}

void fn_Countdown768_Start(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mf_Timer768, AI_Rand_Float(10.0f, 20.0f));
    fn_Hurt_MarkHits(actor);
}

// Both updates are left out once HP is 0 or the cinematic state is 4.
void fn_Life_Check(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (self && Get(self, mi_HP) != 0 && Get(self, mi_Cinematic_State) != 4)
    {
        fn_Reaction_EndWhenActionDone(actor);
        fn_Push_Update(actor);
    }
}

// Copies the actor's out-of-update bit to the head, so the two stop and resume together. Without a
// head nothing happens.
void fn_Head_FollowUpdate(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (OBJ_GameObject* head = ObjectOf(Get(frame.instance(), mo_Head)))
    {
        AI_Obj_SetUpdateDisabled(head, (AI_Obj_GetControlFlags(frame.object()) & kOutOfUpdate) != 0 ? 1 : 0);
    }
}

// Compares the actor's bit with that of attachment 0 and calls fn_Updates_Enable only if they
// differ, which avoids a call in every frame. The head is brought into step even when there is no
// attachment 0.
void fn_Attachment_FollowUpdate(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (OBJ_GameObject* first = ObjectOf(GetAt(frame.instance(), mao_Attachment, 0)))
    {
        const bool actorOut = (AI_Obj_GetControlFlags(frame.object()) & kOutOfUpdate) != 0;
        const bool firstOut = (AI_Obj_GetControlFlags(first) & kOutOfUpdate) != 0;
        if (actorOut != firstOut)
        {
            fn_Updates_Enable(actor, actorOut ? 1 : 0);
        }
    }
    fn_Head_FollowUpdate(actor);
}

// Asks about the target's reactions, and only when the target is the main actor. The objects are
// compared rather than the references. The first question answered with yes decides the reaction
// and ends the search, so the order of the table is the order of priority.
void fn_Target_ReadReactions(ObjRef actor, ObjRef target)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !ObjectOf(target) || ObjectOf(target) != ObjectOf(kMainActor))
    {
        return;
    }
    // The second question goes to the combat manager.
    const struct
    {
        bool combatManager;
        std::int32_t category;
        std::int32_t question;
        std::int32_t reaction;
    } kQuestions[] = {{false, 0x20000000, 1, static_cast<std::int32_t>(0x80000100u)},
                      {true, 0x2000000, 8, static_cast<std::int32_t>(0x80000080u)},
                      {false, 0x20000000, 7, static_cast<std::int32_t>(0x80000020u)},
                      {false, 0x20000000, 10, static_cast<std::int32_t>(0x80000040u)}};
    for (const auto& q : kQuestions)
    {
        std::int32_t yes = 0;
        fnb_ActorComm_Ask(actor, &yes, q.combatManager ? Keys()[kCombatManager] : target, q.category, q.question, 0);
        if (yes != 0)
        {
            // The mask clears the top bit and the four reaction bits 0x1E0 before the new reaction
            // goes in, so only one is held at a time. For example 0x80000023 with reaction
            // 0x80000100 becomes 0x80000103: the old 0x20 is gone and the low bits stay.
            Set(self, mi_Guard_Flags, (Get(self, mi_Guard_Flags) & 0x7FFFFE1F) | q.reaction);
            Set(self, mf_Guard_Timer, 3.0f);
            return;
        }
    }
    // With no yes, the last reaction is kept until its 3.0 have run out, and then the flags are
    // cleared.
    if (Get(self, mf_Guard_Timer) <= 0.0f)
    {
        ResetGuard(self);
    }
}

void fn_ActorComm_Request(ObjRef actor, AI_Message* reply, ObjRef receiver, std::int32_t query, std::int32_t parameter,
                          std::int32_t extra)
{
    Procedure frame(actor, kModel);
    AI_Message request{};
    // The id joins both parts by bits, so Hold's query 0x20000000 with parameter 10 goes out as
    // 0x2000000A. The sender is written after the build, which fills the same message.
    fn_ActorComm_Build(actor, &request, query | parameter, extra, 0);
    request.sender = Get(frame.instance(), mo_Now_Me);
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, receiver, &request);
    *reply = answer;
}

// Keeps the boss's place around its target current and measures how that place lies to the
// target's direction. It does nothing without a target, in the special behaviour, in a cinematic
// or in states 350 to 375.
void fn_LayoutSlot_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mo_Target) == kNoObject || RunsBehaviour(self, mfn_Bhv_Special) || CinematicRunning())
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    if (state >= 350 && state <= 375)
    {
        return;
    }
    if (Get(self, mf_LayoutTimer) >= 0.0f)
    {
        fn_LayoutSlot_Find(actor, 0);
        if (Get(self, mi_LayoutSlot) == -1)
        {
            Set(self, mf_LayoutTimer, 2.0f);
        }
    }
    if (Get(self, mi_LayoutSlot) == -1)
    {
        return;
    }
    // Height is dropped, so the dot and cross products use the level direction from the slot
    // centre to the target. If the two coincide there is no direction to scale, and fixed values
    // are stored instead of dividing by 0.
    MATH_Vector toTarget = COL_Sub(Get(self, mv_Target_Position), Get(self, mv_LayoutSlotCentre));
    toTarget.z = 0.0f;
    if (toTarget.x != 0.0f || toTarget.y != 0.0f)
    {
        const MATH_Vector unit = COL_Mul(toTarget, 1.0f / COL_Length(toTarget));
        Set(self, mf_Slot_Dot, COL_Dot(unit, Get(self, mv_Target_Dir)));
        Set(self, mv_Slot_Cross, COL_Cross(unit, Get(self, mv_Target_Dir)));
    }
    else
    {
        Set(self, mf_Slot_Dot, 0.0f);
        Set(self, mv_Slot_Cross, MATH_Vector{0.0f, 1.0f, 0.0f});
    }
    Set(self, mf_LayoutTimer, 0.0f);
}

// Asks the shared search for a slot and copies its answer into the instance. The low six bits are
// added to whatever flags the caller gives. If no slot is found, the slot is -1 and the centre is
// zero, but the other results keep the values of the last successful search.
void fn_LayoutSlot_Find(ObjRef actor, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef target = Get(self, mo_Target);
    if (!self || target == kNoObject)
    {
        return;
    }
    common::LayoutSlot found =
        common::LayoutSlot_Find(Keys()[kCombatManager], target, Get(self, mo_Now_Me), flags | 0x3F);
    Set(self, mi_LayoutSlot, found.slot);
    if (found.slot == -1)
    {
        Set(self, mv_LayoutSlotCentre, MATH_Vector{});
        return;
    }
    MATH_Vector& centre = found.centre;
    Set(self, mi_Slot_ResultA, found.resultA);
    Set(self, mf_Slot_ResultValue, found.value - 0.5f);
    // The distance carries a sign: a value of 0.8 gives 0.3 and a positive distance, a value of
    // 0.2 gives -0.3 and a negative one. It is taken before the centre's height may be replaced
    // below.
    Set(self, mf_Slot_Distance,
        COL_Length(COL_Sub(Get(self, mv_Nav_Position), centre)) * AI_Math_SignFloat(found.value - 0.5f));
    Set(self, mi_Slot_ResultB, found.resultB);
    if (IsTorveli(self))
    {
        centre.z = Get(self, mv_Location_Position).z;
    }
    Set(self, mv_LayoutSlotCentre, centre);
}

// Runs the sight test as a cycle: a request is posted when due, a ray is cast once the delay is
// over, and the seen flag falls when the wait ends with no request pending.
void fn_LOS_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    CountDown(self, mf_LOS_Wait, AI_Time_GetFrameTime());
    std::int32_t due = 0;
    fnb_LOS_IsDue(actor, &due);
    if (due != 0)
    {
        fn_LOS_Request(actor);
    }
    if (Get(self, mi_LOS_Requested) != 0 && Get(self, mf_LOS_Delay) <= 0.0f)
    {
        const common::SightRay ray =
            common::SightRay_Cast(Keys()[kCombatManager], frame.object(), Get(self, mv_Nav_Position),
                                  Get(self, mo_Target), Get(self, mv_Target_Offset), Get(self, mo_Focus));
        // If no ray could be cast, the request stays open and is tried again in the next frame.
        // After a cast the delay of 1.5 ends before the wait of 2.0, which leaves time for a new
        // request before the sight is given up.
        if (ray.cast)
        {
            Set(self, mf_LOS_Delay, 1.5f);
            // A blocked ray leaves the sight as it was: only the wait after the test lowers it.
            if (ray.seen)
            {
                Set(self, mi_LOS_Seen, 1);
            }
            Set(self, mf_LOS_Wait, 2.0f);
            Set(self, mi_LOS_Requested, 0);
        }
    }
    else if (Get(self, mi_LOS_Requested) == 0 && Get(self, mf_LOS_Wait) <= 0.0f && Get(self, mi_LOS_Seen) == 1)
    {
        Set(self, mi_LOS_Seen, 0);
        Set(self, mf_LOS_Wait, 1.0f);
    }
}

// CinematicRunning is handed over as a function, not as its result, so the check is left to the
// shared rule.
void fnb_LOS_IsDue(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const bool fighting = Get(self, mo_Target) != kNoObject && !RunsBehaviour(self, mfn_Bhv_Special);
    *out = self && common::SightRequest_IsAllowed(Get(self, mi_LOS_Requested), Get(self, mf_LOS_Delay), fighting,
                                                  CinematicRunning)
               ? 1
               : 0;
}

// The time since the last request has to be passed on before it is set back to 0. The wait is
// raised to at least 0.2, so 0.05 becomes 0.2 while 1.4 stays.
void fn_LOS_Request(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    common::SightRequest_Post(Get(self, mf_LOS_Elapsed), "Watch'it,  TOO many Line Of Sight Request are done");
    Set(self, mf_LOS_Wait, std::max(0.2f, Get(self, mf_LOS_Wait)));
    Set(self, mf_LOS_Elapsed, 0.0f);
    Set(self, mi_LOS_Requested, 1);
}

// Drops any open request and the seen flag. The elapsed time of 10.0 makes the next request appear
// to come long after the one before.
void fn_Sight_Reset(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mf_LOS_Delay, 0.0f);
    Set(self, mf_LOS_Wait, 0.0f);
    Set(self, mi_LOS_Requested, 0);
    Set(self, mi_LOS_Seen, 0);
    Set(self, mf_LOS_Elapsed, 10.0f);
}

// Moves the boss along a slide and changes its speed over time. mf_Slide_Strength works as the
// time left: it falls by the frame time, and the slide ends when it reaches 0.
void fn_Reaction_Slide_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    float dt = AI_Time_GetFrameTime();
    const float factor = AI_Obj_GetTimeFactor(frame.object());
    // While the boss owns the slow motion, its time factor is taken out again, so the slide keeps
    // real speed: a frame of 0.01 at factor 0.5 counts as 0.02.
    if (Get(self, mi_SlowMotion_Owner) != 0 && factor != 0.0f)
    {
        dt /= factor;
    }
    const float limit = Get(self, mf_Slide_Limit);
    float speed = Get(self, mf_Slide_Speed);
    float left = Get(self, mf_Slide_Strength);
    // The speed climbs to the limit while time is left and falls when the time is over or the
    // limit is exceeded. It is stored before the return below, so it goes on falling to 0 after
    // the slide has ended.
    if (left > 0.0f && speed < limit)
    {
        speed = std::min(limit, speed + dt * Get(self, mf_Slide_SpeedA));
    }
    else if (left <= 0.0f || speed > limit)
    {
        speed = std::max(0.0f, speed - dt * Get(self, mf_Slide_SpeedB));
    }
    Set(self, mf_Slide_Speed, speed);
    if (left <= 0.0f)
    {
        return;
    }
    left = std::max(0.0f, left - dt);
    Set(self, mf_Slide_Strength, left);
    MATH_Vector direction{};
    switch (Get(self, mi_Slide_Type))
    {
    case 1:
        direction = COL_Sub(PositionOf(Get(self, mo_Slide_Toward)), PositionOf(actor));
        break;
    case 2:
        direction = Get(self, mv_Slide_Dir);
        break;
    case 3:
        AI_Obj_GetSight(frame.object(), &direction);
        break;
    // An unknown type leaves the direction at zero: the boss stays in place while the slide's time
    // still runs down.
    default:
        break;
    }
    direction.z = 0.0f;
    if (direction.x != 0.0f || direction.y != 0.0f)
    {
        direction = COL_Mul(direction, 1.0f / COL_Length(direction));
        float step = std::min(1.0f, speed * dt);
        if (Get(self, mo_Target) != kNoObject)
        {
            // Keeps 1.25 between the boss and its target. At a distance of 1.5 a step of 0.5 would
            // leave 1.0, so it is cut to 0.25; at 1.25 or less there is no step at all. Only the
            // distance is tested, not the direction of the slide.
            MATH_Vector offset = Get(self, mv_Target_Offset);
            offset.z = 0.0f;
            const float room = COL_Length(offset) - step;
            if (room < 1.25f)
            {
                step = std::max(0.0f, COL_Length(offset) - 1.25f);
            }
        }
        if (step > 0.0f)
        {
            Horde::fn_Move_By(actor, COL_Mul(direction, step));
        }
    }
    // True only in the frame that uses up the time, after its last step has been made; later
    // frames return earlier.
    if (left == 0.0f)
    {
        fn_Reaction_Slide_Stop(actor);
    }
}

} // namespace scripts::Sivrena
