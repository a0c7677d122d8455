/*
 * Carries out the one-off steps of the Horde boss: waking, walking to a post, changing phase,
 * dropping an object and dying. Messages enter through fn_Msg_Loop, and fn_Msg_Handle sorts them
 * by id and sub-code. The activation, the walk to a post, the phase change and the death do their
 * immediate work and then leave the lasting behaviour to a function put on track 2. Global slot 1
 * and the manager memberships form one shared state: the activation takes both and LeaveOnce gives
 * up both. Objects, sounds and functions are looked up through one key table.
 */
#include "scripts/enemies/horde/horde_boss.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/horde/horde_boss_shared.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_targettests.h"

#include <algorithm>
#include <cmath>

namespace scripts::Horde_Boss
{
namespace
{
constexpr std::uint32_t kFeedbackKey = 0x320031FA;
constexpr std::int32_t kBossStepsActorType = 1;
constexpr int kBodySlot = 1;
constexpr std::int32_t kCharges = 6;
constexpr std::int32_t kAllZoneBits = -1;
constexpr std::int32_t kDropEntry = 0;
constexpr std::int32_t kDropEffect = 1004;
constexpr std::int32_t kSweepModifier = 4;
constexpr std::int32_t kDropModifier = 10;

constexpr auto kUseActorManager = VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent");
constexpr auto kUseCombatManager = VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent");
constexpr auto kUseFightManager = VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady");

// Reads the switch anew at each call, so a change of the game state counts from the next join or
// leave on.
bool Uses(Var<std::int32_t> flag)
{
    return Get(GameStateOf(Keys()[kGameState]), flag) != 0;
}

AI_Function* FunctionOf(BossKey function)
{
    return Keys().Function(function);
}

void MusicRow(OBJ_GameObject* boss, std::int32_t row, BossKey sound)
{
    AI_Snd_MusicRequest(boss, row, Keys()[sound]);
}

// The activation of message 7 with 3.
void Activate(ObjRef boss)
{
    // Takes the instance as given, since the caller, fn_Msg_Handle, has already returned for a
    // boss without one.
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    // The dormant wait hid the boss; our data has no dormant function to bring it back, so the wake-up does.
    AI_Obj_SetDeactivated(object, 0);
    AI_Obj_SetUpdateDisabled(object, 0);
    MusicRow(object, 5, kActivationSound);
    // Stored ahead of the four delays, so a read of mf_Now during them finds the time of this
    // wake-up and not an older one.
    Set(self, mf_Now, AI_Time_GetCurrent());
    float at = 0.0f;
    fnf_Delay(boss, &at, Tuning(self, kRowDelay14));
    Set(self, mf_NextAction14, at);
    fnf_Delay(boss, &at, Tuning(self, kRowDelay11));
    Set(self, mf_NextAttack11, at);
    fnf_Delay(boss, &at, Tuning(self, kRowDelay12));
    Set(self, mf_NextAttack12, at);
    fnf_Delay(boss, &at, Tuning(self, kRowEngage));
    Set(self, mf_EngageTime, at);
    AI_Dyn_SetFlags(object, 4, 0);
    const MATH_Vector gravity{0.0f, 0.0f, -10.0f};
    AI_Dyn_SetGravity(object, &gravity);
    AI_Dyn_SetFrictionFactor(object, 2.0f);
    fn_Camera_Event(boss, kCameraActivation);
    Talvan::fn_SetSavedWord(Get(self, mo_Target), 1);
    // The join and slot 1 belong together: LeaveOnce takes the body in slot 1 as the sign that it
    // has joined, so without the next line it would never undo this join.
    Managers_Join(self);
    fn_Body_SetGlobal(Get(self, mo_Body), 1);
    fn_GoToPost(boss);
}

// The boss stands still and walks on under the behaviour.
void WalkOn(OBJ_GameObject* boss, BossKey behaviour)
{
    // The speed is cleared before the switch, so the new behaviour does not begin with the motion
    // of the one it replaces. fn_PhaseChange and fn_GoToPost both end here.
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(boss, &still);
    AI_Act_SetAction(boss, kActionWalk);
    SwitchTrack2(behaviour);
}

// Only the copy depends on mo_DropTemplate; the particle entry, the effect and the modifier come
// without a template too. The copy is placed where the boss is at this moment.
void Drop(ObjRef boss)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    ActivateEntry(self, kDropEntry);
    fn_Effect(boss, kDropEffect);
    if (OBJ_GameObject* pattern = ObjectOf(Get(self, mo_DropTemplate)))
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(frame.object(), &at);
        AI_Obj_Duplicate(pattern, at, frame.object());
    }
    SetModifierValue(frame.object(), kDropModifier);
}
} // namespace

// The specs are matched to BossKey by position alone, so a new key must go into the enum and into
// this list at the same place. A slip would hand out a wrong object, sound or function without any
// error here.
KeyCache<kBossKeys>& Keys()
{
    static KeyCache<kBossKeys> keys({
        KeySpec{type::Object, kArenaKey},
        KeySpec{type::Object, kPostAKey},
        KeySpec{type::Object, kPostBKey},
        KeySpec{type::Object, Global::kObjectKey},
        KeySpec{type::Object, Combat_Manager::kObjectKey},
        KeySpec{type::Object, Enemies_FightManager::kObjectKey},
        KeySpec{type::Object, Actor_Manager::kObjectKey},
        KeySpec{type::Object, kGameStateKey},
        KeySpec{type::Object, Camera::kObjectKey},
        KeySpec{type::Object, kFeedbackKey},
        KeySpec{type::SoundEvent, kActivationSoundKey},
        KeySpec{type::SoundEvent, kPhase1SoundKey},
        KeySpec{type::SoundEvent, kPhase2SoundKey},
        KeySpec{type::SoundEvent, kDeathSoundKey},
        KeySpec{type::Function, kKnockBackKey},
        KeySpec{type::Function, kSinkKey},
        KeySpec{type::Function, kChargesKey},
        KeySpec{type::Function, kGoToPostKey},
        KeySpec{type::Function, kFightKey},
        KeySpec{type::Function, kDormantWaitKey},
        KeySpec{type::Function, kDormantKey},
    });
    // The table is built once but refreshed at every call, which is why code that needs several
    // keys keeps the reference, as Managers_Join does.
    keys.Refresh();
    return keys;
}

// The table holds one block of kTuningRows values per phase, so row 4 in phase 1 is entry
// kTuningRows + 4. The clamp keeps the index inside the table: a negative phase reads the block of
// phase 0, one past the end reads the last block. The row itself is not checked.
float Tuning(const AI_Instance* self, int row)
{
    const std::int32_t phase = std::clamp(Get(self, mi_Phase), 0, static_cast<std::int32_t>(kPhases) - 1);
    return GetAt(self, maf_Tuning, static_cast<std::uint32_t>(row) + kTuningRows * static_cast<std::uint32_t>(phase));
}

bool ItemFlag(const AI_Instance* self, std::int32_t flag)
{
    return (Get(self, mi_ItemFlags) & flag) != 0;
}

bool Track2Runs(const AI_Instance* self, BossKey function)
{
    const AI_Function* running = self->tracks[2].function;
    // The test for null matters: a function key that resolves to nothing would otherwise equal an
    // idle track and count as running.
    return running && running == FunctionOf(function);
}

void SwitchTrack2(BossKey function)
{
    AI_Flow_SwitchTrack(2, FunctionOf(function));
}

void SetModifierValue(OBJ_GameObject* boss, std::int32_t value)
{
    AI_Mdf_SetType24Value(boss, value);
}

void ActivateEntry(const AI_Instance* self, std::int32_t entry)
{
    if (OBJ_GameObject* bone = ObjectOf(Get(self, mo_EffectBone)))
    {
        AI_Mdf_TriggerType47Entry(bone, entry);
    }
}

// Each manager is joined only under its own switch. The fight manager must know the body before it
// is given a target, hence the register call first.
void Managers_Join(const AI_Instance* self)
{
    KeyCache<kBossKeys>& keys = Keys();
    const ObjRef body = Get(self, mo_Body);
    if (Uses(kUseActorManager))
    {
        Actor_Manager::fn_AddActor(keys[kActorManager], kBossStepsActorType, body);
    }
    if (Uses(kUseFightManager))
    {
        Enemies_FightManager::fn_RegisterActor(keys[kFightManager], body);
        Enemies_FightManager::fn_Actor_SetTarget(keys[kFightManager], Get(self, mo_Target), body);
    }
    if (Uses(kUseCombatManager))
    {
        std::int32_t joined = 0;
        Combat_Manager::fn_Join(keys[kCombatManager], &joined, kBossStepsActorType, body);
    }
}

// Undoes Managers_Join in reverse order, with the target released before the body is unregistered.
// The switches are read again here, so they must stand as they did at the join for each membership
// to be given up.
void Managers_Leave(const AI_Instance* self)
{
    KeyCache<kBossKeys>& keys = Keys();
    const ObjRef body = Get(self, mo_Body);
    if (Uses(kUseCombatManager))
    {
        Combat_Manager::fn_Release(keys[kCombatManager], kBossStepsActorType, body);
    }
    if (Uses(kUseFightManager))
    {
        Enemies_FightManager::fn_Actor_ReleaseTarget(keys[kFightManager], Get(self, mo_Target), body);
        Enemies_FightManager::fn_UnregisterActor(keys[kFightManager], body);
    }
    if (Uses(kUseActorManager))
    {
        Actor_Manager::fn_RemoveActor(keys[kActorManager], kBossStepsActorType, body);
    }
}

void LeaveOnce(const AI_Instance* self)
{
    // Slot 1 doubles as the once-only mark: the first call clears it, so a second finds another
    // content and does nothing. The test of the body itself keeps a missing body from matching an
    // empty slot.
    if (ObjectOf(Get(self, mo_Body)) && AI_Glob_GetObject(kBodySlot) == ObjectOf(Get(self, mo_Body)))
    {
        Managers_Leave(self);
        AI_Glob_ClearObject(kBodySlot);
    }
}

// Goes from the body to the boss that owns it through the body's own variables; a body without an
// instance gives kNoObject.
ObjRef BossOfBody(ObjRef body)
{
    const AI_Instance* owner = InstanceOf(body);
    return owner ? Get(owner, HordeOwner::mo_Boss) : kNoObject;
}

// Clearing does not look at whose body the slot holds, so pass 0 only for the body that was put
// there. LeaveOnce makes that comparison before it clears.
void fn_Body_SetGlobal(ObjRef body, std::int32_t on)
{
    Procedure frame(body);
    if (on != 0)
    {
        AI_Glob_SetObject(frame.object(), kBodySlot);
    }
    else
    {
        AI_Glob_ClearObject(kBodySlot);
    }
}

// The phase moves on only when the charges are used up, but the arena, camera, modifier and walk
// steps run at every call. A call with charges left therefore just starts the charges behaviour
// again.
void fn_PhaseChange(ObjRef boss)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    fn_Trail_StopAll(boss);
    const std::int32_t phase = Get(self, mi_Phase);
    // In phase 0 with no charges left, the phase 1 sound plays and the boss enters phase 1 with 6
    // charges. In phase 2 nothing is refilled, as there is no later phase.
    if (Get(self, mi_ChargesLeft) <= 0 && phase < 2)
    {
        MusicRow(object, 7, phase == 0 ? kPhase1Sound : kPhase2Sound);
        Set(self, mf_ChargeSpeed, 1.0f);
        Set(self, mi_ChargesLeft, kCharges);
        Set(self, mi_Phase, phase + 1);
    }
    OBJ_GameObject* arena = Keys().Object(kArena);
    MATH_Vector arenaX{};
    AI_Obj_GetWorldAxisX(arena, &arenaX);
    // Turns the arena when the target lies on the positive X side of the boss. With the target at
    // x 10, the boss at 4 and the axis (1, 0, 0), the product is 6, so the arena turns; its axis
    // then points the other way and the same test gives -6.
    if (arena && COL_Dot(COL_Sub(Get(self, mv_TargetPos), Get(self, mv_Position)), arenaX) > 0.0f)
    {
        AI_Obj_RotateGlobalZ(arena, kPi);
    }
    fn_Camera_Event(boss, kCameraPhase);
    SetModifierValue(object, kSweepModifier);
    WalkOn(object, kChargesFunction);
}

void fn_GoToPost(ObjRef boss)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // Must be read before WalkOn, which replaces the function on track 2; afterwards the answer
    // would always be 0.
    Set(self, mi_PostFlags, Track2Runs(self, kFightFunction) ? 1 : 0);
    Set(self, mf_CloseTime, 0.0f);
    KeyCache<kBossKeys>& keys = Keys();
    OBJ_GameObject* first = keys.Object(kPostA);
    // Post A is the first choice, but a target standing inside its volume sends the boss to post
    // B.
    OBJ_GameObject* post =
        first && AI_Col_IsPointInBV(first, Get(self, mv_TargetPos)) != 0 ? keys.Object(kPostB) : first;
    MATH_Vector destination = Get(self, mv_Destination);
    if (post)
    {
        AI_Obj_GetPosition(post, &destination);
    }
    // The goal lies two units above the post's own position: a post at z 5 gives 7.
    destination.z += 2.0f;
    Set(self, mv_Destination, destination);
    WalkOn(object, kGoToPostFunction);
}

// Sets the hit points to 0 itself, so the caller need not have done so. The managers and slot 1
// are not touched here; that is left to LeaveOnce.
void fn_Die(ObjRef boss)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    MusicRow(object, 9, kDeathSound);
    Set(self, mf_HitPoints, 0.0f);
    AI_Dyn_ClearHighFlag(object);
    fn_Camera_Event(boss, kCameraDeath);
    AI_Col_ChangeZoneMaskA(object, 0, kAllZoneBits);
    fn_Body_Place(boss);
    fn_HeadModifiers(boss, 0);
    fn_Trail_StopAll(boss);
    // Takes back the 1 that the activation saved on the target.
    Talvan::fn_SetSavedWord(Get(self, mo_Target), 0);
    if (OBJ_GameObject* listener = ObjectOf(Get(self, mo_DeathListener)))
    {
        AI_Message message{};
        message.sender = boss;
        message.id = 110;
        AI_Msg_Send(listener, &message);
    }
    SwitchTrack2(kSinkFunction);
}

// Hands each message to fn_Msg_Handle in turn, so the steps of one message are done before the
// next is looked at.
void fn_Msg_Loop(ObjRef boss)
{
    Procedure frame(boss, kModel);
    ForEachMessage(frame.object(), [&](const AI_Message& message) { fn_Msg_Handle(boss, message); });
}

void fn_Msg_Handle(ObjRef boss, const AI_Message& m)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    switch (m.id)
    {
    case 7:
        if (m.i1 == 3)
        {
            Activate(boss);
        }
        else if (m.i1 == 8)
        {
            // Unlike sub-code 3, this only lets the boss update again with its head modifiers on;
            // the timers, managers and track 2 stay as they are.
            fn_HeadModifiers(boss, 1);
            AI_Obj_SetUpdateDisabled(frame.object(), 0);
        }
        break;
    case 1:
    {
        std::int32_t answer = 0;
        // The answer is required by the call but not used, as nothing is sent back from here.
        fni_Hurt(boss, &answer, m);
        break;
    }
    case 2:
        if (m.i1 == 213)
        {
            // 213 opens a sweep and 214 closes it. The weapon number is kept in between, and only
            // weapons 0 to 2 set the sweep modifier, while the trail is started for whatever
            // number arrives.
            Set(self, mi_SweepWeapon, m.i2);
            fn_Trail_Set(boss, m.i2, 1);
            if (m.i2 >= 0 && m.i2 <= 2)
            {
                SetModifierValue(frame.object(), kSweepModifier);
            }
        }
        else if (m.i1 == 214)
        {
            // Clears the hit mark, the weapon and the start point together, so the next sweep does
            // not inherit a hit or a position from this one. The weapon's idle value is -1 because
            // 0 is a real weapon.
            Set(self, mi_HitLanded, 0);
            Set(self, mi_SweepWeapon, -1);
            Set(self, mv_SweepStart, MATH_Vector{});
            fn_Trail_Set(boss, m.i2, 0);
        }
        else if (m.i1 == 270)
        {
            Drop(boss);
        }
        else if (m.i1 == 753)
        {
            fn_Effect(boss, m.i2);
        }
        break;
    default:
        break;
    }
}

} // namespace scripts::Horde_Boss
