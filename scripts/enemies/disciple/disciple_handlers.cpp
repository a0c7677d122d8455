// The Disciple's action exit and entry handlers: what leaving an action undoes, and the state, the
// behaviour and the set-up that go with entering one; the hand and weapon-slot takes they use.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_standins.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"

#include <cmath>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kAllSlots = -1;
// All bits set: as the clear argument it empties a mask, as the set argument it fills one.
constexpr std::int32_t kAllBits = -1;
constexpr std::uint32_t kDynamicsFlagHeld = 0x40000000;
// The centre given back to zone 1 when a hold or throw ends; the next one is used while actions 72
// and 80 run.
constexpr MATH_Vector kHeldCentre{0.0f, 0.0f, 1.35f};
constexpr MATH_Vector kThrownCentre{0.09f, 0.6f, 1.1f};

// What a handler works on: the actor, its block and object, the noted state and behaviour, and the
// behaviour it chose (none: null).
struct Handler
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    // Noted before the handler body runs and not changed by State(), which writes to the block.
    // End relies on that to put the old state back.
    std::int32_t state;
    AI_Function* behaviour;
    AI_Function* chosen = nullptr;
    void State(std::int32_t s) const { Set(self, mi_State, s); }
    // Only notes the choice. The switch itself happens in End, after the whole set-up has been
    // done.
    void Choose(Var<std::uint32_t> b) { chosen = FunctionIn(self, b); }
    bool Flag(Var<std::int32_t> v) const { return Get(self, v) != 0; }
    float Height() const { return PositionOf(me).z; }
    ObjRef Fight() const { return Keys()[kFightManager]; }
    bool TargetHasAttackers() const
    {
        std::int32_t attackers = 0;
        Enemies_FightManager::fni_Target_HasAttackers(Fight(), &attackers, Get(self, o_Me), Get(self, o_Target), 0);
        return attackers != 0;
    }
    void GravityDown() const { fn_Gravity_Set(me, 1, MATH_Vector{0.0f, 0.0f, -25.0f}); }
    void ZoneA(std::int32_t set, std::int32_t clear) const { fn_ZoneMaskA_Change(me, set, clear); }
    void ZoneB(std::int32_t set, std::int32_t clear) const { AI_Col_ChangeZoneMaskB(object, set, clear); }
    void Geometry(bool on) const { AI_Col_ChangeGeometryFlags(object, on ? kAllBits : 0, on ? 0 : kAllBits); }
    void Flags(std::int32_t set, std::int32_t clear) const
    {
        // Clearing comes before setting, so a bit named in both ends up set. With flags 0x203,
        // Flags(0, 0x201) leaves 0x002.
        Set(self, mi_ActionFlags, (Get(self, mi_ActionFlags) & ~clear) | set);
    }
    // Lifts a timer to its floor and never shortens it: with a floor of 2.5, a timer at 1.0
    // becomes 2.5 and one at 4.0 stays.
    void RaiseTo(Var<float> timer, Var<float> floor) const
    {
        if (Get(self, timer) < Get(self, floor))
        {
            Set(self, timer, Get(self, floor));
        }
    }
    void Variant(std::int32_t last) const { AI_Ani_SetAuxByte(object, AI_Rand_Int(1, last + 1)); }
};

Handler Begin(ObjRef me, const Procedure& frame)
{
    // Reads the state and the running behaviour before anything is changed. The values follow the
    // order of the struct's fields, and chosen keeps its null default.
    return {me, frame.instance(), frame.object(), Get(frame.instance(), mi_State), AI_Flow_GetTrackFunction(2)};
}

// The end of both handlers: the state only with apply-state, the behaviour only with apply-behaviour.
void End(const Handler& h, AI_Function* behaviour, std::int32_t applyState, std::int32_t applyBehaviour)
{
    // The body writes the state without looking at this option, so the noted one is put back here.
    // The body's other effects, such as timers and masks, stay.
    if (applyState == 0)
    {
        h.State(h.state);
    }
    // The running behaviour is asked for again, since a call in the body may have changed it. The
    // one already running is not switched to a second time, and null means that no change was
    // chosen.
    if (applyBehaviour == 1 && behaviour && AI_Flow_GetTrackFunction(2) != behaviour)
    {
        fn_Behavior_Switch(h.me, behaviour);
    }
}

// In a combo the attack is neither released nor given a cooldown, and the weapon slots are not
// refreshed unless the action is 48 or 49.
void ExitAttack(Handler& h, std::int32_t a)
{
    const bool combo = h.Flag(mi_ComboAttack);
    if (!combo)
    {
        fn_Attack_Release(h.me, 0);
        // The cooldown is 1 to 3 while the target has attackers and 0.1 otherwise. The actor
        // information bit makes it four times as long, so 2.0 becomes 8.0 and 0.1 becomes 0.4.
        float cooldown = h.TargetHasAttackers() ? AI_Rand_Float(1.0f, 3.0f) : 0.1f;
        std::int32_t info = 0;
        fni_GetActorInfo(h.me, &info, 0x8000);
        Set(h.self, f_Attack_Cooldown, info != 0 ? cooldown * 4.0f : cooldown);
    }
    // These two end the attack as a whole: both action flags and the last attack are reset, and
    // the return skips the stowing below.
    if (a == 48 || a == 49)
    {
        h.Flags(0, 0x201);
        Set(h.self, mi_LastAttack, -1);
        Set(h.self, mi_Guard_Stance, 26);
        fn_WeaponSlots_Refresh(h.me, kAllSlots, 0);
        return;
    }
    fn_ZDE_History_Clear(h.me);
    fn_WeaponSlots_Stow(h.me, 0);
    if (!combo)
    {
        fn_WeaponSlots_Refresh(h.me, kAllSlots, 0);
    }
}

// Undoes what the matching entry set up. Ranges are tested first, each with its own return, and
// the switch takes the single actions that remain. Changes of state or masks made here must match
// those in the Enter functions.
void ExitAction(Handler& h, std::int32_t a)
{
    if (InRange(a, 14, 25))
    {
        // Takes back the flag that EnterHurt raised for most of these actions; clearing it where
        // it was not raised does no harm.
        h.Flags(0, 0x1);
        Set(h.self, mi_Guard_Stance, 26);
        // Entry cleared the steer flag and reset gravity for these two, so both are brought back
        // here.
        if (a == 21 || a == 22)
        {
            fn_Recover_MarkSteer(h.me);
            h.GravityDown();
        }
        // After a hurt, guard and side step are held off for at least the after-hurt cooldown,
        // each only if the Disciple has that ability. A longer cooldown already running is kept.
        if (InRange(a, 15, 19))
        {
            if (h.Flag(mi_CanGuard))
            {
                h.RaiseTo(f_Guard_Cooldown, f_Cooldown_AfterHurt);
            }
            if (h.Flag(mi_CanSideStep))
            {
                h.RaiseTo(f_SideStep_Cooldown, f_Cooldown_AfterHurt);
            }
        }
        return;
    }
    if (InRange(a, 36, 50))
    {
        ExitAttack(h, a);
        return;
    }
    // The zone mask and the geometry flags are emptied for the whole range on leaving, including
    // the death actions whose entry left geometry on.
    if (InRange(a, 107, 120))
    {
        h.ZoneA(0, kAllBits);
        h.Geometry(false);
        return;
    }
    if (InRange(a, 97, 99))
    {
        // Brings back normal physics after a hold: gravity, geometry, zone masks, zone centre and
        // the dynamics flag that the entry of actions 65 to 67 took away.
        h.GravityDown();
        h.Geometry(true);
        h.ZoneA(1025, 2);
        AI_Col_SetZoneCenter(h.object, 1, kHeldCentre);
        h.ZoneB(0, 32);
        AI_Dyn_SetFlags(h.object, kDynamicsFlagHeld, 0);
        return;
    }
    if (InRange(a, 126, 128))
    {
        // Guarantees an idle time of at least 4: a lower value is drawn anew, a higher one is left
        // running.
        if (Get(h.self, f_IdleTimer) < 4.0f)
        {
            Set(h.self, f_IdleTimer, AI_Rand_Float(4.0f, 7.5f));
        }
        return;
    }
    switch (a)
    {
    case 10:
        Set(h.self, f_IdleTimer, AI_Rand_Float(8.0f, 12.0f));
        break;
    case 59:
    case 60:
        if (AI_Rand_Int(0, 2) == 1)
        {
            Enemies_FightManager::fn_Actor_ClearRequestCount(h.Fight(), Get(h.self, o_Me), 1);
        }
        if (h.Flag(mi_CanSideStep))
        {
            h.RaiseTo(f_SideStep_Cooldown, f_Cooldown_AfterDodge);
        }
        break;
    case 69:
    case 79:
    case 82:
    case 83:
        fn_Land(h.me, 0);
        break;
    case 72:
    {
        // Behind the main actor's back, facing it.
        MATH_Vector sight{};
        // If the main actor has no object, the sight stays zero and the point below is its
        // position itself. With an actor at (5, 5, 0) looking along (0, 1, 0) the point is (5, 4,
        // 0).
        if (OBJ_GameObject* main = ObjectOf(kMainActor))
        {
            AI_Obj_GetSight(main, &sight);
        }
        fn_Place_FromObject(h.me, kMainActor, 0.5f, COL_Sub(PositionOf(kMainActor), sight), 0, 1);
        break;
    }
    case 77:
    case 80:
        Set(h.self, mi_Held, 0);
        break;
    // Besides ending the hold, this action gives back the gravity that its entry reset.
    case 81:
        Set(h.self, mi_Held, 0);
        h.GravityDown();
        break;
    // Reverses the zone changes of a throw: bit 32 of mask B, bit 2 of mask A and the centre of
    // zone 1.
    case 87:
        h.GravityDown();
        h.ZoneB(0, 32);
        h.ZoneA(0, 2);
        AI_Col_SetZoneCenter(h.object, 1, kHeldCentre);
        break;
    case 29:
    case 30:
    case 33:
        // Entering these three actions disabled timer 5; here it starts again at a random value
        // from 10 to 25, so the next such action is not immediate.
        Enemies_FightManager::fn_Timer_SetRandom(h.Fight(), 5, 10.0f, 25.0f);
        break;
    case 140:
        fn_Gravity_Set(h.me, 0, MATH_Vector{0.0f, 0.0f, -25.0f});
        break;
    default:
        break;
    }
}

// Every hurt action goes offline and notes the height at which it began. The branches then set the
// state; action 20 matches none of them and keeps the state it came with.
void EnterHurt(Handler& h, std::int32_t a)
{
    h.Choose(af_Bhv_Offline);
    Set(h.self, f_StateElapsed, 0.0f);
    Set(h.self, f_GroundHeight, h.Height());
    h.ZoneA(1025, 2);
    const ObjRef sender = Get(h.self, o_Hurt_Sender);
    if (a == 14)
    {
        h.State(114);
        fn_Sight_SetToward(h.me, sender, 1.0f, 0);
        Set(h.self, f_GetUp_Wait, Get(h.self, f_GetUp_WaitDefault));
        // fn_Hand_TakeObject releases a weapon already held, so this branch needs no release of
        // its own.
        fn_Hand_TakeObject(h.me, Get(h.self, o_Hurt_Object));
    }
    else if (InRange(a, 15, 19) || a == 25)
    {
        h.State(111);
        // The flag stays up for as long as the action lasts; ExitAction takes it down.
        h.Flags(0x1, 0);
        fn_Weapon_Release(h.me);
        // Action 25 takes its state time from the get-up minimum, and tells the main actor if
        // health is gone. The others set a pause instead: 0.25 for action 15, which also turns
        // toward the sender, and 0.35 for 16 to 19.
        if (a == 25)
        {
            if (Get(h.self, mi_HP) == 0)
            {
                fn_ActorComm_NotifyMain(h.me, 10, 13);
            }
            Set(h.self, f_State_Time, Get(h.self, f_GetUp_MinTime));
        }
        else if (a == 15)
        {
            fn_Sight_SetToward(h.me, sender, 0.5f, 0);
            Set(h.self, f_PauseTimer, 0.25f);
        }
        else
        {
            Set(h.self, f_PauseTimer, 0.35f);
        }
    }
    else if (a == 21 || a == 22)
    {
        // These two involve a partner rather than a sender, so the Disciple turns to the partner,
        // and steering and gravity are given up until ExitAction restores them.
        fn_Sight_SetToward(h.me, Get(h.self, o_InteractPartner), 1.0f, 1);
        fn_SteerFlag_Clear(h.me);
        fn_Gravity_Reset(h.me);
        fn_Dialog_Stop(h.me);
        h.Flags(0x1, 0);
        h.State(112);
    }
    else if (a == 23 || a == 24)
    {
        h.State(115);
    }
}

void EnterGuard(Handler& h, std::int32_t a)
{
    Set(h.self, f_State_Time, 0.0f);
    // Drawn only when the timer has run out, so passing from one guard action to another does not
    // extend the stance.
    if (Get(h.self, f_GuardStance_Timer) == 0.0f)
    {
        Set(h.self, f_GuardStance_Timer, AI_Rand_Float(10.0f, 20.0f));
    }
    if (a == 29 || a == 30)
    {
        fn_Dialog_PlayGuard(h.me);
        // Disabled for the length of the action, so timer 5 cannot run out during it; ExitAction
        // starts it again.
        Enemies_FightManager::fn_Timer_Disable(h.Fight(), 5);
        Set(h.self, f_IdleTimer, AI_Rand_Float(4.0f, 8.0f));
        Set(h.self, mi_Guard_Stance, 26);
        if (a == 29)
        {
            h.Variant(2);
            Enemies_FightManager::fn_Actor_ClearRequestCount(h.Fight(), Get(h.self, o_Me), 1);
        }
        else
        {
            h.Variant(3);
        }
    }
    else
    {
        // Actions 26 to 28 are stances themselves, so the action number is stored as the stance.
        Set(h.self, mi_Guard_Stance, a);
    }
    // A guard that follows an offline phase returns to what the Disciple did before it. Idle gets
    // state 3, while pursuit keeps the current state. Any other previous behaviour falls through
    // to combat below.
    if (h.behaviour && h.behaviour == FunctionIn(h.self, af_Bhv_Offline))
    {
        const std::uint32_t previous = Get(h.self, af_Bhv_Previous);
        // The zero test matters: an unset previous behaviour would otherwise match an idle
        // behaviour that is also unset.
        if (previous != 0 && previous == Get(h.self, af_Bhv_Idle))
        {
            h.State(3);
            h.Choose(af_Bhv_Idle);
            return;
        }
        if (previous != 0 && previous == Get(h.self, af_Bhv_Pursuit))
        {
            h.Choose(af_Bhv_Pursuit);
            return;
        }
    }
    h.State(51);
    h.Choose(af_Bhv_Combat);
}

// Chooses no behaviour, so End leaves the running one in place.
void EnterAttack(Handler& h, std::int32_t a)
{
    Set(h.self, mi_LastAttack, a);
    // Takes down the flag that entering action 48 or 49 put up.
    h.Flags(0, 0x200);
    // Counts down once for each attack outside a combo and stops at zero.
    if (!h.Flag(mi_ComboAttack) && Get(h.self, mi_RandomPick) > 0)
    {
        Set(h.self, mi_RandomPick, Get(h.self, mi_RandomPick) - 1);
    }
    // A Disciple that cannot side step is made to wait at least 2.0; a longer wait stays.
    if (!h.Flag(mi_CanSideStep) && Get(h.self, f_WaitTimer) < 2.0f)
    {
        Set(h.self, f_WaitTimer, 2.0f);
    }
    struct Row
    {
        std::int32_t action;
        std::int32_t state;
        std::int32_t stance;
    };
    constexpr Row kRows[] = {{37, 66, 26}, {38, 70, 27}, {39, 69, 26}, {40, 67, 26}, {41, 68, 26}, {42, 62, 27},
                             {43, 63, 27}, {44, 63, 27}, {45, 64, 26}, {46, 65, 26}, {47, 70, 26}};
    // Looks up state and stance by action: 43 gives state 63 and stance 27. Actions 36 and 50 have
    // no row, so they keep both as they were.
    for (const Row& row : kRows)
    {
        if (row.action == a)
        {
            h.State(row.state);
            Set(h.self, mi_Guard_Stance, row.stance);
        }
    }
}

// All these actions go to combat. Action 53 is tested before the two strafe answers, and an action
// that fits no branch keeps its state.
void EnterMove(Handler& h, std::int32_t a)
{
    h.Choose(af_Bhv_Combat);
    std::int32_t strafeA = 0;
    std::int32_t strafeB = 0;
    fnb_StrafeA_IsRunning(h.me, &strafeA, a);
    fnb_StrafeB_IsRunning(h.me, &strafeB, a);
    if (a == 53)
    {
        h.State(82);
    }
    else if (strafeA != 0)
    {
        h.State(80);
    }
    else if (strafeB != 0)
    {
        h.State(81);
    }
    else if (a == 59 || a == 60)
    {
        h.State(a == 59 ? 85 : 86);
        fn_Attack_Release(h.me, 1);
        // Timer 9 belongs to the fight manager, so it is set for the fight and not just for this
        // Disciple: 20 while the target has attackers, 5 otherwise.
        Enemies_FightManager::fn_Timer_Set(h.Fight(), 9, h.TargetHasAttackers() ? 20.0f : 5.0f);
        Set(h.self, mi_Guard_Stance, 26);
        Set(h.self, f_WaitTimer, 5.0f);
    }
}

void EnterFall(Handler& h, std::int32_t a)
{
    h.Choose(af_Bhv_Offline);
    // State 130 is the general fall state, used when the Disciple comes from outside 130 to 159. A
    // later step of the same fall keeps its state unless a case below names another one.
    if (!InRange(h.state, 130, 159))
    {
        h.State(130);
    }
    const ObjRef partner = Get(h.self, o_InteractPartner);
    const auto atGround = [&] { Set(h.self, f_GroundHeight, h.Height()); };
    // Gravity and steering are let go together wherever something else is to move the body.
    const auto loosen = [&]
    {
        fn_Gravity_Reset(h.me);
        fn_SteerFlag_Clear(h.me);
    };
    if (InRange(a, 65, 67))
    {
        h.State(131);
        // Without a target, combat is written as the previous behaviour, so that what reads it
        // later returns to the fight, and the partner goes along with the cry for help.
        if (Get(h.self, o_Target) == kNoObject && partner != kNoObject)
        {
            Set(h.self, af_Bhv_Previous, Get(h.self, af_Bhv_Combat));
            fn_CryForHelp(h.me, partner);
        }
        atGround();
        Set(h.self, f_Body_HeightRef, h.Height());
        // From here the body is held: no geometry, no 1025 bits in zone mask A and the dynamics
        // flag taken off. Leaving actions 97 to 99 puts all three back.
        h.Geometry(false);
        h.ZoneA(0, 1025);
        AI_Dyn_SetFlags(h.object, 0, kDynamicsFlagHeld);
        fn_Sight_SetToward(h.me, partner, 1.0f, 1);
        fn_WeaponSlots_Stow(h.me, kAllSlots);
        loosen();
        fn_Dialog_Stop(h.me);
        return;
    }
    if (InRange(a, 92, 95))
    {
        h.State(138);
        return;
    }
    switch (a)
    {
    case 68:
    case 70:
        h.State(a == 68 ? 151 : 150);
        fn_Land(h.me, 0);
        break;
    case 69:
    case 82:
    case 83:
    {
        h.State(136);
        Set(h.self, mi_Guard_Stance, 26);
        MATH_Vector hit{};
        // The probe starts one unit above the position, so that ground level with the Disciple or
        // slightly higher is not missed.
        fnv_Ground_Probe(h.me, &hit, COL_Add(PositionOf(h.me), MATH_Vector{0.0f, 0.0f, 1.0f}),
                         MATH_Vector{0.0f, 0.0f, -2.0f});
        // A zero result counts as no hit, and the ground height noted earlier stays in use.
        if (!IsZero(hit))
        {
            Set(h.self, f_GroundHeight, hit.z);
        }
        h.Geometry(true);
        const float height = h.Height();
        const float ground = Get(h.self, f_GroundHeight);
        // More than 0.01 off the ground, the body is floated from its height to the ground with
        // zone bit 2 set; at ground level the 1025 bits return at once. At height 3.2 over ground
        // 3.0 it floats.
        if (std::fabs(height - ground) > 0.01f)
        {
            fn_Player_Float_Set(h.me, 3, 0, height, ground, 0.25f);
            h.ZoneA(2, 0);
        }
        else
        {
            h.ZoneA(1025, 0);
        }
        break;
    }
    case 71:
    case 72:
        h.State(152);
        // The height is noted before action 72 moves the Disciple to the main actor, so it is that
        // of the old place.
        atGround();
        if (a == 72)
        {
            fn_Place_FromObject(h.me, kMainActor, 0.7f, Get(h.self, v_Position), 0, 0);
            // The zone is moved along by hand, so that it matches the new position before the push
            // below.
            AI_Col_SetZoneMatrixPosition(h.object, PositionOf(h.me));
        }
        // The sign gives the direction of the push: action 71 uses 1, action 72 uses -1.
        fn_Push_FromObject(h.me, partner, a == 71 ? 1.0f : -1.0f, 0, MATH_Vector{});
        loosen();
        h.ZoneB(32, 0);
        if (a == 71)
        {
            // 1027 is 1025 together with bit 2, so action 71 turns on all the bits used in this
            // file's falls and action 72 turns them off.
            h.ZoneA(1027, 0);
        }
        else
        {
            AI_Col_SetZoneCenter(h.object, 1, kThrownCentre);
            h.ZoneA(0, 1027);
        }
        break;
    case 76:
        h.State(132);
        break;
    case 78:
        h.State(153);
        // Bit 32, which actions 71, 72, 80 and 81 set, is taken back here, and geometry is turned
        // on again.
        h.ZoneB(0, 32);
        h.Geometry(true);
        break;
    case 79:
        h.State(154);
        break;
    case 80:
    case 81:
        h.State(133);
        atGround();
        loosen();
        // Only action 80 moves the zone centre and trades the 1025 bits for bit 2; action 81 keeps
        // its zone as it is.
        if (a == 80)
        {
            AI_Col_SetZoneCenter(h.object, 1, kThrownCentre);
            h.ZoneA(2, 1025);
        }
        h.ZoneB(32, 0);
        break;
    case 87:
    case 89:
        // The speed is set to zero before turning to face the impact; action 88 takes the same
        // state without either step.
        Talvan::fn_SetSpeed(h.me, MATH_Vector{});
        h.State(137);
        fn_Sight_FaceImpact(h.me, a == 89 ? 1 : 0);
        break;
    case 88:
        h.State(137);
        break;
    case 90:
        h.State(134);
        // This case ends the Disciple's life within the fall: health goes to zero and zones,
        // geometry and bit 32 are all removed.
        fn_HP_Set(h.me, 0);
        fn_Gravity_Reset(h.me);
        h.ZoneA(0, kAllBits);
        h.Geometry(false);
        h.ZoneB(0, 32);
        break;
    default:
        break;
    }
}

void EnterOffline(Handler& h)
{
    h.State(190);
    h.Choose(af_Bhv_Offline);
    fn_ActorComm_NotifyMain(h.me, 11, 0);
    // The cell must be restored before the flag is cleared. Once it is zero, later calls of
    // fn_Grid_MarkCell are told that this Disciple does not mark, so the cell stays open to
    // others.
    if (h.Flag(mi_Grid_Marking))
    {
        fn_Grid_RestoreCell(h.me);
        Set(h.self, mi_Grid_Marking, 0);
    }
    fn_WeaponSlots_Stow(h.me, kAllSlots);
    // Slot 0 is emptied onto the ground only if the air time is zero; otherwise
    // fn_WeaponSlot_DropOnGround leaves it filled.
    fn_WeaponSlot_DropOnGround(h.me, 0);
    fn_HP_Set(h.me, 0);
    const ObjRef seam = Get(h.self, o_SeamChannel);
    if (OBJ_GameObject* seamObject = ObjectOf(seam))
    {
        AI_Mdf_SetDisabled(seamObject, 46, -1, 1);
    }
    fn_BodyPart_EnableModifiers(h.me, seam, 0, 0);
    // The copy of the body has its own seam channel, so it is handled separately, and only if a
    // copy exists.
    if (Get(h.self, o_BodyCopy) != kNoObject)
    {
        fn_BodyPart_EnableModifiers(h.me, Get(h.self, o_BodyCopySeamChannel), 0, 0);
    }
    fn_ActorMode_Set(h.me, kModeOffline);
    Set(h.self, f_OfflineTimer, 10.6f);
}

void EnterDeath(Handler& h, std::int32_t a)
{
    h.Choose(af_Bhv_Offline);
    // Action 117 has state 180 of its own; 107, 114 and 120 keep the state they came with; the
    // rest get 165.
    if (a == 117)
    {
        h.State(180);
    }
    else if (a != 107 && a != 114 && a != 120)
    {
        h.State(165);
    }
    fn_Sight_SetToward(h.me, Get(h.self, o_Hurt_Sender), 1.0f, 1);
    fn_HP_Set(h.me, 0);
    // Action 117 loses geometry but keeps its zones. The others lose their zones, and of these
    // 108, 115, 118 and 119 keep geometry until ExitAction removes it.
    if (a == 117)
    {
        h.Geometry(false);
    }
    else
    {
        h.ZoneA(0, kAllBits);
        if (a != 108 && a != 115 && a != 118 && a != 119)
        {
            h.Geometry(false);
        }
    }
    fn_Gravity_Reset(h.me);
}

void EnterTurn(Handler& h)
{
    h.State(88);
    h.Choose(af_Bhv_Combat);
    std::int32_t side = 0;
    // The wanted direction is sorted against the present sight. Side 2 starts the turn without a
    // pause, sides 3 and 4 after 0.2; for any other result both turn timers keep their values.
    Horde::fni_Direction_Classify(h.me, &side, Get(h.self, v_Sight), Get(h.self, v_Sight_Wanted), 0);
    if (side == 2)
    {
        Set(h.self, f_PauseTimer, 0.0f);
        Set(h.self, f_TurnStep, 0.0f);
    }
    else if (side == 3 || side == 4)
    {
        Set(h.self, f_PauseTimer, 0.2f);
        Set(h.self, f_TurnStep, 0.0f);
    }
    Set(h.self, mi_Guard_Stance, 26);
}

// Sends each action to the set-up of its group. The order of the tests matters little, as the
// ranges do not overlap, but the gaps do: 48, 49, 100 and 101 lie outside them and reach the
// switch at the end. An action named nowhere changes nothing.
void EnterAction(Handler& h, std::int32_t a)
{
    if (InRange(a, 14, 25))
    {
        EnterHurt(h, a);
    }
    else if (InRange(a, 26, 30))
    {
        EnterGuard(h, a);
    }
    else if (InRange(a, 36, 47) || a == 50)
    {
        EnterAttack(h, a);
    }
    else if (InRange(a, 52, 61))
    {
        EnterMove(h, a);
    }
    else if (InRange(a, 63, 96))
    {
        EnterFall(h, a);
    }
    else if (InRange(a, 107, 120))
    {
        EnterDeath(h, a);
    }
    else if (InRange(a, 126, 128))
    {
        h.State(91);
        h.Choose(af_Bhv_Combat);
        const float counter = Get(h.self, f_GuardCounter);
        // A counter at zero starts from its start value; one already running is only lifted to the
        // minimum, so repeated guards do not reset it.
        Set(h.self, f_GuardCounter,
            counter == 0.0f ? Get(h.self, f_GuardCounter_Start) : std::fmax(counter, Get(h.self, f_GuardCounter_Min)));
        fn_SlowMotion_Guard(h.me, 1.0f);
    }
    else if (InRange(a, 130, 135))
    {
        EnterTurn(h);
    }
    else if (InRange(a, 137, 144))
    {
        h.State(20);
        h.Choose(af_Bhv_Pursuit);
        if (a == 140)
        {
            fn_Gravity_Reset(h.me);
        }
    }
    else if (InRange(a, 97, 99) || InRange(a, 102, 105) || InRange(a, 122, 124))
    {
        // The nested choice works by upper ends: 97 to 99 give 105, 102 to 105 give 108 and 122 to
        // 124 give 109. State 105 is the offline state in which fn_Path_Refresh still runs.
        h.State(a <= 99 ? 105 : a <= 105 ? 108 : 109);
        h.Choose(af_Bhv_Offline);
        if (a == 123 || a == 124)
        {
            fn_Land(h.me, 0);
        }
    }
    else
    {
        switch (a)
        {
        case 2:
        case 3:
        case 11:
        case 4:
        case 9:
        case 7:
            // Actions 3 and 11 fall to the last value, 5.
            h.State(a == 2 ? 2 : a == 7 ? 7 : a == 4 || a == 9 ? 6 : 5);
            h.Choose(af_Bhv_Idle);
            break;
        case 5:
        case 12:
            h.State(h.Flag(mi_Airborne) ? 20 : 16);
            h.Choose(af_Bhv_Pursuit);
            break;
        // Neither this action nor action 10 chooses a behaviour, so the one running goes on.
        case 8:
            h.State(4);
            h.Variant(2);
            Set(h.self, f_ActionTimer, AI_Rand_Float(20.0f, 40.0f));
            break;
        case 10:
            h.Variant(3);
            break;
        case 48:
        case 49:
            // This flag stays up until ExitAction leaves the action or EnterAttack begins a new
            // attack.
            h.Flags(0x200, 0);
            Set(h.self, mi_Guard_Stance, 26);
            fn_Attack_Release(h.me, 0);
            break;
        case 100:
            EnterOffline(h);
            break;
        case 101:
            h.State(106);
            h.Choose(af_Bhv_Offline);
            fn_Impact_Reset(h.me);
            // The frame time is written only over a zero, so a state time that is already running
            // is not restarted.
            if (Get(h.self, f_State_Time) == 0.0f)
            {
                Set(h.self, f_State_Time, AI_Time_GetFrameTime());
            }
            fn_Land(h.me, 0);
            break;
        case 32:
            h.State(55);
            h.Choose(af_Bhv_Combat);
            // Drops the current path, so the Disciple does not go on walking it during this
            // action.
            Set(h.self, mi_Path_Index, -1);
            Set(h.self, f_PauseTimer, 0.25f);
            break;
        case 33:
            h.State(57);
            Set(h.self, f_IdleTimer, AI_Rand_Float(4.0f, 8.0f));
            Enemies_FightManager::fn_Timer_Disable(h.Fight(), 5);
            break;
        default:
            break;
        }
    }
}

void RunHandler(ObjRef me, std::int32_t action, std::int32_t applyState, std::int32_t applyBehaviour,
                void (*body)(Handler&, std::int32_t), bool keepBehaviour)
{
    Procedure frame(me, kModel);
    // This test must come before Begin, which reads the state from the block.
    if (!frame.instance())
    {
        return;
    }
    Handler h = Begin(me, frame);
    body(h, action);
    // On exit the behaviour passed is the one noted at the start, so End switches only if a call
    // in the body changed it. On entry it is the chosen one, and null leaves the behaviour alone.
    End(h, keepBehaviour ? h.behaviour : h.chosen, applyState, applyBehaviour);
}
} // namespace

void fn_Action_OnExit(ObjRef me, std::int32_t action, std::int32_t applyState, std::int32_t applyBehaviour)
{
    // Leaving an action never changes the behaviour: the one noted at the start is kept.
    RunHandler(me, action, applyState, applyBehaviour, ExitAction, true);
}

void fn_Action_OnEnter(ObjRef me, std::int32_t action, std::int32_t applyState, std::int32_t applyBehaviour)
{
    // The final false hands End the behaviour that the entry chose rather than the one noted at
    // the start.
    RunHandler(me, action, applyState, applyBehaviour, EnterAction, false);
}

void fn_Hand_TakeObject(ObjRef me, ObjRef object)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The old weapon goes first, even when nothing new is given, so passing no object simply
    // empties the hand.
    if (Get(self, o_Weapon) != kNoObject)
    {
        fn_Weapon_Release(me);
    }
    if (object == kNoObject)
    {
        return;
    }
    if (OBJ_GameObject* body = ObjectOf(Get(self, o_BodyChannel)))
    {
        AI_Mdf_TriggerType47Entry(body, 1);
    }
    // Recorded before the objects are looked up: if the hand or the item has no object, the
    // reference still stands but the item is neither placed nor given its main hold.
    Set(self, o_Weapon, object);
    OBJ_GameObject* hand = ObjectOf(Get(self, o_Channel2));
    OBJ_GameObject* item = ObjectOf(object);
    if (!hand || !item)
    {
        return;
    }
    PlaceInHand(item, hand, MATH_Vector{0.0f, 0.2f, -0.4f});
    AI_Mdf_SetDisabled(item, 9, 0, 1);
    Weapon::fn_MainHold_Set(object, Get(self, o_Me));
}

// Empties a slot and hands its item to the caller, who is then the one to place or drop it. An
// empty slot gives no object and changes nothing.
void fno_WeaponSlot_Take(ObjRef me, ObjRef* out, std::int32_t slot)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    const ObjRef item = GetAt(self, o_WeaponSlot, slot);
    if (item == kNoObject)
    {
        return;
    }
    // The request is cleared while the slot still names the item; the slot fields are reset
    // further down.
    fn_WeaponSlot_ClearRequest(me, item, 0);
    OBJ_GameObject* object = ObjectOf(item);
    if (object)
    {
        AI_Obj_DetachFromFather(object);
    }
    // The slot is cleared even if the item has no object any more, so no stale reference is left
    // in it.
    SetAt(self, o_WeaponSlot, slot, kNoObject);
    SetAt(self, mi_WeaponSlot_State, slot, 0);
    SetAt(self, mi_WeaponSlot_Visual, slot, 2);
    if (object)
    {
        AI_Mdf_SetDisabled(object, 9, 0, 1);
    }
    *out = item;
}

void fn_WeaponSlot_DropOnGround(ObjRef me, std::int32_t slot)
{
    Procedure frame(me, kModel);
    // A slot of -1 means none, and a Disciple in the air keeps its item.
    if (!frame.instance() || slot == -1 || Get(frame.instance(), f_AirTime) != 0.0f)
    {
        return;
    }
    ObjRef item = kNoObject;
    fno_WeaponSlot_Take(me, &item, slot);
    if (item != kNoObject)
    {
        Weapon::fn_Action_DropOnGround(item);
    }
}

void fn_Impact_Reset(ObjRef me)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), mi_Impact_Handled, 0);
}

void fn_Dialog_PlayGuard(ObjRef me)
{
    Procedure frame(me, kModel);
    fn_Dialog_Play(me, Get(frame.instance(), f_HP_Ratio) < 0.2f ? 4 : 0);
}

} // namespace scripts::Disciple
