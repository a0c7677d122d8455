// The Disciple waiting: its rest action with idle variations, push requests and their reactions, the
// airborne phase of network link jumps and their landings, the watch on the main actor behind it, and the
// hand-over to the pursuit or the fight once a target is found.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/ainet.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/durations.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kPushes = static_cast<std::int32_t>(kPushEntries);
constexpr std::uint32_t kDynamicsGround = 0x40000000;
// Starting value for a search for the minimum. If no entry contributes it is returned as it is,
// and shorter push times are then refused.
constexpr float kNoTime = 9999.0f;

std::int32_t LandingFor(ObjRef me, std::int32_t flags)
{
    std::int32_t out = -1;
    fni_Landing_Action(me, &out, flags);
    return out;
}
} // namespace

// Each call first lets a running action or a push request take over, then steps mi_State, then
// looks at the hand-over. State 2 starts the rest action and moves to 3, where the waiting
// happens. A push runs in state 9 and returns through 2. States 5 and 6 can advance to 8, which
// leads to the fight.
int bhv_Idle()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const std::int32_t mode = Get(self, mi_ActorMode);
    if (mode == kModeOnline)
    {
        fn_ActorMode_Set(me, kModeActive);
    }
    else if (mode == kModeOffline)
    {
        Diag_Hook("", {static_cast<float>(kIdleKey)});
    }
    const std::int32_t flags = Get(self, mi_ActionFlags);
    // Bit 0x1 holds the behavior until the action has ended, while bit 0x2 holds it whatever the
    // action does.
    if (((flags & 0x1) != 0 && AI_Act_IsActionEnded(object) == 0) || (flags & 0x2) != 0)
    {
        return StopTrack();
    }
    std::int32_t pushed = 0;
    // Started pushes are put in state 9, whose case below clears the request once the reaction has
    // ended.
    fn_PushRequest_Start(me, &pushed, 9);
    if (pushed != 0)
    {
        return StopTrack();
    }
    // Must run before the switch, because state 4 reads the mi_NotFlanked value it refreshes.
    fn_Flank_Update(me);
    const std::int32_t a = AI_Act_GetAction(object);
    const float p = Progress(object);
    const auto ended = [&] { return AI_Act_IsActionEnded(object) != 0; };
    const auto facing = [&] { return COL_Dot(Get(self, v_Sight), Get(self, v_ToTargetXY)) >= 0.0f; };
    switch (Get(self, mi_State))
    {
    case 2:
        // Actions 2, 10 and 146 already belong to the waiting state, so they are not cut off by a
        // fresh start of 2.
        if (a != 2 && a != 10 && a != 146)
        {
            fn_Action_Set(me, 2, -1, 1, 1);
        }
        Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(self, o_Me), 0x80000);
        Set(self, mi_State, 3);
        break;
    case 3:
        // Action 146 does not use up the time left before the next idle variation.
        if (a != 146)
        {
            Set(self, f_IdleTimer, CountDown(Get(self, f_IdleTimer), AI_Time_GetFrameTime()));
        }
        if (Answers(fnb_Airborne_Is, me) && Get(self, f_LinkWait) == 0.0f)
        {
            if (Get(self, mi_LinkPending) != 0)
            {
                // Takes the pending flags over into mi_Motion_Flags first, since the next line
                // picks the landing from that field.
                fn_Link_TakePending(me);
                fn_Action_Set(me, LandingFor(me, Get(self, mi_Motion_Flags)), -1, 1, 1);
            }
        }
        else if (Answers(fnb_Network_CanJump, me))
        {
            // Only marks the Disciple as airborne. The landing is chosen on a later call, once the
            // wait is 0 and a link is pending.
            fn_Airborne_Set(me, 1);
        }
        else if (a == 10 || a == 146)
        {
            if (ended())
            {
                fn_Action_Set(me, 2, -1, 1, 1);
            }
        }
        else if (Get(self, f_IdleTimer) == 0.0f)
        {
            fn_Action_Set(me, 10, -1, 0, 0);
        }
        break;
    case 4:
        // The action is broken off as soon as the main actor counts as having flanked the
        // Disciple. This state leaves the function either way and cannot reach the hand-over.
        if (ended() || Get(self, mi_NotFlanked) == 0)
        {
            fn_Action_Set(me, 2, -1, 0, 1);
            Set(self, mi_State, 3);
        }
        return StopTrack();
    case 5:
    case 6:
        // State 5 belongs to action 11 and state 6 to action 9. In the first half of that action,
        // a target not behind the sight gives state 8, which need not wait for the action to end.
        if (a == (Get(self, mi_State) == 5 ? 11 : 9) && p < 0.5f && facing())
        {
            Set(self, mi_State, 8);
        }
        break;
    case 9:
        if (ended())
        {
            fn_PushRequest_Clear(me);
            Set(self, mi_State, 2);
        }
        return StopTrack();
    default:
        break;
    }
    // Read again because the switch may just have changed it.
    const std::int32_t state = Get(self, mi_State);
    if (state != 8 && !ended())
    {
        return StopTrack();
    }
    std::int32_t inReach = 0;
    const ObjRef target = Get(self, o_Target);
    // Without a target inReach stays 0, so the Disciple is treated as out of reach.
    if (target != kNoObject)
    {
        fni_IsInRange(me, &inReach, target, 1, 8);
    }
    if (inReach == 0)
    {
        // Out of reach, states 5 to 7 go to the pursuit and state 8 still goes on to the fight.
        // The remaining states simply keep waiting.
        if (state >= 5 && state <= 7)
        {
            fn_Behavior_Switch(me, FunctionIn(self, af_Bhv_Pursuit));
            return StopTrack();
        }
        if (state != 8)
        {
            return StopTrack();
        }
    }
    const ObjRef spawner = Get(self, o_Spawner);
    Enemies::fn_Flag_Set(spawner, 1);
    Diag_Hook("", {static_cast<float>(spawner)});
    // The old path is dropped before the fight takes over. This hand-over is the only way out that
    // returns kGoOn; the switch to the pursuit returns StopTrack.
    fn_Path_Clear(me);
    fn_Behavior_Switch(me, FunctionIn(self, af_Bhv_Combat));
    return kGoOn;
}

void fn_PushRequest_Start(ObjRef me, std::int32_t* out, std::int32_t state)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // mi_PushRequest is 1 while a request waits and 2 once its reaction runs. Other values leave
    // out at 0 and change nothing.
    if (!self || Get(self, mi_PushRequest) != 1)
    {
        return;
    }
    std::int32_t action = Get(self, mi_PushRequest_Action);
    if (action == -1)
    {
        // With no action requested, one is chosen from the push point. A zero point, or no fitting
        // reaction, returns with the request still at 1, so a later call can try again.
        const MATH_Vector point = Get(self, v_PushRequest);
        if (IsZero(point))
        {
            return;
        }
        fni_PushReaction_Choose(me, &action, -3, 1, point, Get(self, f_PushRequest_Time));
        if (action == -1)
        {
            return;
        }
    }
    // A chosen reaction runs as a requested one does: marked running, so that it plays through.
    fn_Action_Set(me, action, -1, 0, 0);
    // The old state must be saved before the next line overwrites it.
    Set(self, mi_State_Previous, Get(self, mi_State));
    Set(self, mi_State, state);
    Set(self, mi_PushRequest_Action, -1);
    Set(self, mi_PushRequest, 2);
    *out = 1;
}

void fnb_PushRequest_IsPending(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    *out = Get(frame.instance(), mi_PushRequest) == 1 ? 1 : 0;
}

void fn_PushReaction_MinTime(ObjRef me, float* out, std::int32_t mode)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = kNoTime;
    // Mode 1 takes the shortest duration among the push actions, mode 2 the smallest weight.
    // Durations of 0.8 and 0.5 give 0.5. A missing instance or another mode leaves the 9999 start
    // value.
    for (std::int32_t i = 0; self && i < kPushes; ++i)
    {
        if (mode == 1)
        {
            const std::int32_t action = GetAt(self, mi_PushActions, i);
            // Entries without a positive action number are empty and must not count as a duration.
            if (action > 0)
            {
                *out = std::min(*out, ActionDurationSeconds(frame.object(), action));
            }
        }
        else if (mode == 2)
        {
            *out = std::min(*out, GetAt(self, f_PushWeights, i));
        }
    }
}

void fni_PushReaction_Choose(ObjRef me, std::int32_t* out, std::int32_t directions, std::int32_t durationMode,
                             const MATH_Vector& point, float time)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = -1;
    float least = kNoTime;
    fn_PushReaction_MinTime(me, &least, durationMode);
    // Only the direction set -3 is handled, and a push with less time than the shortest reaction
    // cannot be answered: 0.4 against a least time of 0.5 leaves out at -1.
    if (!self || time < least || directions != -3)
    {
        return;
    }
    std::int32_t side = 0;
    Horde::fni_Direction_Classify(me, &side, Get(self, v_Sight), COL_Sub(point, Get(self, v_Position)), 1);
    const std::int32_t* order = nullptr;
    // Sides to try, best first, closed by a 0 that ends the loop. A push classified as 3 tries
    // side 3 and then 1. A class without a list leaves the pointer null, so nothing is chosen.
    static constexpr std::int32_t kAhead[] = {1, 3, 4, 0};
    static constexpr std::int32_t kLeft[] = {3, 1, 0};
    static constexpr std::int32_t kRight[] = {4, 1, 0};
    order = side == 1 ? kAhead : side == 3 ? kLeft : side == 4 ? kRight : nullptr;
    // The comparison is strict: an entry whose minimum equals the available time does not fit.
    const auto shorter = [&](std::int32_t entry) { return GetAt(self, f_PushMinTime, entry) < time; };
    for (; order && *order != 0; ++order)
    {
        std::int32_t free = 0;
        fnb_Grid_IsSideFree(me, &free, *order);
        if (free == 0)
        {
            continue;
        }
        std::int32_t entry = -1;
        if (*order == 1)
        {
            entry = shorter(0) ? 0 : -1;
        }
        else
        {
            const std::int32_t own = *order == 3 ? 3 : 4;
            // Sides 3 and 4 prefer the entry of the same number, but not during a cinematic, and
            // fall back on entry 1. With time 0.6 and minimums of 0.7 for entry 3 and 0.5 for
            // entry 1, side 3 ends up with entry 1.
            entry = !CinematicRunning() && shorter(own) ? own : GetAt(self, f_PushMinTime, 1) < time ? 1 : -1;
        }
        if (entry != -1)
        {
            *out = GetAt(self, mi_PushActions, entry);
            return;
        }
    }
}

void fnb_Grid_IsSideFree(ObjRef me, std::int32_t* out, std::int32_t side)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    // Indexed by side minus 1, so the order of the cells must match the side numbers 1 to 4.
    static constexpr Var<std::int32_t> kCells[] = {mi_Grid_CellAhead, mi_Grid_CellBehind, mi_Grid_CellLeft,
                                                   mi_Grid_CellRight};
    *out = 1;
    // A side outside 1 to 4 has no cell to test and counts as free.
    if (side >= 1 && side <= 4)
    {
        fnb_Grid_IsCellFree(me, out, Get(self, kCells[side - 1]));
    }
}

void fn_Airborne_Set(ObjRef me, std::int32_t airborne)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    if (airborne == 1)
    {
        AI_Dyn_SetFlags(object, 0, kDynamicsGround);
    }
    else if (airborne == 0)
    {
        AI_Col_ChangeZoneMaskA(object, 0x4, 0);
        AI_Col_ChangeGeometryFlags(object, -1, 0);
        AI_Dyn_SetFlags(object, kDynamicsGround, 0);
        // Only a real change from air to ground counts as a landing. The copy still holds the
        // previous value here because it is overwritten at the end.
        if (Get(self, mi_Airborne_Copy) != 0)
        {
            // Blocks fnb_Network_CanJump for as long as it stays set, so a new jump cannot follow
            // straight on the landing.
            Set(self, mi_Landed, 1);
            const std::int32_t state = Get(self, mi_State);
            // Gravity is left alone for a Disciple without HP and for states in the ranges 110 to
            // 119 and 130 to 159.
            if (Get(self, mi_HP) > 0 && !InRange(state, 130, 159) && !InRange(state, 110, 119))
            {
                fn_Gravity_Set(me, 0, MATH_Vector{0.0f, 0.0f, -25.0f});
            }
        }
        // Flags and goal of the link are dropped on each call with 0, even if the Disciple was not
        // in the air.
        Set(self, mi_Motion_Flags, 0);
        Set(self, mi_LinkFlags_Pending, 0);
        Set(self, o_Network_Goal, kNoObject);
    }
    fn_Airborne_Track(me, airborne);
    Set(self, mi_Airborne, airborne);
    Set(self, mi_Airborne_Copy, airborne);
}

void fn_Airborne_Track(ObjRef me, std::int32_t airborne)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The wanted sight is stored only when the value changes, so repeated calls in the air keep
    // the vector taken at the start.
    if (self && airborne != Get(self, mi_Airborne_Last))
    {
        fn_Airborne_StoreVector(me);
    }
    Set(self, mi_Airborne_Last, airborne);
}

void fn_Airborne_StoreVector(ObjRef me)
{
    Procedure frame(me, kModel);
    MATH_Vector wanted{};
    fnv_Sight_GetWanted(me, &wanted);
    Set(frame.instance(), v_Airborne_Vector, wanted);
}

void fnb_Airborne_Is(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    *out = Get(frame.instance(), mi_Airborne) != 0 ? 1 : 0;
}

void fn_Link_TakePending(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The flags have to be copied before the pending field is cleared.
    Set(self, mi_Motion_Flags, Get(self, mi_LinkFlags_Pending));
    Set(self, mi_LinkFlags_Pending, 0);
    Set(self, mi_LinkPending, 0);
}

void fni_Landing_Action(ObjRef me, std::int32_t* out, std::int32_t flags)
{
    // Flag 0x4000 counts only while the wait runs: with 0.3 left it gives 2. Flags 0xC000 with no
    // wait left give 139, and neither flag gives 138. bhv_Idle asks with the wait at 0, so it
    // never gets 2.
    Procedure frame(me, kModel);
    *out = (flags & 0x4000) != 0 && Get(frame.instance(), f_LinkWait) > 0.0f ? 2 : (flags & 0x8000) != 0 ? 139 : 138;
}

void fnb_Network_CanJump(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    OBJ_GameObject* node = self ? ObjectOf(Get(self, o_NetworkNode)) : nullptr;
    OBJ_GameObject* network = self ? ObjectOf(Get(self, o_Network)) : nullptr;
    // One failed condition is enough to refuse the jump: network off, mode not active, a
    // cinematic, state 190, the block field or a landing not yet cleared.
    if (!node || !network || Get(self, mi_NetworkOn) == 0 || Get(self, mi_ActorMode) != kModeActive ||
        CinematicRunning() || Get(self, mi_State) == 190 || Get(self, mi_NetworkJump_Block) != 0 ||
        Get(self, mi_Landed) != 0)
    {
        return;
    }
    // The network object's first link entry names the network followed.
    *out = AI_Net_GetLinkData(AI_Net_GetFirstNode(network), node) != 0 ? 1 : 0;
}

void fn_Flank_Update(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || CinematicRunning())
    {
        return;
    }
    float timer = Get(self, f_BehindTimer);
    // A timer below zero latches: the result stays flanked on later calls, because this return
    // comes before the timer is computed again.
    if (timer < 0.0f)
    {
        Set(self, mi_NotFlanked, 0);
        return;
    }
    const float t = AI_Time_GetFrameTime();
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(ObjectOf(kMainActor), &speed);
    // A squared distance that grows with the main actor's speed. At speed 3 it is 9 + 5 = 14,
    // about 3.7 units. From a squared speed of 20 upward it is capped at 25, which is 5 units.
    const float reach = std::min(COL_LengthSq(speed) + 5.0f, 25.0f);
    const MATH_Vector position = Get(self, v_Position);
    const MATH_Vector main = PositionOf(kMainActor);
    const bool behind = ObjectOf(kMainActor) && DistanceSqXY(main, position) <= reach &&
                        COL_Dot(FlatUnit(COL_Sub(main, position)), Get(self, v_Sight)) < 0.0f;
    // Leaving the zone behind the Disciple resets the countdown, so the time must be spent there
    // without a break.
    if (!behind)
    {
        timer = 0.0f;
    }
    else if (timer == 0.0f)
    {
        // A slow main actor gets a full second before it counts as flanking. At speed 3 or more,
        // the tiny value runs out with the next ordinary frame.
        timer = COL_Length(speed) < 3.0f ? 1.0f : 0.001f;
    }
    else
    {
        timer -= t;
        if (timer < 0.0f)
        {
            timer -= t;
        }
    }
    Set(self, f_BehindTimer, timer);
    // When the timer drops below zero here, mi_NotFlanked keeps its value for now. The early
    // branch at the top clears it on the next call.
    if (timer >= 0.0f)
    {
        Set(self, mi_NotFlanked, 1);
    }
}

} // namespace scripts::Disciple
