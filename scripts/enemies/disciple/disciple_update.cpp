// The Disciple's per-frame update track (timers, forced moves, navigation, refresh, weapons, slow motion,
// air time, sight and target) and its start track, with the helpers only they use.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/pursuer/morvek_message.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cmath>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kUpdateGroundContact = 0x40;
constexpr std::int32_t kItemFlagSecondary = 0x80;
constexpr std::int32_t kGuardBits = 0x20 | 0x40 | 0x80 | 0x100;
constexpr std::int32_t kGuardSeen = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kGuardOpen = 0x40000000;
constexpr std::int32_t kGuardLanded = 0x800000;
constexpr float kUpdateGuardWindow = 3.0f;

bool Attacking(std::int32_t action)
{
    return InRange(action, 36, 47) || action == 50;
}

bool Reacting(std::int32_t state)
{
    return InRange(state, 160, 181);
}

// The first group and the weapon slots run on during a cinematic; the second group stands still.
// Readers compare with exactly 0.0f, as fn_GuardFlags_Expire does with f_GuardTimer, so a timer
// counted down here has to stop at 0 and not pass it.
void CountDownTimers(AI_Instance* self, float t)
{
    for (auto timer : {f_GuardTimer, f_PauseTimer, f_ActionTimer, f_Path_Wait, f_Path_RetryDelay, f_OfflineTimer,
                       f_PushRequest_Life, f_SightTest_Cooldown, f_LinkWait})
    {
        Set(self, timer, CountDown(Get(self, timer), t));
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
    {
        SetAt(self, f_WeaponSlot_Fade, i, CountDown(GetAt(self, f_WeaponSlot_Fade, i), t));
    }
    if (!CinematicRunning())
    {
        for (auto timer : {f_GetUp_Wait, f_GuardCounter, f_Guard_Cooldown, f_SideStep_Cooldown, f_Hold_Timer,
                           f_Attack_Cooldown, f_WaitTimer})
        {
            Set(self, timer, CountDown(Get(self, timer), t));
        }
    }
    Set(self, f_StateElapsed, Get(self, f_StateElapsed) + t);
    Set(self, f_SightRequest_Elapsed, Get(self, f_SightRequest_Elapsed) + t);
    // 0 means not running: the time counts up only after something has set it to a value other
    // than 0.
    if (Get(self, f_State_Time) != 0.0f)
    {
        Set(self, f_State_Time, Get(self, f_State_Time) + t);
    }
    // Once started it keeps falling, below 0 too, until it is set again.
    if (Get(self, f_SlotQuery_Timer) != 0.0f)
    {
        Set(self, f_SlotQuery_Timer, Get(self, f_SlotQuery_Timer) - t);
    }
}

bool HasGroundReport(OBJ_GameObject* object)
{
    return object && AI_Col_HasReport(object, kUpdateGroundContact) != 0;
}

bool UpdateGravityIsZero(OBJ_GameObject* object)
{
    MATH_Vector g{};
    AI_Dyn_GetGravity(object, &g);
    return IsZero(g);
}

bool UpdateAsks(ObjRef me, ObjRef other, std::int32_t kind, std::int32_t flags)
{
    std::int32_t yes = 0;
    fnb_ActorComm_Ask(me, &yes, other, kind, flags, 0);
    return yes != 0;
}

// Replaces the old guard bit, leaves bits such as kGuardOpen and kGuardLanded alone and restarts
// the guard window. Flags of 0x40000080 with the bit 0x20 become 0xC0000020.
void SetGuardBit(AI_Instance* self, std::int32_t bit)
{
    Set(self, mi_GuardFlags, (Get(self, mi_GuardFlags) & ~kGuardBits) | bit | kGuardSeen);
    Set(self, f_GuardTimer, kUpdateGuardWindow);
}

// The window restarts here too, so a timer that ran out causes one clearing and not one in each
// following frame.
void ClearGuard(AI_Instance* self)
{
    Set(self, mi_GuardFlags, 0);
    Set(self, f_GuardTimer, kUpdateGuardWindow);
}
} // namespace

// The order carries the frame: timers are counted before the guard, sight and fade steps read
// them, fn_Self_Update stores position and sight before the target vectors are made from them, and
// the target comes last. A step moved across one of these would work with the values of the frame
// before.
int bhv_Update()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const ObjRef combat = Keys()[kCombatManager];
    const float t = AI_Time_GetFrameTime();
    fn_Push_ClampToPoint(me);
    // Used only for the steps up to navigation. Later tests read mi_State again, so they see a
    // change made by the calls in between.
    const std::int32_t state = Get(self, mi_State);
    if ((state == 137 || state == 179 || state == 180) && HasGroundReport(object))
    {
        std::int32_t below = 0;
        fnb_Ground_IsBelow(me, &below, 1);
        if (below != 0)
        {
            // Slides toward a point 1.5 units behind: at (10, 4, 0) facing (1, 0, 0) that is (8.5,
            // 4, 0). Position and sight are the stored ones, as fn_Self_Update comes later.
            fn_Slide_Start(me, COL_Sub(Get(self, v_Position), COL_Mul(Get(self, v_Sight), 1.5f)), 0.5f);
        }
    }
    CountDownTimers(self, t);
    const bool secondary = AI_Ani_HasSecondaryIndex(object) != 0;
    const bool holds = secondary || AI_Act_TestItemFlags(object, kItemFlagSecondary) != 0;
    Set(self, mi_ActionFlags, holds ? Get(self, mi_ActionFlags) | 0x2 : Get(self, mi_ActionFlags) & ~0x2);
    fn_Player_Float_Update(me, t);
    fn_Gravity_ApplyPlayerFloat(me);
    const std::int32_t action = AI_Act_GetAction(object);
    fn_Action_Remember(me, action, 0);
    // The reaction states skip the steps by which the Disciple steers itself, here and twice
    // below.
    if (!Reacting(state))
    {
        fn_Motion_Update(me);
        fn_Navigation_GRID_WALL_Process(me);
        Combat_Manager::fn_ScanGrid_ResetFlags(combat);
    }
    // Lifted before the test, or the Disciple's own mark could make the cell it stands in look
    // taken; fn_Self_Update marks it again.
    fn_Grid_RestoreCell(me);
    MATH_Vector here{};
    AI_Obj_GetPosition(object, &here);
    if (common::CellFreeAt(here))
    {
        // v_Position still holds the point stored by the last fn_Self_Update, while the test used
        // the fresh one. In state 106 v_LastPlacePosition keeps its older point.
        Set(self, v_LastFreePosition, Get(self, v_Position));
        if (Get(self, mi_State) != 106)
        {
            Set(self, v_LastPlacePosition, Get(self, v_Position));
        }
    }
    fn_Self_Update(me);
    if (Attacking(action) && !secondary)
    {
        Set(self, mi_Action_ItemFlags, AI_Act_GetItemFlags(object));
        Set(self, mi_Action_NextItemBits, AI_Act_GetNextItemBits(object));
    }
    fn_Weapons_HitTest(me);
    AI_Dyn_SetFlags(object, 0x800000, 0);
    fn_SlowMotion_Update(me);
    fn_WeaponSlots_Fade(me);
    fn_AnimSync_Update(me, Get(self, o_Location));
    if (!Reacting(Get(self, mi_State)))
    {
        fn_FreeZone_Steer(me);
        fn_Net_ChooseNextNode(me);
    }
    // Grounded needs both a zone bit and a contact report. With gravity on and either missing, air
    // time grows from 0 by the frame time: three frames of 0.02 give 0.06. With gravity at zero it
    // is neither reset nor counted.
    if ((AI_Col_GetZoneMaskA(object) & (0x1 | 0x400)) != 0 && HasGroundReport(object))
    {
        Set(self, f_AirTime, 0.0f);
    }
    else if (!UpdateGravityIsZero(object))
    {
        if (Get(self, f_AirTime) == 0.0f)
        {
            Set(self, v_TakeOffPoint, Get(self, v_LastFreePosition));
        }
        Set(self, f_AirTime, Get(self, f_AirTime) + t);
    }
    fn_SightLock_Set(me, AI_Act_TestItemFlags(object, 1) != 0 ? 1 : 0);
    if (Get(self, mi_Dead) == 0 && !Reacting(Get(self, mi_State)))
    {
        fn_TargetSight_Check(me);
        fn_GuardFlags_Expire(me);
        fn_Path_DebugDisplay(me);
        fn_Path_Follow(me);
        fn_Path_Refresh(me);
        fn_Grid_UpdateOccupation(me);
    }
    // A target freed without its removal reaching the Disciple (a rival of the other side names no
    // reference of it) is forgotten before anything reads it.
    if (Get(self, o_Target) != kNoObject && !ObjectOf(Get(self, o_Target)))
    {
        fn_Target_Set(me, kNoObject);
    }
    if (const ObjRef target = Get(self, o_Target); target != kNoObject)
    {
        // Setting the same target again is what refreshes the vectors; fn_Destination_Set then
        // gets the v_TargetPosition written by it.
        fn_Target_Set(me, target);
        fn_Destination_Set(me, Get(self, v_TargetPosition));
        fn_GuardFlags_ReadOpponent(me, target);
        if (AI_Flow_EveryOtherFrame(object) != 0)
        {
            MATH_Vector speed{};
            if (OBJ_GameObject* t_ = ObjectOf(target))
            {
                AI_Dyn_GetSpeed(t_, &speed);
            }
            fn_Lead_AddSample(me, speed);
        }
    }
    return kGoOn;
}

int bhv_Start()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    Enemies::fn_VisualElements_Enable(me, Get(self, o_BodyChannel));
    fn_ExtraChannels_RandomHide(me);
    fn_ShapeSelection_Pick(me);
    fn_Action_Set(me, 2, -1, 1, 1);
    Set(self, mi_LookAt_Mode, 15);
    const bool main = AI_Glob_GetObject(0) != nullptr;
    Set(self, o_Opponent, main ? kMainActor : kNoObject);
    if (main)
    {
        Set(self, mi_LookAt_Mode, 1);
    }
    Set(self, mi_LookAt_On, 1);
    Set(self, o_LookAt, kMainActor);
    // Comes last, once the opponent and the look-at are in place, so the idle behavior starts with
    // them set.
    fn_Behavior_Switch(me, FunctionIn(self, af_Bhv_Idle));
    return kGoOn;
}

void fn_Push_ClampToPoint(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const MATH_Vector point = Get(self, v_Push_Point);
    if (!self || Get(self, mi_Push_On) == 0 || IsZero(point))
    {
        return;
    }
    OBJ_GameObject* object = frame.object();
    MATH_Vector here{};
    AI_Obj_GetPosition(object, &here);
    const MATH_Vector u = Unit(COL_Sub(point, here));
    // The direction to the point has turned against the push, so the point has been passed: pushed
    // along (1, 0, 0) to x = 5 and now at x = 5.2, u is (-1, 0, 0) and the dot is -1.
    if (COL_Dot(u, Get(self, v_Push_Direction)) < 0.0f)
    {
        // Height is the Disciple's own, held within 2 units of the point: 13 against a point at 10
        // becomes 12.
        MATH_Vector onto{point.x, point.y, std::clamp(Get(self, v_Position).z, point.z - 2.0f, point.z + 2.0f)};
        AI_Obj_SetPosition(object, onto);
        AI_Col_SetZoneMatrixPosition(object, onto);
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(object, &speed);
        // Sideways speed ends at the point; the vertical part is kept so that a fall or rise goes
        // on.
        const MATH_Vector vertical{0.0f, 0.0f, speed.z};
        AI_Dyn_SetSpeed(object, &vertical);
    }
    fn_Push_DebugDisplay(me);
}

void fn_Push_DebugDisplay(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_DebugDisplay) == 0)
    {
        return;
    }
    const MATH_Vector p = Get(self, v_Push_Point);
    const MATH_Vector d = Get(self, v_Push_Direction);
    Diag_Hook("Disciple:: push point", {p.x, p.y, p.z, d.x, d.y, d.z});
}

// Works in two modes. With a request pending it casts the ray; without one it lets an earlier
// sighting lapse once f_TargetSeen_Hold is 0.
void fn_TargetSight_Check(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mi_SightRequest_Pending) == 0)
    {
        if (Get(self, f_TargetSeen_Hold) == 0.0f && Get(self, mi_Target_Seen) == 1)
        {
            Set(self, mi_Target_Seen, 0);
            Set(self, f_TargetSeen_Hold, 2.0f);
        }
        return;
    }
    if (Get(self, f_SightTest_Cooldown) != 0.0f)
    {
        return;
    }
    const common::SightRay sight =
        common::SightRay_Cast(Keys()[kCombatManager], frame.object(), Get(self, v_Position), Get(self, o_Target),
                              Get(self, v_ToTarget), Get(self, o_Opponent));
    if (!sight.cast)
    {
        // No ray was cast, so the request stays pending and the cooldown is not started; the next
        // call tries again.
        return;
    }
    Set(self, f_SightTest_Cooldown, 1.5f);
    // A ray that misses does not clear mi_Target_Seen; the hold set below has to run out first.
    if (sight.seen)
    {
        Set(self, mi_Target_Seen, 1);
    }
    Set(self, mi_SightRequest_Pending, 0);
    Set(self, f_TargetSeen_Hold, 2.0f);
}

void fn_GuardFlags_Expire(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef target = Get(self, o_Target);
    bool expire = Get(self, f_GuardTimer) == 0.0f || target == kNoObject;
    if (!expire && HasGroundReport(ObjectOf(target)))
    {
        std::int32_t open = 0;
        std::int32_t landed = 0;
        fnb_GuardFlags_HasAll(me, &open, kGuardOpen);
        fnb_GuardFlags_HasAll(me, &landed, kGuardLanded);
        // The target is on the ground and the open bit is set without the landed bit, so the flags
        // go before the window ends.
        expire = open != 0 && landed == 0;
    }
    if (expire)
    {
        ClearGuard(self);
    }
}

// The questions are ranked: the first one answered yes settles the guard and the rest are not
// asked, so their order matters. Only the main actor is read, and on alternate frames.
void fn_GuardFlags_ReadOpponent(ObjRef me, ObjRef target)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !ObjectOf(target) || ObjectOf(target) != AI_Glob_GetObject(0) || AI_Flow_EveryOtherFrame(object) == 0)
    {
        return;
    }
    constexpr std::int32_t kState = 0x20000000;
    if (UpdateAsks(me, target, 1, kState))
    {
        SetGuardBit(self, 0x100);
        return;
    }
    if (UpdateAsks(me, target, 2, kState))
    {
        std::int32_t open = 0;
        fnb_GuardFlags_HasAll(me, &open, kGuardOpen);
        if (open == 0)
        {
            // This is kGuardSeen with kGuardOpen and nothing else, so other bits are wiped. It is
            // written only when the open bit is missing, which keeps repeated answers from
            // stretching the window.
            Set(self, mi_GuardFlags, static_cast<std::int32_t>(0xC0000000u));
            Set(self, f_GuardTimer, kUpdateGuardWindow);
        }
        return;
    }
    const ObjRef combat = Keys()[kCombatManager];
    if (UpdateAsks(me, combat, 0x2000000, 8))
    {
        SetGuardBit(self, 0x80);
        AI_Message request{};
        Morvek::fn_ActorComm_MakeMessage(me, &request, 0x10012E, 0, 0);
        AI_Message reply{};
        Combat_Manager::fnm_ActorComm(&reply, combat, &request);
        if ((reply.id & 0xFFFFF) == 301)
        {
            Set(self, mi_Hurt_PlayerValueA, AI_RoundToInt(reply.vec1.x));
            Set(self, mi_Hurt_PlayerValueB, AI_RoundToInt(reply.vec1.y));
            Set(self, mi_Hurt_PlayerValueC, AI_RoundToInt(reply.vec1.z));
        }
        return;
    }
    if (UpdateAsks(me, target, 7, kState))
    {
        SetGuardBit(self, 0x20);
        return;
    }
    if (UpdateAsks(me, target, 10, kState))
    {
        SetGuardBit(self, 0x40);
        return;
    }
    // No question was answered yes: the last flags stay until their window has run out.
    if (Get(self, f_GuardTimer) == 0.0f)
    {
        ClearGuard(self);
    }
}

void fn_Lead_AddSample(ObjRef me, const MATH_Vector& speed)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The factor is one tenth, so it goes with the number of samples summed from v_LeadHistory.
    Set(self, v_Lead, COL_Mul(AddSample(self, v_LeadHistory, speed), 0.1f));
}

void fn_WeaponSlots_Fade(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
    {
        OBJ_GameObject* item = ObjectOf(GetAt(self, o_WeaponSlot, i));
        const std::int32_t mode = GetAt(self, mi_WeaponSlot_Visual, i);
        if (!item || (mode != 1 && mode != 2))
        {
            continue;
        }
        const float t = GetAt(self, f_WeaponSlot_Fade, i);
        if (t > 0.0f && t < 0.5f)
        {
            // d runs from 1 down to 0 over the last 0.5 of the timer. Mode 1 rises and mode 2
            // falls: at t = 0.1, d is 0.2 and the levels are 102 and 26.
            const float d = std::clamp(t / 0.5f, 0.0f, 1.0f);
            const float value = mode == 1 ? 128.0f - 128.0f * d : 128.0f * d;
            AI_Vis_SetLevelByte(item, 0, 0, AI_RoundToInt(value));
        }
        else if (mode == 2)
        {
            // The fade out is over. This also runs for t of 0.5 or more, so a mode 2 fade has to
            // be below 0.5 when it is read here, or it ends at once.
            SetAt(self, mi_WeaponSlot_Visual, i, 0);
            AI_Mdf_SetDisabled(item, 9, 0, 1);
        }
    }
}

void fn_ExtraChannels_RandomHide(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kControlledChannels); ++i)
    {
        const std::int32_t channel = GetAt(self, mi_ControlledChannels, i);
        // 0 marks an empty entry. For the others a random draw decides whether the channel's
        // object is switched off, so two Disciples can differ.
        if (channel == 0 || AI_Rand_Int(0, 2) != 1)
        {
            continue;
        }
        OBJ_GameObject* object = AI_Ani_GetChannelObject(frame.object(), channel);
        if (!object)
        {
            Diag_Hook("AI Error: Extra Visual Channel was Not found in the Shape", {static_cast<float>(channel)});
            continue;
        }
        AI_Obj_SetUpdateDisabled(object, 1);
    }
}

void fn_SightLock_Set(ObjRef me, std::int32_t value)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), mi_SightLock, value);
}

} // namespace scripts::Disciple
