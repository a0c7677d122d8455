// Morvek's one-time initialisation, its start, the two waiting behaviours, its removal, the head look-at
// and the accessors of its bones.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <bit>

namespace scripts::Morvek
{
namespace
{
constexpr std::int32_t kSetUpStateByte = 127;
constexpr std::uint32_t kSetUpDynamicsFlags = 0x40000004;
// Both tables are indexed by the turn mode that TurnMode in morvek_turn.cpp returns: 0 for the
// base actions, 3 for the attacks, 1 for other actions. An attack thus turns with a maximum rate
// of 5 and an acceleration of 160, a base action with 16.5 and 30. Entries 2 and 4 aren't picked
// by TurnMode.
constexpr float kTurnRateMax[] = {16.5f, 3.5f, 2.0f, 5.0f, 1.0f};
constexpr float kTurnAccel[] = {30.0f, 60.0f, 5.0f, 160.0f, 90.0f};

// The value is a raw 32-bit word, whatever the variable's type. An integer is written as it is,
// while a float other than zero must be given as its bit pattern, as mf_Recover_Time does with
// std::bit_cast; a plain 15 there would read back as a tiny fraction.
struct Start
{
    const char* name;
    std::uint32_t word;
};
constexpr std::uint32_t kOne = 1;
// The words bhv_Init gives their first value, in its order; the rest of the block keeps the data's.
constexpr Start kInitWords[] = {
    {"mo_Teleport_Level1", 0},
    {"mf_Stuck_SlowTime", 0},
    {"mf_Stuck_StateTime", 0},
    {"mi_BodyLight_Index", 0},
    {"mb_Jump_LightOn", 0},
    {"mb_Kill_RewindBlocked", 0},
    {"mf_Jump_Progress", 0},
    {"mb_CineLink_Shown", 0},
    {"mb_FirstPursuit", kOne},
    {"mb_Node_EventEnd", 0},
    {"mb_AnimEvent_LinkEnd", 0},
    {"mb_Pursuit_EndMusic", kOne},
    {"mb_Taunt_Replayed", 0},
    {"mi_Taunt_Last", 0xFFFFFFFFu},
    {"mi_Stage_Count", kOne},
    {"mi_Spike_Next", kOne},
    {"mf_Spike_Interval", 0},
    {"mf_Spike_Time", 0},
    {"mf_Stage2_Time", 0},
    {"mf_SpawnFX_Timer", 0},
    {"mf_GroundGrab_Time", 0},
    {"mf_TargetDown_Time", 0},
    {"mf_Dialog_Cooldown", 0},
    {"mf_PlayerVoice_Cooldown", 0},
    {"mf_Pursuit_Time", 0},
    {"mf_Taunt_Clock", 0},
    {"mf_Taunt_ClockPrev", 0},
    {"mi_LastMeleeAttack", 0},
    {"mi_HP_Level", kOne},
    {"mi_LifeTier", kOne},
    {"mi_KillCamera_Step", 0},
    {"mo_JumpManager", 0},
    {"mi_Jump_ZoneIndex", 0},
    {"mb_Nav_PathUnderway", 0},
    {"mi_Word220", 0},
    {"mb_Melee_Hit", 0},
    {"mb_Wall_Registered", 0},
    {"mi_Word144", 0},
    {"mf_Node_Time", 0},
    {"mb_Tentacule_Emerged", 0},
    {"mb_Node_TentaculeAttack", 0},
    {"mb_Pursuit_InitPending", 0},
    {"mi_Node_EndReaction", 0},
    {"mi_Word136", 0},
    {"mf_TentacleWarning_Cooldown", 0},
    {"mf_Recover_Time", std::bit_cast<std::uint32_t>(15.0f)},
};

// Resolves the names while compiling, so bhv_Init does no lookup by name at run time. Handle i
// belongs to row i, which lets the loop there pair the two arrays by index.
template <std::size_t N> consteval std::array<Var<std::uint32_t>, N> Handles(const Start (&rows)[N])
{
    std::array<Var<std::uint32_t>, N> handles{};
    for (std::size_t i = 0; i < N; ++i)
    {
        handles[i] = VarOf<std::uint32_t>(kVars, rows[i].name);
    }
    return handles;
}
constexpr auto kInitHandles = Handles(kInitWords);
constexpr auto mi_Word920 = V<std::int32_t>("mi_Word920");

void BoneAt(ObjRef actor, Var<ObjRef> bone, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = PositionOf(Get(frame.instance(), bone));
}

} // namespace

// Works on the engine's current object and puts its block in the starting state. The order counts
// where calls and plain writes meet: fn_Reset_Variables runs after the tables are written, so what
// it sets wins over them, and the two writes after it win over the reset. The mode is left at
// kModeOffline, and bhv_LookAt does nothing unless the mode is kModeOnline.
int bhv_Init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    common::Body_InitDynamics(object, kSetUpStateByte, kSetUpDynamicsFlags);
    Set(self, mo_Now_Me, me);
    fn_Navigation_UpdateState(me);
    fn_SetTarget(me, kNoObject);
    for (std::int32_t i = 0; i < 5; ++i)
    {
        SetAt(self, maf_Sight_TurnRateMax, i, kTurnRateMax[i]);
        SetAt(self, maf_Sight_TurnAccel, i, kTurnAccel[i]);
    }
    // The count of mao_Teleport_Level2 bounds the writes to both runs, so their lengths have to
    // change together.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Teleport_Level2.count); ++i)
    {
        SetAt(self, mao_Teleport_Level2, i, kNoObject);
        SetAt(self, mao_Teleport_Level3, i, kNoObject);
    }
    for (std::size_t i = 0; i < kInitHandles.size(); ++i)
    {
        Set(self, kInitHandles[i], kInitWords[i].word);
    }
    for (std::int32_t i = 0; i < 3; ++i)
    {
        SetAt(self, mai_Hit_State, i, 0);
        SetAt(self, mao_Hit_Object, i, kNoObject);
    }
    // The modes are cleared by the count of mao_Attachment, so each attachment slot needs its own
    // mode entry.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Attachment.count); ++i)
    {
        SetAt(self, mai_Attachment_Mode, i, 0);
        SetAt(self, mao_Attachment, i, kNoObject);
    }
    fn_SetActorMode(me, kModeOffline);
    fn_Reset_Variables(me);
    Set(self, mf_Hurt_LastTime, 0.0f);
    Set(self, mi_Word920, 0);
    return kGoOn;
}

// Prepares the actor for its first appearance and hands over to the idle behaviour last, once
// state, target and global slot are in place. While that behaviour runs, bhv_Upkeep returns at
// once, so no timer counts down yet.
int bhv_Start()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    fn_Setup_SoundEvents(me);
    // Both numbers belong to the base set of fnb_Action_InBaseSet for their mode, so the actor
    // begins with the limits of turn mode 0.
    fn_Action_Change(me, InFinalBossMode(self) ? 81 : 4, -1, 1, 1);
    // The flag stays 12 when global slot 0 holds no object, and becomes 1 below when it does.
    Set(self, mi_Start_Flag, 12);
    Set(self, mo_Nav_Target, RefOf(AI_Glob_GetObject(0)));
    if (Get(self, mo_Nav_Target) != kNoObject)
    {
        Set(self, mi_Start_Flag, 1);
    }
    Set(self, mb_Started, 1);
    Set(self, mo_LookAt_Target, RefOf(AI_Glob_GetObject(0)));
    // The actor enters itself in global slot 1; bhv_Remove empties the same slot.
    AI_Glob_SetObject(object, 1);
    fn_Visuals_Show(me, 0);
    if (InPursuitMode(self))
    {
        AI_Col_ChangeZoneMaskA(object, 8, 0);
    }
    Set(self, mi_State, 1);
    fn_Behaviour_Switch(me, Keys()[kIdleFn]);
    return kGoOn;
}

int bhv_Idle()
{
    TakeOnline(RefOf(AI_CurObject), AI_CurInstance, "Morvek::bhv_Idle");
    return kGoOn;
}

int bhv_Wait()
{
    OBJ_GameObject* object = AI_CurObject;
    const AI_Instance* self = AI_CurInstance;
    TakeOnline(RefOf(object), self, "Morvek::bhv_Wait");
    if (!Waiting(self, object))
    {
        AI_Act_GetAction(object);
    }
    return kGoOn;
}

int bhv_Remove()
{
    AI_Glob_ClearObject(1);
    fn_SetActorMode(RefOf(AI_CurObject), kModeRemoved);
    return kGoOn;
}

int bhv_LookAt()
{
    OBJ_GameObject* object = AI_CurObject;
    const AI_Instance* self = AI_CurInstance;
    // The head is left alone unless the actor is online, its death behaviour isn't running and the
    // look-at is enabled.
    if (Get(self, mi_ActorMode) != kModeOnline || RunsBehaviour(Get(self, mo_Bhv_Death)) ||
        Get(self, mb_LookAt_Enabled) == 0)
    {
        return kGoOn;
    }
    const std::int32_t state = Get(self, mi_State);
    // Both ends count: states 92 and 99 block the look-at, 91 and 100 don't.
    if (state >= 92 && state <= 99)
    {
        return kGoOn;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    // Action numbers differ between the two modes, so each has its own pair. Action 9 blocks the
    // look-at outside final boss mode but not in it, where 87 and 88 do.
    const bool busy = InFinalBossMode(self) ? action == 87 || action == 88 : action == 9 || action == 10;
    if (!busy)
    {
        fn_LookAt_Update(RefOf(object));
    }
    return kGoOn;
}

void fn_Setup_Actor_AlliedType(ObjRef actor, std::int32_t alliedType)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_AlliedType, alliedType);
}

void fnv_GetPelvisPosition(ObjRef actor, MATH_Vector* out)
{
    BoneAt(actor, mo_Bone_Pelvis, out);
}

void fnv_GetHeadPosition(ObjRef actor, MATH_Vector* out)
{
    BoneAt(actor, mo_Bone_Head, out);
}

} // namespace scripts::Morvek
