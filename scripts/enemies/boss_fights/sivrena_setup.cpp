/*
 * Prepares the boss for a fight from a word of flags, takes it out of play again, and drops its
 * claim on the slow motion once the claim no longer holds. Each procedure opens a frame on the
 * actor and does nothing without an instance. The flags are stored before the other set-ups run,
 * and the offline path ends by leaving one behaviour on the tracks it handles.
 */
#include "scripts/enemies/boss_fights/sivrena_setup.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "platform/addr32.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"
#include "scripts/enemies/boss_fights/sivrena_held.h"
#include "scripts/enemies/boss_fights/sivrena_hurt.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::Sivrena
{
namespace
{
// These variables are looked up by name as constants; a run such as kSetupAttachment also carries
// its element count, which bounds the loop in fn_Setup_Offline.
constexpr auto kSetupNowMe = VarOf<ObjRef>(kStatedRows, "mo_Now_Me");
constexpr auto kSetupSlowMotionOwner = VarOf<std::int32_t>(kStatedRows, "mi_SlowMotion_Owner");
constexpr auto kSetupState = VarOf<std::int32_t>(kStatedRows, "mi_State");
constexpr auto kSetupDeathTimer = VarOf<float>(kStatedRows, "mf_Death_Timer");
constexpr auto kSetupAttachment = RunOf<ObjRef>(kStatedRows, "mao_Attachment");

constexpr std::int32_t kFlagTarget = 0x1;
constexpr std::int32_t kFlagFight = 0x10;
constexpr std::int32_t kFlagMainActor = 0x80;
constexpr std::int32_t kSetupStateDead = 1200;
constexpr float kDeathTime = 10.6f;
constexpr std::int32_t kFightModifiers = 6;

ObjRef CombatManager()
{
    // The cache is built on the first call and refreshed on each one, so callers should ask again
    // and not keep the reference. Index 0 is its single key.
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    return keys[0];
}
} // namespace

void fn_SlowMotion_Validate(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    // An owner value of 0 means the boss holds no claim, so the combat manager is not asked at
    // all.
    if (!self || Get(self, kSetupSlowMotionOwner) == 0)
    {
        return;
    }
    std::int32_t active = 0;
    ObjRef owner = kNoObject;
    Combat_Manager::fni_SlowMotion_IsActive(CombatManager(), &active);
    Combat_Manager::fno_SlowMotion_GetOwner(CombatManager(), &owner);
    if (active == 0 || owner != Get(self, kSetupNowMe))
    {
        Set(self, kSetupSlowMotionOwner, 0);
    }
}

void fn_Setup_Actor_Flag(ObjRef actor, std::int32_t flags)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Setup_Flags, flags);
    // The target stays empty unless both 0x10 and 0x80 are set. Flags of 0x91 (0x80, 0x10 and 0x1)
    // take object 0 as target and pass it to fn_CryForHelp_AddZone.
    ObjRef target = kNoObject;
    if (flags & kFlagFight)
    {
        if (flags & kFlagMainActor)
        {
            target = RefOf(AI_Glob_GetObject(0));
        }
        else
        {
            Diag_Hook("Setup_Actor_Flag: Fight Mode: Attack Selection: unknown");
        }
    }
    if (flags & kFlagTarget)
    {
        // Without a target the procedure ends here: the flags are already stored, but mi_Fight and
        // the four set-ups below are left untouched.
        if (!ObjectOf(target))
        {
            Diag_Hook("Setup_Actor_Flag: NO Target specified to attack");
            return;
        }
        if (flags & kFlagFight)
        {
            fn_CryForHelp_AddZone(actor, target);
        }
    }
    // Either of these bits wins over 0x20000 when both are given; with none of the three, mi_Fight
    // keeps its earlier value.
    if (flags & (0x8000 | 0x10000))
    {
        Set(self, mi_Fight, 1);
    }
    else if (flags & 0x20000)
    {
        Set(self, mi_Fight, 2);
    }
    fn_Setup_HP(actor);
    fn_Attack_Setup(actor);
    fn_Relay_Setup(actor);
    fn_Music_Setup(actor);
}

void fn_Setup_Offline(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* object = frame.object();
    fn_CombatManager_Toggle(actor, 0);
    fn_Spawner_Leave(actor);
    fn_Hurt_Clear(actor);
    fn_SetTarget(actor, kNoObject);
    fn_Grid_ReleaseCell(actor);
    fn_Weapon_Drop(actor);
    // Empty places are skipped, and the release is asked by index, not by the attached object.
    for (std::uint32_t i = 0; i < kSetupAttachment.count; ++i)
    {
        if (GetAt(self, kSetupAttachment, i) != kNoObject)
        {
            fn_Attachment_Release(actor, static_cast<std::int32_t>(i), 0);
        }
    }
    fn_Fight_AttackDone(actor, 1);
    fn_Gravity_Disable(actor);
    AI_Col_ChangeZoneMaskA(object, 0, -1);
    AI_Col_ChangeGeometryFlags(object, 0, -1);
    AI_Dyn_SetFlags(object, 0x20000000, 0);
    AI_Mdf_SetDisabled(object, kFightModifiers, -1, 1);
    if (const ObjRef spawned = Get(self, mo_Spawned); spawned != kNoObject)
    {
        Enemies_FXCarrier::fn_Detach(spawned);
    }
    AI_Col_SetZoneCenter(object, 0, {0.0f, 0.0f, 0.5f});
    // The timer is set only on entering the dead state, so going offline a second time does not
    // restart a death countdown from 10.6.
    if (Get(self, kSetupState) != kSetupStateDead)
    {
        Diag_Hook("Sivrena:: Setup Offline: State Set");
        Set(self, kSetupState, kSetupStateDead);
        Set(self, kSetupDeathTimer, kDeathTime);
    }
    AI_Flow_StopTrack(0);
    AI_Flow_StopTrack(1);
    // The behaviour is stored as a 32-bit address and must be turned back into a pointer before
    // the track can run it.
    AI_Flow_SwitchTrack(2, ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Bhv_Special)));
    AI_Flow_StopTrack(3);
    AI_Flow_StopTrack(4);
}

} // namespace scripts::Sivrena
