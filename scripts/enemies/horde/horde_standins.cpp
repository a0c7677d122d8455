// stand-in: see horde_standins.h.
#include "scripts/enemies/horde/horde_standins.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"

#include <initializer_list>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kStateOff = 1200;
constexpr std::int32_t kStateDown = 1002;
constexpr float kDeathTime = 10.6f;
constexpr std::int32_t kGravityKey = 4;

void Log(const char* name, ObjRef actor, std::initializer_list<double> values = {})
{
    Talvan::LogStandIn(name, actor, values);
}

// The difficulty scales the data's hit points: 0.75, 1.0, 1.5 and 1.75 for levels 0 to 3.
void ScaleHitPoints(AI_Instance* self)
{
    constexpr float kFactors[] = {0.75f, 1.0f, 1.5f, 1.75f};
    std::int32_t level = 1;
    Global::fni_GetDifficulty(Keys()[kGlobal], &level);
    const float factor = level >= 0 && level < 4 ? kFactors[level] : 1.0f;
    Set(self, mi_HitPointsMax, AI_RoundToInt(static_cast<float>(Get(self, mi_HitPointsMax)) * factor));
    Set(self, mi_HitPointsLow, AI_RoundToInt(static_cast<float>(Get(self, mi_HitPointsLow)) * factor));
}

void EnterActive(OBJ_GameObject* object, AI_Instance* self)
{
    AI_Flow_SwitchTrack(0, Keys().Function(kUpdate0Fn));
    AI_Flow_SwitchTrack(4, Keys().Function(kUpdate4Fn));
    Set(self, mo_Head, RefOf(AI_Ani_GetChannelObject(object, 30)));
    Set(self, mo_Channel29, RefOf(AI_Ani_GetChannelObject(object, 29)));
    Set(self, mo_Pelvis, RefOf(AI_Ani_GetChannelObject(object, 3)));
    Set(self, mo_Channel2, RefOf(AI_Ani_GetChannelObject(object, 2)));
    ScaleHitPoints(self);
    fn_HitPoints_Set(RefOf(object), Get(self, mi_HitPointsMax));
}

void EnterOff(ObjRef actor, AI_Instance* self)
{
    fn_Managers_Join(actor, 0);
    const ObjRef spawner = Get(self, mo_Spawner);
    if (spawner != kNoObject)
    {
        if (Get(self, mi_HitPoints) > 0)
        {
            Enemies_Spawner::fn_Child_Remove(spawner, Get(self, mo_Self));
        }
        else
        {
            Enemies_Spawner::fn_Msg_ChildActorKilled(spawner, Get(self, mo_Self));
        }
    }
    fn_Target_Set(actor, kNoObject);
    if (Get(self, mi_State) != kStateOff)
    {
        Set(self, mi_State, kStateOff);
        Set(self, mf_Death_Timer, kDeathTime);
        Diag_Hook("Horde:: Setup Offline: State Set");
    }
    for (int track : {0, 1, 3, 4})
    {
        AI_Flow_StopTrack(track);
    }
    AI_Flow_SwitchTrack(2, ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Down)));
}

// The free and entry behaviours' common start: an active actor engages; the frame ends while the actor
// waits for its action or is suspended.
bool CommonStartWaits(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    if (Get(self, mi_Mode) == kModeActive)
    {
        fn_SetMode(actor, kModeEngaged);
    }
    else if (Get(self, mi_Mode) == kModeOff)
    {
        Diag_Hook("Horde:: behaviour of a switched-off actor");
    }
    const std::int32_t wait = Get(self, mi_WaitFlags);
    return ((wait & 1) != 0 && AI_Act_IsActionEnded(object) == 0) || (wait & 2) != 0;
}

MATH_Vector Unit(const MATH_Vector& v)
{
    MATH_Vector out{};
    AI_Vec_Normalize(&v, &out);
    return out;
}
} // namespace

void fn_SetMode(ObjRef actor, std::int32_t mode)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_SetMode", actor, {static_cast<double>(mode)});
    if (!self || mode == Get(self, mi_Mode))
    {
        return;
    }
    switch (mode)
    {
    case kModeActive:
        EnterActive(frame.object(), self);
        break;
    case kModeEngaged:
        fn_Managers_Join(actor, 1);
        fn_Update_Enable(actor, 1);
        break;
    case kModeOff:
        EnterOff(actor, self);
        break;
    case kModeRemoved:
        if (Get(self, mi_Mode) != kModeOff)
        {
            EnterOff(actor, self);
        }
        fn_Target_Set(actor, kNoObject);
        if (Get(self, mo_Spawner) != kNoObject)
        {
            Enemies_Spawner::fn_Child_RemoveReference(Get(self, mo_Spawner), Get(self, mo_Self));
        }
        break;
    default:
        break;
    }
    Set(self, mi_Mode, mode);
    Set(self, mi_ModeRequest, mode);
}

void fn_Target_Set(ObjRef actor, ObjRef target)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_Target_Set", actor, {static_cast<double>(target)});
    if (!self)
    {
        return;
    }
    const ObjRef previous = Get(self, mo_Target);
    const MATH_Vector here = Get(self, mv_Position);
    if (OBJ_GameObject* t = ObjectOf(target))
    {
        MATH_Vector at{};
        MATH_Vector sight{};
        AI_Obj_GetPosition(t, &at);
        AI_Obj_GetSight(t, &sight);
        Set(self, mv_TargetPos, at);
        Set(self, mv_TargetSight, sight);
        const MATH_Vector to = COL_Sub(at, here);
        const MATH_Vector from = COL_Sub(here, at);
        Set(self, mv_ToTarget, to);
        Set(self, mv_TargetDirXY, UnitXY(to));
        Set(self, mv_TargetDir, Unit(to));
        Set(self, mv_FromTarget, from);
        Set(self, mv_FromTargetDirXY, UnitXY(from));
        Set(self, mv_FromTargetDir, Unit(from));
        const MATH_Vector smooth = Get(self, mv_FromTargetSmooth);
        const bool none = smooth.x == 0.0f && smooth.y == 0.0f && smooth.z == 0.0f;
        Set(self, mv_FromTargetSmooth,
            none ? from : COL_Add(smooth, COL_Mul(COL_Sub(from, smooth), AI_Time_GetFrameTime())));
    }
    else
    {
        for (auto v : {mv_TargetPos, mv_TargetSight, mv_ToTarget, mv_TargetDirXY, mv_TargetDir, mv_FromTarget,
                       mv_FromTargetDirXY, mv_FromTargetDir, mv_FromTargetSmooth})
        {
            Set(self, v, MATH_Vector{});
        }
    }
    const ObjRef fight = Keys()[kFightManager];
    const ObjRef me = Get(self, mo_Self);
    const ObjRef registered = Get(self, mo_RegisteredTarget);
    if (registered != previous)
    {
        if (registered != kNoObject)
        {
            Enemies_FightManager::fn_Actor_ReleaseTarget(fight, registered, me);
        }
        if (previous != kNoObject)
        {
            Enemies_FightManager::fn_Actor_SetTarget(fight, previous, me);
        }
    }
    if (target != previous)
    {
        if (previous != kNoObject)
        {
            Enemies_FightManager::fn_Actor_ReleaseTarget(fight, previous, me);
        }
        if (target != kNoObject)
        {
            Enemies_FightManager::fn_Actor_SetTarget(fight, target, me);
        }
        Enemies_FightManager::fn_Actor_SetParamB(fight, me, target);
    }
    Set(self, mo_Target, target);
    Set(self, mo_RegisteredTarget, target);
}

void fn_Self_Refresh(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_Self_Refresh", actor);
    if (!self)
    {
        return;
    }
    MATH_Vector at{};
    MATH_Vector forward{};
    AI_Obj_GetPosition(frame.object(), &at);
    AI_Obj_GetSight(frame.object(), &forward);
    Set(self, mv_Position, at);
    Set(self, mv_Forward, forward);
    const MATH_Vector right = COL_Cross(forward, MATH_Vector{0.0f, 0.0f, 1.0f});
    const auto cell = [](const MATH_Vector& p) { return AI_Grid_GetCellAtPoint(&p); };
    Set(self, mi_Cell_Here, cell(at));
    Set(self, mi_Cell_SideA, cell(COL_Add(at, right)));
    Set(self, mi_Cell_SideB, cell(COL_Sub(at, right)));
    Set(self, mi_Cell_Ahead, cell(COL_Add(at, forward)));
    Set(self, mi_Cell_Behind, cell(COL_Sub(at, forward)));
}

void fn_Layout_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_Layout_Update", actor);
    const ObjRef target = Get(self, mo_Target);
    if (!self || target == kNoObject)
    {
        return;
    }
    const ObjRef combat = Keys()[kCombatManager];
    Combat_Manager::fn_MatrixLayout_FindSlot(combat, target, Get(self, mo_Self), 63);
    std::int32_t slot = -1;
    Combat_Manager::fni_MatrixLayout_GetFoundSlot(combat, &slot);
    Set(self, mi_Layout_Slot, slot);
    if (slot == -1)
    {
        Set(self, mv_Dest_Snapped, MATH_Vector{});
        return;
    }
    MATH_Vector a{};
    MATH_Vector b{};
    Combat_Manager::fnv_MatrixLayout_GetFoundCornerA(combat, &a);
    Combat_Manager::fnv_MatrixLayout_GetFoundCornerB(combat, &b);
    Set(self, mv_Dest_Snapped, COL_Mul(COL_Add(a, b), 0.5f));
    std::int32_t resultB = 0;
    Combat_Manager::fni_MatrixLayout_GetResultB(combat, &resultB);
    Set(self, mf_Layout_ResultB, static_cast<float>(resultB));
}

void fn_TargetVelocity_Record(ObjRef actor, const MATH_Vector& velocity)
{
    Log("Horde::fn_TargetVelocity_Record", actor, {velocity.x, velocity.y, velocity.z});
}

void fn_TargetVelocity_Reset(ObjRef actor, const MATH_Vector& velocity)
{
    Log("Horde::fn_TargetVelocity_Reset", actor, {velocity.x, velocity.y, velocity.z});
}

void fn_LookAt_Set(ObjRef actor, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_LookAt_Set", actor, {point.x, point.y, point.z});
    Set(self, mv_LookPoint, point);
    MATH_Vector d = COL_Sub(point, Get(self, mv_Position));
    d.z = 0.0f;
    if (d.x != 0.0f || d.y != 0.0f)
    {
        Set(self, mv_LookDir, Unit(d));
        return;
    }
    Set(self, mv_LookDir, Get(self, mv_Forward));
    Set(self, mv_LookPoint, COL_Add(point, Get(self, mv_Forward)));
}

void fn_Turn_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_Turn_Update", actor);
    const MATH_Vector look = Get(self, mv_LookDir);
    if (!self || (look.x == 0.0f && look.y == 0.0f))
    {
        return;
    }
    AI_Obj_SetSightAndUp(frame.object(), look, MATH_Vector{0.0f, 0.0f, 1.0f});
    Set(self, mv_Forward, look);
}

void fni_Action_IsDodge(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    Log("Horde::fni_Action_IsDodge", actor, {static_cast<double>(action)});
    const bool sideStep = (action == 108 || action == 109) && AI_Act_GetAction(frame.object()) == action &&
                          AI_Act_IsActionEnded(frame.object()) == 0;
    const bool move = (action >= 94 && action <= 99) || action == 110 || action == 111 || action == 114;
    *out = sideStep || move ? 1 : 0;
}

void fn_LOS_Reset(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_LOS_Reset", actor);
    Set(self, mf_LOS_Cooldown, 0.0f);
    Set(self, mf_LOS_Validity, 0.0f);
    Set(self, mi_LOS_Requested, 0);
    Set(self, mb_TargetVisible, 0);
    Set(self, mf_LOS_SinceRequest, 10.0f);
}

void fn_LOS_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Log("Horde::fn_LOS_Update", actor);
    Set(frame.instance(), mb_TargetVisible, 1);
}

void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force)
{
    Log("Horde::fn_ActionHistory_Push", actor, {static_cast<double>(action), static_cast<double>(force)});
}

void fn_ZDE_Update(ObjRef actor)
{
    Log("Horde::fn_ZDE_Update", actor);
}

void fn_Reaction_Update(ObjRef actor, ObjRef target)
{
    Log("Horde::fn_Reaction_Update", actor, {static_cast<double>(target)});
}

void fn_Reaction_Expire(ObjRef actor)
{
    Log("Horde::fn_Reaction_Expire", actor);
}

void fn_Anim_SetFrequencyFactor(ObjRef actor, std::int32_t override, float factor)
{
    Log("Horde::fn_Anim_SetFrequencyFactor", actor, {static_cast<double>(override), factor});
}

void fn_Anim_UpdateFrequency(ObjRef actor)
{
    Log("Horde::fn_Anim_UpdateFrequency", actor);
}

void fn_Pelvis_Setup(ObjRef actor)
{
    Log("Horde::fn_Pelvis_Setup", actor);
}

void fn_PartGen_Attach(ObjRef actor)
{
    Log("Horde::fn_PartGen_Attach", actor);
}

void fn_ExtraChannels_Randomise(ObjRef actor)
{
    Log("Horde::fn_ExtraChannels_Randomise", actor);
}

void fn_Head_LookAt(ObjRef actor, std::int32_t slot, ObjRef head, float yaw0, float yaw1, float pitch0,
                    float pitch1)
{
    Log("Horde::fn_Head_LookAt", actor,
        {static_cast<double>(slot), static_cast<double>(head), yaw0, yaw1, pitch0, pitch1});
}

void fn_WeaponTrail_Fade(ObjRef actor)
{
    Log("Horde::fn_WeaponTrail_Fade", actor);
}

void fn_Boost_Update(ObjRef actor)
{
    Log("Horde::fn_Boost_Update", actor);
}

void fn_HeadModifier_Set(ObjRef actor, ObjRef head, std::int32_t a, std::int32_t b)
{
    Log("Horde::fn_HeadModifier_Set", actor, {static_cast<double>(head), static_cast<double>(a), static_cast<double>(b)});
}

void fn_SlowMotion_Update(ObjRef actor)
{
    Log("Horde::fn_SlowMotion_Update", actor);
}

void fn_SlowMotion_CheckRelease(ObjRef actor)
{
    Log("Horde::fn_SlowMotion_CheckRelease", actor);
}

void fn_SlowMotion_Start(ObjRef actor)
{
    Log("Horde::fn_SlowMotion_Start", actor);
}

void fn_SlowMotion_Push(ObjRef actor, float duration, float factor)
{
    Log("Horde::fn_SlowMotion_Push", actor, {duration, factor});
}

void fn_SlowMotion_SetEntry(ObjRef actor, std::int32_t index, float duration, float factor)
{
    Log("Horde::fn_SlowMotion_SetEntry", actor, {static_cast<double>(index), duration, factor});
}

void fn_SlowMotion_Sync(ObjRef actor, std::int32_t first, float speed)
{
    Log("Horde::fn_SlowMotion_Sync", actor, {static_cast<double>(first), speed});
}

void fn_Push_Update(ObjRef actor)
{
    Log("Horde::fn_Push_Update", actor);
}

void fn_FreeZone_Update(ObjRef actor)
{
    Log("Horde::fn_FreeZone_Update", actor);
}

void fni_Entry_GetAction(ObjRef actor, std::int32_t* out, std::int32_t set)
{
    Log("Horde::fni_Entry_GetAction", actor, {static_cast<double>(set)});
    *out = 23;
}

void Attack_DoCharge(ObjRef actor, std::int32_t* out)
{
    Log("Horde::Attack_DoCharge", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::Attack_DoCharge"));
}

void fni_Target_IsLineBlocked(ObjRef actor, std::int32_t* out)
{
    Log("Horde::fni_Target_IsLineBlocked", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::fni_Target_IsLineBlocked"));
}

void fn_Approach_Start(ObjRef actor)
{
    Log("Horde::fn_Approach_Start", actor);
}

void fn_Approach_End(ObjRef actor, ObjRef object, std::int32_t startIdle)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_Approach_End", actor, {static_cast<double>(object), static_cast<double>(startIdle)});
    if (!self)
    {
        return;
    }
    fn_Dest_SetKind(actor, 1);
    Set(self, mi_PathStatus, 0);
    Set(self, mo_ApproachObject, kNoObject);
    Set(self, mv_Approach_Dest, MATH_Vector{});
    fn_Target_Set(actor, object);
    if (startIdle != 0)
    {
        std::int32_t idle = -1;
        Action_GetBest_Idle(actor, &idle);
        fn_Action_Set(actor, idle, -1, 1, 1);
    }
}

void fni_Approach_ShouldLeave(ObjRef actor, std::int32_t* out)
{
    Log("Horde::fni_Approach_ShouldLeave", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::fni_Approach_ShouldLeave", 1.0));
}

void fni_Wall_CheckCrash(ObjRef actor, std::int32_t* out, ObjRef object, float damage, std::int32_t mask,
                         std::int32_t always)
{
    Log("Horde::fni_Wall_CheckCrash",
        actor, {static_cast<double>(object), damage, static_cast<double>(mask), static_cast<double>(always)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::fni_Wall_CheckCrash"));
}

void fn_Wall_Orient(ObjRef actor, std::int32_t mask, float angle, float factor)
{
    Log("Horde::fn_Wall_Orient", actor, {static_cast<double>(mask), angle, factor});
}

void fn_FX_Impact(ObjRef actor, std::int32_t kind, std::int32_t mask, float strength, float spread)
{
    Log("Horde::fn_FX_Impact", actor, {static_cast<double>(kind), static_cast<double>(mask), strength, spread});
}

void fn_LookDir_Set(ObjRef actor, const MATH_Vector& direction, std::int32_t immediate)
{
    Procedure frame(actor, kModel);
    Log("Horde::fn_LookDir_Set", actor, {direction.x, direction.y, direction.z, static_cast<double>(immediate)});
    Set(frame.instance(), mv_LookDir, direction);
    Set(frame.instance(), mv_LookPoint, COL_Add(Get(frame.instance(), mv_Position), direction));
}

void fn_Fall_Die(ObjRef actor, std::int32_t action, float duration)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_Fall_Die", actor, {static_cast<double>(action), duration});
    if (!self)
    {
        return;
    }
    fn_Action_Set(actor, action, -1, 1, 0);
    if (Get(self, mi_State) != kStateOff)
    {
        Set(self, mi_State, kStateDown);
    }
    fn_Behaviour_Switch(actor, ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Down)));
}

void fn_GridSnap_Request(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Log("Horde::fn_GridSnap_Request", actor);
    if (Get(frame.instance(), mi_HitPoints) > 0)
    {
        Set(frame.instance(), mb_GridSnap, 1);
    }
}

void fni_ActorFlag_Test(ObjRef actor, std::int32_t* out, std::int32_t bits)
{
    Procedure frame(actor, kModel);
    Log("Horde::fni_ActorFlag_Test", actor, {static_cast<double>(bits)});
    *out = (Get(frame.instance(), mi_SetupFlags) & bits) != 0 ? 1 : 0;
}

void fn_HitPoints_Set(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_HitPoints_Set", actor, {static_cast<double>(value)});
    Set(self, mi_HitPoints, value);
    const std::int32_t maximum = Get(self, mi_HitPointsMax);
    Set(self, mf_HitPointsRatio, maximum != 0 ? static_cast<float>(value) / static_cast<float>(maximum) : 0.0f);
}

void fn_Float_Stop(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Log("Horde::fn_Float_Stop", actor);
    fn_Player_Float_Remove(actor, kGravityKey);
    const MATH_Vector zero{};
    AI_Dyn_SetGravity(frame.object(), &zero);
}

void fn_HitWindow_Close(ObjRef actor, std::int32_t slot)
{
    Log("Horde::fn_HitWindow_Close", actor, {static_cast<double>(slot)});
}

void fn_Bump_SetPoint(ObjRef actor, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_Bump_SetPoint", actor, {point.x, point.y, point.z});
    if (Get(self, mi_Bump_State) == 2)
    {
        return;
    }
    Set(self, mf_Bump_Timer, 2.5f);
    Set(self, mv_Bump_Point, point);
    Set(self, mi_Bump_State, 1);
}

void fn_WeaponTrail_Update(ObjRef actor, std::int32_t slot, std::int32_t state)
{
    Log("Horde::fn_WeaponTrail_Update", actor, {static_cast<double>(slot), static_cast<double>(state)});
}

void fn_WeaponTrail_Set(ObjRef actor, std::int32_t slot, std::int32_t kind)
{
    Log("Horde::fn_WeaponTrail_Set", actor, {static_cast<double>(slot), static_cast<double>(kind)});
}

void Reaction_Slide(ObjRef actor, std::int32_t a, std::int32_t b, const MATH_Vector& direction, float time,
                    float speed, float distance)
{
    Log("Horde::Reaction_Slide", actor,
        {static_cast<double>(a), static_cast<double>(b), direction.x, direction.y, direction.z, time, speed, distance});
}

int bhv_Entry()
{
    AI_Instance* self = AI_CurInstance;
    CommonStartWaits(RefOf(AI_CurObject), self, AI_CurObject);
    return kGoOn;
}

int bhv_Messages()
{
    const ObjRef actor = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject, [&](const AI_Message& message) { fn_Msg_Dispatch(actor, message); });
    return kGoOn;
}

int bhv_Free()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef actor = RefOf(AI_CurObject);
    if (CommonStartWaits(actor, self, AI_CurObject))
    {
        return kGoOn;
    }
    const std::int32_t state = Get(self, mi_State);
    if (state == 52)
    {
        fn_Behaviour_Switch(actor, ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Fight)));
    }
    else if (state == 0)
    {
        std::int32_t idle = -1;
        Action_GetBest_Idle(actor, &idle);
        fn_Action_Set(actor, idle, -1, 1, 1);
    }
    return kGoOn;
}

int bhv_Down()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* object = AI_CurObject;
    const ObjRef actor = RefOf(object);
    if (CommonStartWaits(actor, self, object))
    {
        return kGoOn;
    }
    const std::int32_t state = Get(self, mi_State);
    if (state == kStateDown && AI_Act_IsActionEnded(object) != 0)
    {
        fn_Action_Set(actor, 145, -1, 1, 1);
    }
    else if (state == kStateOff)
    {
        Set(self, mf_Death_Timer, CountDown(Get(self, mf_Death_Timer), AI_Time_GetFrameTime()));
        if (Get(self, mf_Death_Timer) == 0.0f)
        {
            return AI_Obj_Destroy(object);
        }
    }
    return kGoOn;
}

} // namespace scripts::Horde
