// The boss model's action hooks: each action maps to a behaviour state and a track-2 behaviour, with its
// side effects (the idle's zone masks, the attack bookkeeping, the duels, the tornado arena, the hurt
// reactions and the death); and the list of its live tornadoes.
#include "scripts/enemies/boss_fights/sivrena_hooks.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_held.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_movement.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_slowmotion.h"
#include "scripts/enemies/boss_fights/sivrena_small.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/boss_fights/sivrena_update.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cmath>

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kFightTimer = 5;
constexpr std::int32_t kMusicRow = 1;
// Shared by both ways of dying, the deadly duel and action 114, so they wait equally long.
constexpr float kDeathDelay = 10.6f;
// The vertical gravity the boss returns to after floating; the hurt and arena hooks blend towards
// it.
constexpr float kGravityDown = -25.0f;

// Both ends are included.
bool HooksBetween(std::int32_t action, std::int32_t first, std::int32_t last)
{
    return action >= first && action <= last;
}

// What one hook call passes to its helpers. The behaviour starts as the one running on track 2, so
// an action that chooses none causes no switch.
struct Hook
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    AI_Function* behaviour; // the behaviour the hook chose
};

void PelvisEntry(AI_Instance* self, std::int32_t entry)
{
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
    {
        AI_Mdf_TriggerType47Entry(pelvis, entry);
    }
}

void RewindHold(float seconds)
{
    VCR_Manager::fn_RaiseRewindHold(ResolveChecked({type::Object, VCR_Manager::kObjectKey}), seconds);
}

void IdleZone(OBJ_GameObject* object)
{
    AI_Col_SetZoneCenter(object, 2, {0.0f, 0.0f, 0.5f});
    AI_Col_SetZoneSize(object, 2, {1.0f, 1.0f, 1.0f});
}

// The first threshold of the run that is in use and not yet passed gets its flag.
void MarkFirstThreshold(AI_Instance* self, Run<float> thresholds, Run<std::int32_t> done)
{
    // Marks one threshold per call without looking at the health. With all thresholds in use and
    // flags 1, 0, 0 the second is set, and the due test then moves on to the third.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kThresholds); ++i)
    {
        if (GetAt(self, thresholds, i) != 0.0f && GetAt(self, done, i) == 0)
        {
            SetAt(self, done, i, 1);
            return;
        }
    }
}

float GravityHeight(OBJ_GameObject* object)
{
    MATH_Vector gravity{};
    AI_Dyn_GetGravity(object, &gravity);
    return gravity.z;
}

void SlowMotionForArena(const Hook& h)
{
    // Reacts only when the player holds the slow motion and the boss has no claim of its own.
    if (PlayerOwnsSlowMotion() && Get(h.self, mi_SlowMotion_Owner) == 0)
    {
        fn_SlowMotion_HitReaction(h.me, 0.25f);
    }
}

// The flag of the deadly duel by boss and fight, and the flag the deadly duel sets; -1 when none is deadly.
struct Deadly
{
    std::int32_t due;
    std::int32_t sets;
};
// Sivrena in fight 0 gives {1, 2}: once flag 1 is set the next duel is the deadly one, and
// starting it sets flag 2. The pair of -1 must be tested before it is used as an index, as
// DeadlyDuelDue does.
Deadly DeadlyFlags(const AI_Instance* self)
{
    const std::int32_t fight = Get(self, mi_Fight);
    if (IsSivrena(self))
    {
        return fight == 0 ? Deadly{1, 2} : fight == 1 ? Deadly{2, 3} : Deadly{-1, -1};
    }
    if (IsTorveli(self))
    {
        return fight == 0 ? Deadly{1, 2} : fight == 1 ? Deadly{0, 1} : Deadly{-1, -1};
    }
    return {-1, -1};
}

// Runs one of two separate starts. The deadly duel ends the fight at once, with no health, the
// dead state and offline mode; the ordinary one restores health and prepares the struggle.
void DuelStart(const Hook& h)
{
    AI_Instance* self = h.self;
    if (DeadlyDuelDue(self))
    {
        // DuelEnd reads this flag later to tell that Sivrena's deadly duel took place.
        SetAt(self, mai_Duel_Done, DeadlyFlags(self).sets, 1);
        Set(self, mi_State, 1200);
        Camera::fn_EnterInsertMode(ResolveChecked({type::Object, Camera::kObjectKey}));
        RewindHold(4.0f);
        AI_Col_SetZoneCenter(h.object, 0, {0.0f, 0.0f, 0.5f});
        Set(self, mf_Death_Timer, kDeathDelay);
        fn_HP_Set(h.me, 0);
        std::int32_t music = 0;
        // Asked after the health has been set to 0, so the music test sees the boss as already
        // beaten.
        fnb_Music_IsDue(h.me, &music);
        if (music != 0)
        {
            fn_Music_Execute(h.me);
        }
        fn_Mode_Set(h.me, kModeOffline);
        return;
    }
    Set(self, mf_Duel_Timer, 0.5f);
    // Takes back the health lost since mi_HP_Previous was stored.
    fn_HP_Set(h.me, Get(self, mi_HP_Previous));
    if (IsTorveli(self))
    {
        Set(self, mi_Torveli_Rand, AI_Rand_Int(2, 5));
    }
    fn_SetSight(h.me, Get(self, mo_Target), 1.0f, 1);
    if (IsSivrena(self))
    {
        fn_Hurt_MarkHits(h.me);
        // In any fight but 1, Sivrena's duel is not announced to the camera until her first duel
        // flag is set. The other bosses announce each ordinary duel.
        if (Get(self, mi_Fight) == 1 || GetAt(self, mai_Duel_Done, 0) != 0)
        {
            fn_ActorComm_NotifyCamera(h.me, 61, 0);
        }
    }
    else
    {
        fn_ActorComm_NotifyCamera(h.me, 61, 0);
    }
}

// Action 92 is the end reached at a struggle of -1 and 93 the one at 1; only 92 pushes the target.
void DuelEnd(const Hook& h, std::int32_t action)
{
    AI_Instance* self = h.self;
    if (action == 92)
    {
        fn_Target_Push(h.me);
    }
    // The pairs match what DeadlyFlags sets for Sivrena: flag 2 in fight 0, which goes with action
    // 92, and flag 3 in fight 1, which goes with 93. The zone mask therefore changes only after
    // her deadly duel, and only on the matching end.
    const std::int32_t fight = action == 92 ? 0 : 1;
    const std::int32_t flag = action == 92 ? 2 : 3;
    if (IsSivrena(self) && Get(self, mi_Fight) == fight && GetAt(self, mai_Duel_Done, flag) != 0)
    {
        AI_Col_ChangeZoneMaskA(h.object, 0, 4);
    }
    fn_ActorComm_NotifyCamera(h.me, 62, 0);
}

void ArenaRises(const Hook& h)
{
    AI_Instance* self = h.self;
    const std::int32_t fight = Get(self, mi_Fight);
    // Lies in the range 350 to 375, which makes the communication code report the boss as neither
    // strikable nor available.
    Set(self, mi_State, 351);
    fn_Dialog_Play(h.me, 2);
    if (IsTorveli(self) && fight == 1)
    {
        fn_ActorComm_NotifyCamera(h.me, 64, 0);
    }
    SlowMotionForArena(h);
    if (OBJ_GameObject* arena = ObjectOf(Get(self, mo_Arena)))
    {
        // The arena is moved under the boss before it is activated, so it does not show up at its
        // old place first.
        AI_Obj_SetPosition(arena, Get(self, mv_Nav_Position));
        AI_Obj_ActivateInWorld(arena);
        AI_Obj_SetUpdateDisabled(arena, 0);
        AI_Msg_SendId(arena, 110, 0);
    }
    PelvisEntry(self, 10);
    RewindHold(2.0f);
    Set(self, mi_Arena_Up, 1);
    // Fight 1 gets three waves and fight 0 one; any other fight keeps the count it had.
    if (fight == 1)
    {
        Set(self, mi_Arena_Waves, 3);
    }
    else if (fight == 0)
    {
        Set(self, mi_Arena_Waves, 1);
    }
    // Prepares the boss to float. ArenaFalls passes the same flag and mask values in swapped
    // positions to undo these two calls, so change them together. Gravity comes back only when
    // action 121 is left.
    AI_Dyn_SetFlags(h.object, 0x40000000, 0);
    AI_Col_ChangeZoneMaskA(h.object, 4, 0);
    fn_Gravity_Disable(h.me);
    fn_Navigation_ResetPath(h.me);
}

// Clears the arena's variables and reverses the flags and zone mask. The arena object is only told
// to fall here; its updates stop later, when action 121 is left, so it can still play its descent.
void ArenaFalls(const Hook& h)
{
    AI_Instance* self = h.self;
    Set(self, mi_State, 351);
    Set(self, mi_Arena_Up, 0);
    Set(self, mi_Arena_Waves, 0);
    if (OBJ_GameObject* arena = ObjectOf(Get(self, mo_Arena)))
    {
        AI_Msg_SendId(arena, 111, 0);
    }
    AI_Dyn_SetFlags(h.object, 0, 0x40000000);
    AI_Col_ChangeZoneMaskA(h.object, 0, 4);
    if (IsTorveli(self) && Get(self, mi_Fight) == 1)
    {
        fn_ActorComm_NotifyCamera(h.me, 65, 0);
    }
}

// A wave of the arena: the scripted object of the first fight is triggered and told.
void ArenaWave(const Hook& h)
{
    AI_Instance* self = h.self;
    Set(self, mi_Arena_Up, 1);
    // Uses up one wave, for example 3 to 2; the wrapping subtraction keeps an extreme value from
    // overflowing.
    Set(self, mi_Arena_Waves, WrappingDifference(Get(self, mi_Arena_Waves), 1));
    SlowMotionForArena(h);
    PelvisEntry(self, 30);
    const ObjRef interactive = Get(self, mo_Interactive);
    // The scripted object is used only in fight 0, when its key is not -1 and it still resolves.
    if (Get(self, mi_Fight) == 0 && Get(self, mk_Fight1_Interactive) != -1 && ObjectOf(interactive))
    {
        Enemies::fn_Flag_Set(interactive, 1);
        AI_Msg_SendId(ObjectOf(interactive), 110, 0);
    }
}

void CopyRemains(AI_Instance* self)
{
    OBJ_GameObject* remains = ObjectOf(Get(self, mo_Remains));
    OBJ_GameObject* now = ObjectOf(Get(self, mo_Now_Me));
    if (remains && now)
    {
        // The copy appears where the boss stands now, so Wave has to call this before it moves the
        // boss.
        if (OBJ_GameObject* copy = AI_Obj_Duplicate(remains, PositionOf(Get(self, mo_Now_Me)), now))
        {
            AI_Obj_SetWorldToMain(copy);
        }
    }
}

// One wave of Torveli's wave attack: it leaves its remains, lands beside the target and takes its orbit again.
void Wave(const Hook& h)
{
    AI_Instance* self = h.self;
    // One wave is used up on entry, counted down from the number that action 58 set.
    Set(self, mi_Tornado_Waves, WrappingDifference(Get(self, mi_Tornado_Waves), 1));
    CopyRemains(self);
    PelvisEntry(self, 60);
    AI_Snd_MusicRequest(h.object, kMusicRow, Keys()[kOfflineMusic]);
    fn_Orbit_Retarget(h.me, 1);
    fn_FX_Fade(h.me, -1);
    fn_LayoutSlot_Find(h.me, 8192);
    MATH_Vector landing = Get(self, mv_LayoutSlotCentre);
    // A zero centre is taken as no slot found, and the boss's own position serves instead.
    if (landing.x == 0.0f && landing.y == 0.0f && landing.z == 0.0f)
    {
        landing = PositionOf(h.me);
    }
    MATH_Vector cell{};
    AI_Grid_QueryFromPoint(1.1f, kCellHeld, &landing, &cell);
    // A zero cell likewise means the grid gave nothing, and the landing found so far is kept.
    if (cell.x != 0.0f || cell.y != 0.0f || cell.z != 0.0f)
    {
        landing = cell;
    }
    MATH_Vector placed{};
    // The landing only gives the side: the boss ends 1.26 units from the target in that direction,
    // facing it. The orbit is retargeted with 1 before the move and with 0 after it, and the
    // pelvis entries 60 and 61 frame the jump in the same way.
    fn_Place_NearTarget(h.me, &placed, Get(self, mo_Target), 1.26f, landing, 0, 0);
    fn_Orbit_Retarget(h.me, 0);
    PelvisEntry(self, 61);
}

// The charge: close, in front and level with the target it lunges, then asks what the target does.
void Charge(const Hook& h)
{
    AI_Instance* self = h.self;
    const ObjRef target = Get(self, mo_Target);
    MATH_Vector offset = COL_Sub(Get(self, mv_Target_Position), Get(self, mv_Nav_Position));
    // The height is saved before it is cleared, because the distance test below is horizontal and
    // the level test needs it separately.
    const float height = offset.z;
    offset.z = 0.0f;
    std::int32_t sector = 0;
    Horde::fni_Direction_Classify(h.me, &sector, Get(self, mv_Nav_Sight), Get(self, mv_Target_Dir), 0);
    // The limit of 4 is squared, so the target must be nearer than 2 units. An offset of (1, 1.5)
    // gives 3.25 and passes; (2, 0) gives exactly 4 and fails.
    if (COL_LengthSq(offset) < 4.0f && sector == 1 && std::fabs(height) < 1.0f)
    {
        std::int32_t moved = 0;
        fn_Move_TowardsTarget(h.me, &moved, 1.25f, -1.0f, 1, 0);
        const struct
        {
            std::int32_t category;
            std::int32_t question;
        } kQuestions[] = {{0x20000000, 10}, {0x20000000, 7}, {0x100000, 280}};
        // Stops at the first yes, so a later question goes out only after the earlier ones were
        // answered with no.
        for (const auto& q : kQuestions)
        {
            std::int32_t yes = 0;
            fnb_ActorComm_Ask(h.me, &yes, target, q.category, q.question, 0);
            if (yes != 0)
            {
                break;
            }
        }
    }
    // Set whether or not the lunge took place, so a charge from too far away still has its hold
    // time.
    Set(self, mf_Hold_Timer, AI_Rand_Float(3.0f, 5.0f));
}

void AttackEnter(const Hook& h, std::int32_t action)
{
    AI_Instance* self = h.self;
    // Both numbers lie in the busy range 200 to 300 that the accept table in the hit code uses.
    Set(self, mi_State, action == 50 || action == 51 ? 203 : 202);
    fn_Attack_MarkUsed(h.me, action);
    fn_Dialog_Play(h.me, 2);
    switch (action)
    {
    case 38:
        fn_SlowMotion_AttackStart(h.me);
        break;
    case 44:
    case 46:
        // Actions 44 and 46 give back the health lost since mi_HP_Previous was stored, as an
        // ordinary duel does, and turn the boss to its target.
        fn_HP_Set(h.me, Get(self, mi_HP_Previous));
        fn_SetSight(h.me, Get(self, mo_Target), 1.0f, 0);
        break;
    case 45:
    case 47:
    {
        const std::int32_t previous = Get(self, mi_Counter_Hits);
        std::int32_t hits = AI_Rand_Int(1, 4);
        // A repeated count is rolled once more, so the same number twice in a row is less likely
        // but still possible.
        if (hits == previous)
        {
            hits = AI_Rand_Int(1, 4);
        }
        Set(self, mi_Counter_Hits, hits);
        fn_Countdown636_Start(h.me);
        break;
    }
    case 50:
        Charge(h);
        break;
    case 51:
    {
        std::int32_t moved = 0;
        fn_Move_TowardsTarget(h.me, &moved, 1.25f, -1.0f, 1, 0);
        // A second try with the fifth argument at 0, made only when the first reported no
        // movement.
        if (moved == 0)
        {
            fn_Move_TowardsTarget(h.me, &moved, 1.25f, -1.0f, 0, 0);
        }
        break;
    }
    case 57:
        fn_Dialog_Play(h.me, 4);
        fn_Attack_AddRest(h.me, 57);
        break;
    case 58:
    {
        const std::int32_t fight = Get(self, mi_Fight);
        // Fights 1 and 2 get three waves. Otherwise the health decides: a ratio of 0.6 gives one
        // wave, while exactly 0.5 already gives two.
        Set(self, mi_Tornado_Waves, fight == 1 || fight == 2 ? 3 : Get(self, mf_HP_Ratio) > 0.5f ? 1 : 2);
        break;
    }
    case 59:
        Wave(h);
        break;
    case 65:
        Set(self, mf_Hold_Timer, AI_Rand_Float(3.0f, 5.0f));
        break;
    default:
        break;
    }
}

// Stores the height at the moment of the hurt and drops the weapon, then splits three ways: action
// 69, actions 75 to 78, and the rest. The first two return early, so the gravity and guard steps
// at the end apply only to the rest.
void HurtEnter(const Hook& h, std::int32_t action, const MATH_Vector& gravity)
{
    AI_Instance* self = h.self;
    Set(self, mf_Attack_Elapsed, 0.0f);
    Set(self, mf_HurtHeight, Get(self, mv_Nav_Position).z);
    // Must come before action 69 attaches the hurt object; dropping afterwards would let go of the
    // new one.
    fn_Weapon_Drop(h.me);
    if (action == 69)
    {
        Set(self, mi_State, 503);
        Set(self, mf_Turn_Hold, 0.25f);
        Set(self, mf_Timer176, Get(self, mf_HurtTimer176_Value));
        fn_Weapon_AttachToHand(h.me, Get(self, mo_HurtObject));
        return;
    }
    if (HooksBetween(action, 75, 78))
    {
        // Actions 75 and 76 get state 502 and a dialog, 77 and 78 get 501 without one.
        Set(self, mi_State, action <= 76 ? 502 : 501);
        if (action <= 76)
        {
            fn_Dialog_Play(h.me, 3);
        }
        fn_SetSight(h.me, Get(self, mo_SightObject), 1.0f, 1);
        Set(self, mf_Timer24, Get(self, mf_HurtTimer24_Value));
        return;
    }
    Set(self, mi_State, 501);
    Set(self, mf_Turn_Hold, 0.25f);
    // A hurt can catch the boss floating. Unless gravity is already straight down at -25, it is
    // blended back from the present vertical value over a quarter of a second.
    if (gravity.x != 0.0f || gravity.y != 0.0f || gravity.z != kGravityDown)
    {
        fn_Player_Float_Set(h.me, 4, 0, gravity.z, kGravityDown, 0.25f);
    }
    const std::int32_t guard = Get(self, mi_Guard_Flags);
    // Any one of the three bits is enough. The flag makes CommAvailable answer No, and leaving an
    // attack clears it.
    for (const std::int32_t bits : {0x800000, 0x200000, 0x100000})
    {
        if ((guard & bits) == bits)
        {
            Set(self, mi_Hurt_Flag, 1);
            break;
        }
    }
    if (action == 71)
    {
        fn_Attack_AddRest(h.me, 57);
    }
}

void Death(const Hook& h)
{
    // Ends like the deadly duel, with the dead state, no health, the same delay and offline mode,
    // but without the camera insert, the rewind hold or the music.
    Set(h.self, mi_State, 1200);
    fn_FX_Fade(h.me, -1);
    fn_HP_Set(h.me, 0);
    AI_Col_SetZoneCenter(h.object, 0, {0.0f, 0.0f, 0.5f});
    Set(h.self, mf_Death_Timer, kDeathDelay);
    fn_Mode_Set(h.me, kModeOffline);
}

// Last step of both hooks. With keepState 0 the earlier state number is put back while all other
// effects of the hook remain. The behaviour switches only on request and only if it differs from
// the running one, so the same behaviour is not restarted.
void Finish(const Hook& h, std::int32_t stateBefore, std::int32_t keepState, std::int32_t switchBehaviour)
{
    if (keepState == 0)
    {
        Set(h.self, mi_State, stateBefore);
    }
    if (switchBehaviour == 1 && h.behaviour && h.behaviour != AI_Flow_GetTrackFunction(2))
    {
        fn_Behaviour_Switch(h.me, h.behaviour);
    }
}
} // namespace

// Torveli in fight 1, for example, is due for the deadly duel once duel flag 0 is set.
bool DeadlyDuelDue(const AI_Instance* self)
{
    const Deadly deadly = DeadlyFlags(self);
    return deadly.due >= 0 && GetAt(self, mai_Duel_Done, deadly.due) != 0;
}

void fn_Action_OnLeave(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Must be read before the branches, since Finish needs the state and behaviour from before the
    // hook.
    Hook h{actor, self, frame.object(), AI_Flow_GetTrackFunction(2)};
    const std::int32_t stateBefore = Get(self, mi_State);
    const ObjRef fight = Keys()[kFightManager];
    if (action == 1)
    {
        h.behaviour = FunctionIn(self, mfn_Bhv_Idle);
        Set(self, mi_State, 0);
        Set(self, mf_IdleTimer, AI_Rand_Float(0.1f, 2.0f));
        // Passes the mask in the opposite position to the entry of action 1, and with the extra
        // bit 4: 0x405 against 0x401.
        AI_Col_ChangeZoneMaskA(h.object, 0x405, 0);
        IdleZone(h.object);
    }
    else if (HooksBetween(action, 7, 16))
    {
        // Arms again the fight manager's timer that entering these actions disabled.
        Enemies_FightManager::fn_Timer_SetRandom(fight, kFightTimer, 10.0f, 25.0f);
    }
    else if (action == 35)
    {
        Set(self, mf_MoveDelay, 1.5f);
        Enemies_FightManager::fn_Timer_SetRandom(fight, kFightTimer, 10.0f, 25.0f);
    }
    else if (HooksBetween(action, 37, 66))
    {
        fn_Fight_AttackDone(actor, 0);
        Set(self, mf_StepDelay, 0.1f);
        if (action == 45 || action == 47)
        {
            // The countdown starts again here, so it runs from the end of the counter action and
            // not from its start.
            fn_Countdown636_Start(actor);
        }
        Set(self, mi_Hurt_Flag, 0);
    }
    else if (action == 91)
    {
        // The duel counts as passed only now, which moves the due test on to the next threshold.
        MarkFirstThreshold(self, maf_Duel_HP, mai_Duel_Done);
        Diag_Hook("Torveli:: Duel {Normal}");
    }
    else if (action == 92 || action == 93)
    {
        fn_Countdown768_Start(actor);
        if (action == 93)
        {
            Set(self, mi_Counter_Hits, 4);
        }
        fn_ActorComm_NotifyCamera(actor, 63, 0);
    }
    else if (action == 120)
    {
        MarkFirstThreshold(self, maf_Tornado_HP, mai_Tornado_Done);
        Diag_Hook("Torveli:: Tornado {Rise}");
    }
    else if (action == 121)
    {
        // Blends gravity from its present value back to -25 after the float that began as the
        // arena rose.
        fn_Player_Float_Set(actor, 4, 0, GravityHeight(h.object), kGravityDown, 0.25f);
        PelvisEntry(self, 11);
        RewindHold(2.0f);
        if (OBJ_GameObject* arena = ObjectOf(Get(self, mo_Arena)))
        {
            AI_Obj_SetUpdateDisabled(arena, 1);
        }
    }
    else if (HooksBetween(action, 126, 129))
    {
        // Undoes the geometry and zone changes made on entry; the values must match in both
        // places.
        AI_Col_ChangeGeometryFlags(h.object, 255, 0);
        AI_Col_ChangeZoneMaskB(h.object, 0, 32);
    }
    Finish(h, stateBefore, keepState, switchBehaviour);
}

// Maps the new action to a state number and a track-2 behaviour and runs its side effects. An
// action outside the listed ranges changes nothing but still passes through Finish.
void fn_Action_OnEnter(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    MATH_Vector gravity{};
    // Read before any branch acts, so HurtEnter gets the gravity the boss had when the hurt came.
    AI_Dyn_GetGravity(frame.object(), &gravity);
    const std::int32_t stateBefore = Get(self, mi_State);
    Hook h{actor, self, frame.object(), AI_Flow_GetTrackFunction(2)};
    AI_Function* idle = FunctionIn(self, mfn_Bhv_Idle);
    AI_Function* fight = FunctionIn(self, mfn_Bhv_Fight);
    AI_Function* special = FunctionIn(self, mfn_Bhv_Special);
    const bool targeted = Get(self, mo_Target) != kNoObject;
    if (action == 1)
    {
        h.behaviour = idle;
        Set(self, mi_State, 0);
        Set(self, mf_IdleTimer, AI_Rand_Float(0.1f, 2.0f));
        AI_Col_ChangeZoneMaskA(h.object, 0, 0x401);
        IdleZone(h.object);
    }
    else if (action == 4 || action == 5 || action == 17)
    {
        h.behaviour = targeted ? fight : idle;
        // Actions 4, 5 and 17 suit both situations: 53 in the fight behaviour with a target, 51 in
        // idle without one.
        Set(self, mi_State, targeted ? 53 : 51);
    }
    else if (action == 6)
    {
        h.behaviour = idle;
        Set(self, mi_State, 62);
    }
    else if (HooksBetween(action, 7, 16))
    {
        h.behaviour = idle;
        Set(self, mi_State, 61);
        fn_Dialog_Play(actor, 0);
        Enemies_FightManager::fn_Timer_Disable(Keys()[kFightManager], kFightTimer);
        Set(self, mf_Timer412, AI_Rand_Float(10.0f, 20.0f));
    }
    else if (HooksBetween(action, 19, 36))
    {
        h.behaviour = fight;
        std::int32_t turning = 0;
        fnb_Action_IsTurning(actor, &turning, AI_Act_GetAction(frame.object()));
        // A turning action takes precedence with 151; otherwise action 35 gives 152 and the others
        // 160.
        Set(self, mi_State, turning != 0 ? 151 : action == 35 ? 152 : 160);
        fn_Dialog_Play(actor, 2);
    }
    else if (HooksBetween(action, 126, 129))
    {
        h.behaviour = fight;
        Set(self, mi_State, 162);
        AI_Col_ChangeGeometryFlags(h.object, 0, 255);
        AI_Col_ChangeZoneMaskB(h.object, 32, 0);
        fn_FX_Fade(actor, -1);
        Set(self, mf_Turn_Hold, 0.0f);
        fn_SetSight(actor, Get(self, mo_Target), 1.0f, 0);
        fn_Dialog_Play(actor, 2);
    }
    else if (HooksBetween(action, 37, 66))
    {
        h.behaviour = fight;
        AttackEnter(h, action);
    }
    else if (HooksBetween(action, 89, 94))
    {
        h.behaviour = special;
        // Set before DuelStart, which overwrites it with 1200 when the duel is deadly.
        Set(self, mi_State, 450);
        if (action == 91)
        {
            DuelStart(h);
        }
        else if (action == 92 || action == 93)
        {
            DuelEnd(h, action);
        }
    }
    else if (HooksBetween(action, 118, 124))
    {
        h.behaviour = fight;
        if (action == 119)
        {
            Set(self, mi_State, 351);
            // Action 119 loads the full period into the tornado timer before the arena rises.
            Set(self, mf_Tornado_Timer, Get(self, mf_Tornado_Period));
        }
        else if (action == 120)
        {
            ArenaRises(h);
        }
        else if (action == 121)
        {
            ArenaFalls(h);
        }
        else if (action == 123)
        {
            ArenaWave(h);
        }
    }
    else if (HooksBetween(action, 68, 79))
    {
        h.behaviour = special;
        HurtEnter(h, action, gravity);
    }
    else if (HooksBetween(action, 81, 87))
    {
        h.behaviour = fight;
        Set(self, mi_State, 460);
    }
    else if (action == 113 || action == 115)
    {
        h.behaviour = special;
        Set(self, mi_State, 1020);
    }
    else if (action == 114)
    {
        h.behaviour = special;
        Death(h);
    }
    Finish(h, stateBefore, keepState, switchBehaviour);
}

void fn_Tornado_Add(ObjRef actor, ObjRef tornado)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t count = Get(self, mi_Tornado_Count);
    // The count is also the next free index, so both ends are checked before it is used to store
    // the new entry.
    if (count < 0 || count >= static_cast<std::int32_t>(kTornadoes))
    {
        Diag_Hook("TORVELI - Too many Tornado already. See AI for bug");
        return;
    }
    SetAt(self, mao_Tornado, count, tornado);
    Set(self, mi_Tornado_Count, count + 1);
}

void fn_Tornado_Remove(ObjRef actor, ObjRef tornado)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Clamped so that a count outside the array cannot lead the search past its ends.
    const std::int32_t count = std::clamp<std::int32_t>(Get(self, mi_Tornado_Count), 0, kTornadoes);
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (Designates(GetAt(self, mao_Tornado, i), tornado))
        {
            // The last entry fills the gap, so the list stays dense but not in order: removing A
            // from A, B, C leaves C, B and an empty third slot, with the count at 2. Removing the
            // last entry copies it onto itself and then clears it.
            SetAt(self, mao_Tornado, i, GetAt(self, mao_Tornado, count - 1));
            SetAt(self, mao_Tornado, count - 1, kNoObject);
            Set(self, mi_Tornado_Count, count - 1);
            return;
        }
    }
}

} // namespace scripts::Sivrena
