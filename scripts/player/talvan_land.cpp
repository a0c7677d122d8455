// The end of a fall: the impact's effects and the free zone that warns the enemies, then the deadly fall,
// the hard landing or the landing by strength; and the landings that end an air attack in the fight.
#include "scripts/player/talvan_land.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Resolves the moment the player touches the ground, from the strength of the impact and the
// action playing at that moment. fn_Land applies the effects common to all impacts and hands over
// to DeadlyFall, HardLanding or NormalLanding; HardLanding can still end in DeadlyFall when no
// life is left. NormalLanding, when no jump led to it, offers the landing to fn_LandFromAttack
// before treating it as one on foot. Landings on foot meet in CommonEnd, which relies on the value
// the callers left in mi_Movement, while landings from a jump go on in the steps of the landing
// behaviour.
inline constexpr auto kLandDeathAction1 = VarOf<std::int32_t>(kVars, "mi_DeathAction1");
inline constexpr auto kLandDeathAction2 = VarOf<std::int32_t>(kVars, "mi_DeathAction2");
inline constexpr auto mv_LandingSight = VarOf<MATH_Vector>(kVars, "mv_LandingSight");

constexpr std::uint32_t kLandFreeZoneManagerKey = 0x3207CC76;
constexpr std::int32_t kLandingZone = 101;
constexpr float kWideZoneStrength = 3.0f;
// Both limits are inclusive: 6.25 is already a hard landing and 8.75 already a deadly one.
constexpr float kHardStrength = 6.25f;
constexpr float kDeadlyStrength = 8.75f;
constexpr std::int32_t kLandGroundReport = 64;
constexpr std::int32_t kDeathCauseFall = 1;
constexpr std::int32_t kRoll = 45;
constexpr std::int32_t kHardOnFoot = 46;
constexpr std::int32_t kCrouch = 434;
constexpr std::int32_t kLandFallAction = 433;
constexpr std::int32_t kImpactStep = 1803;
constexpr std::int32_t kPlungeAttack = 600;
constexpr std::uint32_t kPlungeBlow = 0x100039;
constexpr std::int32_t kPlungeKind = 62;
constexpr std::int32_t kFollowUpInteraction = 53;
constexpr float kTurnToMovement0 = 2.181662f;

// The order must match the list that builds the cache in LandKeys, since these values index it; a
// new key goes in both places, before kLandKeyCount.
enum LandKey
{
    kLandFeedback,
    kLandFreeZones,
    kLandLandingBehaviour,
    kLandKeyCount
};

// One cache serves the whole process. It is built on the first call and refreshed on each one, so
// callers ask again instead of keeping a result.
KeyCache<kLandKeyCount>& LandKeys()
{
    static KeyCache<kLandKeyCount> cache({{type::Object, FX_Manager::kObjectKey},
                                          {type::Object, kLandFreeZoneManagerKey},
                                          {type::Function, kLandingKey}});
    cache.Refresh();
    return cache;
}

void Feedback(float seconds, std::int32_t strength)
{
    FX_Manager::fn_Rumble_Add(LandKeys()[kLandFeedback], 1, seconds, strength, strength);
}

bool LandPressed(ObjRef actor, const AI_Instance* instance, std::int32_t button, float window)
{
    std::int32_t pressed = 0;
    fn_WasButtonPressedWithin(actor, &pressed, Get(instance, mi_PadIndex), button, window);
    return pressed != 0;
}

// The landing action of a jump's entry action; -2 for an entry that is no jump of the table. The two
// pushed-back landings face the sight the jump kept.
std::int32_t JumpLandingOf(std::int32_t entry, bool* keepsSight)
{
    *keepsSight = false;
    switch (entry)
    {
    case 484:
    case 485:
        *keepsSight = true;
        return 486;
    case 487:
    case 488:
        *keepsSight = true;
        return 489;
    case 492:
        return 494;
    case 493:
        return 495;
    default:
        return kNoAction;
    }
}

void PlayJumpLanding(ObjRef actor, OBJ_GameObject* player, const AI_Instance* instance, std::int32_t action,
                     bool keepsSight)
{
    // mv_LandingSight is only read here, so it must already hold the jump's sight when one of the
    // pushed-back landings plays.
    if (keepsSight)
    {
        AI_Obj_SetSightAndUp(player, Get(instance, mv_LandingSight), MATH_ZAxis);
    }
    fn_SetAction(actor, action);
}

// The cause and the two later death actions are stored before fn_StartDeath, which receives the
// first action itself. A fall on foot uses 47, then 49 and 50; one from a jump uses 48, then 477
// and 478.
void DeadlyFall(ObjRef actor, AI_Instance* instance, std::int32_t fromJump)
{
    Set(instance, mi_DeathCause, kDeathCauseFall);
    Set(instance, kLandDeathAction1, fromJump ? 477 : 49);
    Set(instance, kLandDeathAction2, fromJump ? 478 : 50);
    fn_StartDeath(actor, fromJump ? 48 : 47, kNoAction, 0, 0, 3.0f, 0);
    Feedback(0.2f, 180);
}

bool StickForward(const AI_Instance* instance)
{
    // The stick must be pushed past a quarter of its range and point within 60 degrees to either
    // side.
    return Get(instance, mf_StickStrength) > 0.25f && std::fabs(Get(instance, mf_StickAngle)) <= 1.0471976f;
}

// What every landing on foot ends with: the fight when the weapon is drawn (not after a roll or a hard
// landing), else movement along the sight, movement 0 when the stick asks for a turn wider than 125 degrees.
void CommonEnd(ObjRef actor, AI_Instance* instance, bool rolledOrHard)
{
    Feedback(0.1f, 140);
    std::int32_t drawn = 0;
    fn_IsMainWeaponDrawnIdle(actor, &drawn);
    if (drawn && !rolledOrHard)
    {
        fn_EnterFightByAction(actor, 522);
        return;
    }
    const float turn = Get(instance, mf_StickAngleAlt);
    // Sine and cosine wrap the angle into the range from minus pi to pi before its size is
    // compared. A turn of 3.5 becomes -2.78, so 2.78, which is above 2.18 and selects movement 0.
    const float wide = std::fabs(std::atan2(std::sin(turn), std::cos(turn)));
    // This copy keeps the value the caller left: -2 from fn_Land for a roll or a hard landing, 0
    // or -1 from NormalLanding. The last call reads the variable again because the wide turn may
    // just have changed it to 0.
    const std::int32_t movement = Get(instance, mi_Movement);
    if (movement == -1 && wide > kTurnToMovement0)
    {
        Set(instance, mi_Movement, 0);
    }
    if (movement == kNoAction)
    {
        // The roll and the hard landing keep their action: the movement table has no row for -2.
        MATH_Vector sight{};
        AI_Obj_GetSight(ObjectOf(actor), &sight);
        Set(instance, mv_TurnStart, sight);
        fn_EnterMovement(actor, kNoAction);
        return;
    }
    fn_TransitionToMovementOnSight(actor, Get(instance, mi_Movement), kNoAction, 0, 0);
}

void HardLanding(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player, std::int32_t fromJump, std::int32_t entry)
{
    // The roll returns before fn_ChangeLife and the life check, so it can't turn into a deadly
    // fall. A landing from a jump doesn't roll, whatever the stick does.
    if (!fromJump && StickForward(instance))
    {
        fn_SetAction(actor, kRoll);
        CommonEnd(actor, instance, true);
        return;
    }
    fn_ChangeLife(actor, 0);
    std::int32_t life = 0;
    fni_GetLife(actor, &life);
    // Life is read back after the change: a player with none left dies here although the strength
    // stayed under 8.75.
    if (life < 1)
    {
        DeadlyFall(actor, instance, fromJump);
        return;
    }
    if (!fromJump)
    {
        fn_SetAction(actor, kHardOnFoot);
        Feedback(0.2f, 140);
        CommonEnd(actor, instance, true);
        return;
    }
    fn_PlayFigureAction(actor, 3, 1.5f);
    Feedback(0.2f, 140);
    bool keepsSight = false;
    const std::int32_t landing = JumpLandingOf(entry, &keepsSight);
    // Only the pushed-back landings have their own action here. The landings 494 and 495, and
    // entries outside the table, become the crouch 434. In both cases the landing goes on in step
    // 1804, past the impact step.
    if (landing == 486 || landing == 489)
    {
        PlayJumpLanding(actor, player, instance, landing, keepsSight);
    }
    else
    {
        fn_SetAction(actor, kCrouch);
    }
    fn_EnterLandingStep1804(actor);
}

void NormalLanding(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player, std::int32_t fromJump,
                   std::int32_t entry)
{
    bool keepsSight = false;
    const std::int32_t landing = JumpLandingOf(entry, &keepsSight);
    std::int32_t dead = 0;
    // Runs before any landing action is set, so a dead player gets nothing further from this
    // method. The jump's landing action serves as both death arguments when there is one, else 48
    // and 473.
    fn_Hurt_CheckDeath(actor, &dead, landing != kNoAction ? landing : 48, landing != kNoAction ? landing : 473);
    if (dead)
    {
        return;
    }
    if (!fromJump)
    {
        // Action 433 is the fall that the landing behaviour starts when its ground is gone, so the
        // player comes back to the crouch and not to movement.
        if (entry == kLandFallAction)
        {
            fn_SetAction(actor, kCrouch);
            fn_EnterLandingStep1804(actor);
            return;
        }
        std::int32_t handled = 0;
        fn_LandFromAttack(actor, &handled);
        if (handled)
        {
            return;
        }
        // Replaces the -2 that fn_Land left in mi_Movement; with it still there CommonEnd would
        // take its branch for rolls and hard landings, and no transition would play.
        Set(instance, mi_Movement, entry == 71 ? 0 : -1);
        CommonEnd(actor, instance, false);
        return;
    }
    Feedback(0.2f, 140);
    if (landing == kNoAction)
    {
        fn_SetAction(actor, kCrouch);
        fn_EnterLandingStep1804(actor);
        return;
    }
    PlayJumpLanding(actor, player, instance, landing, keepsSight);
    // State and step are set before the switch, so the landing behaviour finds step 1803 on its
    // first run and waits there for the feet to come down.
    fn_SetState(actor, state::Landing);
    fn_SetPlayerState(actor, kImpactStep);
    fn_PlayFigureAction(actor, 3, 1.5f);
    SetupZde(actor, 5);
    fn_SwitchBehaviour(actor, LandKeys().Function(kLandLandingBehaviour));
}

void LandWeaponsOff(ObjRef actor)
{
    fn_ClearWeaponHitList(actor);
    fn_SetObjectTrailActivation(actor, -1, 0);
    fn_SetWeaponActivation(actor, -1, 0, 1);
}

// The plunge attack's blow on a target just below: its answer chooses the fight action.
bool PlungeBlow(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    const ObjRef target = Get(instance, mo_Target);
    OBJ_GameObject* object = ObjectOf(target);
    if (!object)
    {
        return false;
    }
    MATH_Vector at{};
    MATH_Vector position{};
    AI_Obj_GetPosition(object, &at);
    AI_Obj_GetPosition(player, &position);
    // A press within the window and a buffered 1 count alike. The buffer is cleared only once the
    // blow goes ahead, so a refusal here leaves it to the caller.
    const bool asked = LandPressed(actor, instance, 1, 0.5f) || GetAt(instance, mai_FollowUpInput, 1) == 1;
    if (std::fabs(at.z - position.z) > 0.5f || !asked)
    {
        return false;
    }
    fn_ClearFollowUpInput(actor);
    AI_Message blow{};
    blow.sender = RefOf(player);
    // The direction in the message runs from the target to the player, not the other way.
    MATH_Vector away = COL_Sub(position, at);
    AI_Vec_Normalize(&away, &blow.vec1);
    blow.vec2 = position;
    float base = 0.0f;
    fn_GetDamageValue(actor, &base, kPlungeKind);
    fn_GetAttackDamage(actor, &blow.f1, 0, kPlungeKind, base);
    blow.id = static_cast<std::int32_t>(kPlungeBlow);
    AI_Message reply{};
    Combat_Manager::fnm_ActorComm(&reply, target, &blow);
    Feedback(0.1f, 140);
    constexpr std::int32_t kActions[] = {602, 604, 601, 603};
    // The answer indexes the table, so its range is checked first: i1 of 2 gives action 601. A
    // refused or unknown answer returns false, and the caller then plays 594 although the blow has
    // been sent.
    if (reply.id != 1 || reply.i1 < 0 || reply.i1 > 3)
    {
        return false;
    }
    fn_EnterFightWithAction(actor, kActions[reply.i1], 1, kPlungeKind);
    return true;
}

bool EndAirAttack(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    const std::int32_t action = Get(instance, mi_CurrentAction);
    std::int32_t drawn = 0;
    fn_IsMainWeaponDrawnIdle(actor, &drawn);
    // Accepts the fall action 44 with the weapon drawn, or an action item with flag 8. For others
    // it returns before touching the buffer or the fight.
    if (!((action == 44 && drawn) || AI_Act_TestItemFlags(player, 8)))
    {
        return false;
    }
    // Read before the buffer is cleared at the end. Button 2 is tested first, so a press of 2
    // beats a buffered 3, and a buffered 2 beats a press of 3.
    const std::int32_t buffered = GetAt(instance, mai_FollowUpInput, 1);
    if (LandPressed(actor, instance, 2, 0.5f) || buffered == 2)
    {
        // The interaction goes out once for a hit: the flag is cleared right after, so the next
        // landing doesn't send it again.
        if (Get(instance, mb_Action590Hit))
        {
            std::int32_t reply = 0;
            Combat_Manager::fni_ActorCommInteract(&reply, RefOf(player), Get(instance, mo_Target),
                                                  kFollowUpInteraction);
            Set(instance, mb_Action590Hit, 0);
        }
        fn_EnterFightWithAction(actor, 586, 1, 59);
    }
    else if (LandPressed(actor, instance, 3, 0.5f) || buffered == 3)
    {
        fn_EnterFightWithAction(actor, 587, 1, 86);
    }
    else
    {
        fn_EnterFightByAction(actor, 594);
    }
    Feedback(0.1f, 140);
    fn_ClearFollowUpInput(actor);
    return true;
}

bool EndFlaggedAttack(ObjRef actor, AI_Instance* instance)
{
    // The buffer is emptied first, so action 76 below answers only to a real press of button 2,
    // not to a buffered one.
    fn_ClearFollowUpInput(actor);
    switch (Get(instance, mi_CurrentAction))
    {
    case 814:
        fn_EnterFightByAction(actor, 815);
        break;
    case 631:
        fn_EnterFightByAction(actor, 522);
        break;
    case 628:
        // Enters the fight with the same action again and returns at once, without the rumble the
        // other cases share.
        fn_EnterFightByAction(actor, 628);
        return true;
    case 76:
        if (LandPressed(actor, instance, 2, 0.3f))
        {
            fn_EnterFightWithAction(actor, 78, 1, 71);
        }
        else
        {
            fn_EnterFightByAction(actor, 77);
        }
        break;
    default:
        return false;
    }
    Feedback(0.1f, 140);
    return true;
}
} // namespace

void fn_Land(ObjRef actor, std::int32_t fromJump, float strength)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return;
    }
    if (!fromJump)
    {
        fn_SetFootPlacementMode(actor, 1, -1.0f, 0.0f);
    }
    // Taken before anything else runs, because the later choices depend on the action that was
    // playing at touch-down. fn_LandFromAttack reads the variable anew, so the path to it must not
    // start another action first.
    const std::int32_t entry = Get(instance, mi_CurrentAction);
    // Marks that no movement has been chosen yet. CommonEnd tells a roll or a hard landing by it.
    Set(instance, mi_Movement, -2);
    AI_Col_ChangeZoneMaskB(player, 0, 512);
    fn_GroundImpactEffects(actor, strength);
    fn_ResetUpperLayerAction(actor);
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    // Inserted for every strength, even a deadly one, since the strength is only sorted
    // afterwards. From 3.0 up the zone gets 5.0 in place of 3.0.
    Enemies_FightManager::fn_FreeZone_Insert(LandKeys()[kLandFreeZones], RefOf(player), kNoObject, 1, kLandingZone,
                                             position, strength >= kWideZoneStrength ? 5.0f : 3.0f, {}, 0, 0.6f, 0.5f);
    // The limits are tested from the top down: 7.0 fails this one and passes the next, so it is a
    // hard landing.
    if (strength >= kDeadlyStrength)
    {
        DeadlyFall(actor, instance, fromJump);
        // The body is aligned with the ground only when there is a ground report to take the
        // normal from; the speed is cleared either way.
        if (AI_Col_HasReport(player, kLandGroundReport))
        {
            MATH_Vector normal{};
            AI_Col_GetReportNormal(player, kLandGroundReport, &normal);
            AI_Obj_SetUp(player, normal);
        }
        fn_SetSpeed(actor, {});
        return;
    }
    if (strength >= kHardStrength)
    {
        HardLanding(actor, instance, player, fromJump, entry);
        return;
    }
    NormalLanding(actor, instance, player, fromJump, entry);
}

void fn_LandFromAttack(ObjRef actor, std::int32_t* handled)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *handled = 0;
    if (!instance)
    {
        return;
    }
    // Must come before the general test, because EndAirAttack accepts item flag 8 too and would
    // play its own follow-up instead of the blow.
    if (Get(instance, mi_CurrentAction) == kPlungeAttack && AI_Act_TestItemFlags(player, 8))
    {
        LandWeaponsOff(actor);
        if (!PlungeBlow(actor, instance, player))
        {
            fn_ClearFollowUpInput(actor);
            fn_EnterFightByAction(actor, 594);
            Feedback(0.1f, 140);
        }
        *handled = 1;
        return;
    }
    // Flag 16 decides alone: a flagged action that EndFlaggedAttack doesn't know is reported as
    // not handled and isn't offered to EndAirAttack.
    const bool flagged = AI_Act_TestItemFlags(player, 16) != 0;
    *handled = (flagged ? EndFlaggedAttack(actor, instance) : EndAirAttack(actor, instance, player)) ? 1 : 0;
}

} // namespace scripts::Talvan
