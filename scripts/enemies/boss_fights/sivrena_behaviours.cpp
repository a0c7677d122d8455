// The boss model's behaviours on track 2: the entry they share (a boss set up goes online; a running
// action it waits for holds the frame), the idle, the fight by state (the choice in state 53, the moves,
// the attacks and their follow-ups, the tornado arena) and the special states of duels, hurts and death.
#include "scripts/enemies/boss_fights/sivrena_fight.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"
#include "scripts/enemies/boss_fights/sivrena_hits.h"
#include "scripts/enemies/boss_fights/sivrena_hurthandling.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_messages.h"
#include "scripts/enemies/boss_fights/sivrena_movement.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_slot.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/boss_fights/sivrena_update.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kIdle = 5;

// The running actor as it was when the behaviour began. SetAction does not refresh it, so action
// and ended still describe the old action after a change; FollowUp relies on this.
struct Frame
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    std::int32_t action;
    bool ended;
    float x; // squared horizontal distance to the target
};

Frame Current()
{
    Frame f{RefOf(AI_CurObject),
            AI_CurInstance,
            AI_CurObject,
            AI_Act_GetAction(AI_CurObject),
            AI_Act_IsActionEnded(AI_CurObject) != 0,
            0.0f};
    // Without a target object x stays 0, which the distance tests read as very near.
    if (OBJ_GameObject* target = ObjectOf(Get(f.self, mo_Target)))
    {
        f.x = AI_Obj_GetDistanceSqXY(f.object, target);
    }
    return f;
}

// The entry of every behaviour: false when the frame's run ends here.
bool Entry(const Frame& f, const char* name)
{
    // A boss that is set up goes online and carries on in the same frame. An offline one is only
    // reported and is not stopped here.
    const std::int32_t mode = Get(f.self, mi_Mode);
    if (mode == kModeSetUp)
    {
        fn_Mode_Set(f.me, kModeOnline);
    }
    else if (mode == kModeOffline)
    {
        Diag_Hook(name);
    }
    // Read after the mode change, so that flags set by it count. Bit 1 holds the behaviour until
    // the action has ended, bit 2 holds it in any case: a value of 1 with an ended action goes on,
    // a value of 3 does not.
    const std::int32_t wait = Get(f.self, mi_WaitFlags);
    return !(((wait & 1) != 0 && !f.ended) || (wait & 2) != 0);
}

// No constraint is passed, and the one flags value fills both last arguments, so a call with 0
// turns both off.
void SetAction(const Frame& f, std::int32_t action, std::int32_t flags = 1)
{
    fn_Action_Change(f.me, action, -1, flags, flags);
}

template <void (*Choose)(ObjRef, std::int32_t*)> void SetChosen(const Frame& f)
{
    std::int32_t action = -1;
    Choose(f.me, &action);
    SetAction(f, action);
}

// A move towards the layout slot when one is wanted; whether it was.
bool SlotMove(const Frame& f)
{
    std::int32_t yes = 0;
    // The test and the choice get the same action from the snapshot, so both judge the move from
    // the same starting point.
    fnb_Slot_MoveWanted(f.me, &yes, f.action);
    if (yes == 0)
    {
        return false;
    }
    std::int32_t action = -1;
    fni_Slot_MoveAction(f.me, &action, f.action);
    SetAction(f, action);
    return true;
}

bool Asks(const Frame& f, std::int32_t category, std::int32_t question, std::int32_t parameter)
{
    return Answers(f.me, Get(f.self, mo_Target), category, question, parameter);
}

std::int32_t TargetSector(const Frame& f, std::int32_t sides)
{
    std::int32_t sector = 0;
    Horde::fni_Direction_Classify(f.me, &sector, Get(f.self, mv_Nav_Sight), Get(f.self, mv_Target_Dir), sides);
    return sector;
}

// The wishes of state 53 in order of precedence; the first that holds takes the frame. A due
// tornado therefore comes before a granted attack, and the walk to the layout slot comes last,
// when nothing else is wanted.
void IdleWithTarget(const Frame& f)
{
    std::int32_t yes = 0;
    std::int32_t free = 0;
    fnb_Event_IsFree(f.me, &free);
    fnb_Tornado_IsDue(f.me, &yes, f.x);
    if (free != 0 && yes != 0)
    {
        SetAction(f, 120);
        return;
    }
    if (Get(f.self, mi_Attack_Requested) != 0)
    {
        // Only the state changes here. The next run reaches Attacking with 201, which starts the
        // attack.
        Set(f.self, mi_State, 201);
        return;
    }
    fnb_JumpBack_IsWanted(f.me, &yes, f.x, f.action);
    if (yes != 0)
    {
        SetChosen<fni_Evade_Action>(f);
        Set(f.self, mf_Turn_Hold, 0.5f);
        return;
    }
    fnb_Turn_IsWanted(f.me, &yes, f.action);
    if (yes != 0)
    {
        SetChosen<fni_Turn_Action>(f);
        return;
    }
    fnb_Approach_IsWanted(f.me, &yes, f.x);
    if (yes != 0)
    {
        SetAction(f, 35);
        return;
    }
    fnb_Grab_IsWanted(f.me, &yes);
    if (yes != 0)
    {
        SetChosen<fni_SideStep_Action>(f);
        return;
    }
    fnb_Evade_IsWanted(f.me, &yes, f.x);
    if (yes != 0)
    {
        SetAction(f, 33);
        return;
    }
    fnb_WalkTarget_IsWanted(f.me, &yes);
    if (yes != 0)
    {
        // No action is set here; in state 161 WalkToTarget chooses it on the next run.
        Set(f.self, mo_LookAt_Target, Get(f.self, mo_WalkTarget));
        Set(f.self, mi_State, 161);
        return;
    }
    SlotMove(f);
}

// After a move: turn, move to the slot, or (not for Sivrena) attack, in the order the situation gives.
void AfterMove(const Frame& f)
{
    // Near means x below 12, about 3.46 units. Without a target x is 0, so that case also counts
    // as near.
    const bool nearOrBehind = f.x < 12.0f || (Get(f.self, mo_Target) != kNoObject && TargetSector(f, 0) == 2);
    // Two options are tried in turn, and 0 stands for none. At x = 20 with the target not behind,
    // Sivrena only tries the slot move, while another boss first looks for a granted attack (3)
    // and then for the slot move (2). Near or behind, the turn (1) comes first for all.
    std::int32_t options[2] = {2, 0};
    if (nearOrBehind)
    {
        options[0] = 1;
        options[1] = 2;
    }
    else if (!IsSivrena(f.self))
    {
        options[0] = 3;
        options[1] = 2;
    }
    for (const std::int32_t option : options)
    {
        std::int32_t yes = 0;
        if (option == 2)
        {
            if (SlotMove(f))
            {
                return;
            }
        }
        else if (option == 1)
        {
            fnb_Turn_IsWanted(f.me, &yes, f.action);
            if (yes != 0)
            {
                SetChosen<fni_Turn_Action>(f);
                return;
            }
        }
        else if (option == 3 && Get(f.self, mi_Attack_Requested) != 0)
        {
            // The action is changed first and the state written after it, so that 201 is the value
            // left for the next run.
            SetAction(f, kIdle);
            Set(f.self, mi_State, 201);
            return;
        }
    }
    SetAction(f, kIdle);
}

void WalkToTarget(const Frame& f)
{
    // The sector belongs to the fight target, while the distance t below is measured to the walk
    // target.
    const std::int32_t sector = TargetSector(f, 1);
    OBJ_GameObject* walk = ObjectOf(Get(f.self, mo_WalkTarget));
    // A walk target that no longer exists gives 0, so the boss acts as if it had arrived.
    const float t = walk ? AI_Obj_GetDistanceSq(f.object, walk) : 0.0f;
    // Keeps a running walk from being started again from its beginning on every frame.
    const bool walking20 = f.action == 20 && !f.ended;
    const ObjRef mainActor = RefOf(AI_Glob_GetObject(0));
    std::int32_t go = 0;
    fnb_Walk_Continue(f.me, &go);
    // While the walk is to continue, a running 35 or 53 is left to finish. Then a boss within 3
    // units whose back cell is not held takes 35, unless the target is in sector 2; with sector 2
    // and more than 2 units to go it walks with 20. The rest idles facing the main actor: t = 16
    // with sector 1 idles, t = 5 with sector 2 walks.
    if (go != 0)
    {
        if ((f.action == 35 || f.action == 53) && !f.ended)
        {
            return;
        }
        if (t < 9.0f && Get(f.self, mi_Nav_CellBack) != kCellHeld && sector != 2)
        {
            Set(f.self, mo_LookAt_Target, mainActor);
            SetAction(f, 35);
        }
        else if (t > 4.0f && sector == 2)
        {
            if (!walking20)
            {
                SetAction(f, 20, 0);
            }
        }
        else
        {
            Set(f.self, mo_LookAt_Target, mainActor);
            SetAction(f, kIdle);
        }
        return;
    }
    if (f.action == 53)
    {
        if (f.ended)
        {
            SetAction(f, kIdle, 0);
        }
    }
    else if (t > 4.0f)
    {
        // Farther than 2 units away the boss keeps walking. Once nearer, it plays 53 from the idle
        // or the walk, but only when the step delay has run out, and goes idle when 53 ends.
        if (!walking20)
        {
            SetAction(f, 20, 0);
        }
    }
    else if ((f.action == kIdle || f.action == 20) && Get(f.self, mf_StepDelay) <= 0.0f)
    {
        SetAction(f, 53, 0);
    }
}

// Chooses what comes after an ended attack or move by its action number. Some actions form chains,
// such as 44 to 45, or 42 to 43 to 54; an action without a case gets the choice of
// fni_Idle_Action.
void FollowUp(const Frame& f)
{
    const auto either = [](std::int32_t a, std::int32_t b) { return AI_Rand_Int(0, 2) == 0 ? a : b; };
    switch (f.action)
    {
    case 42:
        SetAction(f, Asks(f, 1, 0x40000000, 1) ? 43 : kIdle);
        break;
    case 43:
        SetAction(f, 54);
        break;
    case 44:
        SetAction(f, 45, 0);
        break;
    case 45:
    case 47:
    {
        float range = 0.0f;
        fnf_Attack_GetRange(f.me, &range, 62);
        // The target must be within the range of 62, which is 9.0 from the tables. Then a yes from
        // it is enough, and after a no a random draw can still let the attack follow.
        if (f.x < range && (Asks(f, 10, 0x20000000, 0) || AI_Rand_Int(0, 3) == 0))
        {
            SetAction(f, either(62, 63));
        }
        else
        {
            SetAction(f, kIdle);
        }
        break;
    }
    case 46:
        SetAction(f, 47, 0);
        break;
    case 48:
        SetAction(f, either(45, 47), 0);
        break;
    case 58:
        SetAction(f, 59);
        break;
    case 59:
    {
        std::int32_t available = 0;
        fnb_Attack_IsAvailable(f.me, &available, 58);
        // Actions 59 and 61 alternate while waves are left and 58 is still available; 60 closes
        // the chain. The waves are tested again after 61, because the count may have changed while
        // it played.
        if (Get(f.self, mi_Tornado_Waves) > 0 && available != 0)
        {
            SetAction(f, 61, 0);
        }
        else
        {
            SetAction(f, 60);
        }
        break;
    }
    case 61:
        if (Get(f.self, mi_Tornado_Waves) < 1)
        {
            SetAction(f, 60);
        }
        else
        {
            SetAction(f, 59, 0);
        }
        break;
    case 63:
        // A target that answers yes here is left alone and the boss goes idle. Otherwise the close
        // attack follows, 50 for Sivrena and 65 for the other boss.
        if (Asks(f, 1, 0x10000000, 0))
        {
            SetAction(f, kIdle);
        }
        else
        {
            SetAction(f, IsSivrena(f.self) ? 50 : 65);
        }
        break;
    default:
        SetChosen<fni_Idle_Action>(f);
        break;
    }
}

// The state is the value read at the start of the run, so a change made here, such as 203 to 202,
// is handled on the next run.
void Attacking(const Frame& f, std::int32_t state)
{
    if (state == 201)
    {
        // While an attack is pending the boss waits in 201 instead of starting a second one.
        if (Get(f.self, mi_Attack_Pending) == 0)
        {
            fn_Attack_Start(f.me, f.x);
        }
        return;
    }
    if (state == 203)
    {
        if (f.action == 51 && f.ended)
        {
            Set(f.self, mi_State, 202);
        }
        else if (f.action == 50)
        {
            OBJ_GameObject* target = ObjectOf(Get(f.self, mo_Target));
            // Within 2 units of the target, action 50 also adjusts the boss's place by the
            // distance 1.25; when 50 ends, 51 follows, and the end of 51 leads to state 202.
            if (target && AI_Obj_GetDistanceSq(f.object, target) < 4.0f)
            {
                std::int32_t moved = 0;
                fn_Move_TowardsTarget(f.me, &moved, 1.25f, -1.0f, 0, 0);
            }
            if (f.ended)
            {
                SetAction(f, 51, 0);
            }
        }
        return;
    }
    if (state == 202)
    {
        if (!f.ended)
        {
            // Aims a quarter of a second ahead of the target: at a smoothed speed of 4 units a
            // second the destination lies 1 unit beyond its position.
            fn_SetDestination(
                f.me, COL_Add(Get(f.self, mv_Target_Position), COL_Mul(Get(f.self, mv_Target_SmoothedSpeed), 0.25f)));
            return;
        }
        // The turn is given back before the follow-up is chosen, so the next attack of a chain
        // starts after the old one has been closed.
        fn_Fight_AttackDone(f.me, 0);
        FollowUp(f);
    }
}

void TornadoArena(const Frame& f)
{
    // The timer runs in all arena states, not just 351. It is held at 0 from below, because the
    // spawn below tests for exactly 0.
    Set(f.self, mf_Tornado_Timer, std::max(0.0f, Get(f.self, mf_Tornado_Timer) - AI_Time_GetFrameTime()));
    if (Get(f.self, mi_State) != 351)
    {
        return;
    }
    switch (f.action)
    {
    case 119:
    {
        const std::int32_t fight = Get(f.self, mi_Fight);
        // Action 119 is the waiting point of the arena. A boss other than Torveli, and Torveli in
        // fight 2, is not moved on from it here.
        if (!IsTorveli(f.self) || fight == 2)
        {
            return;
        }
        const std::int32_t waves = Get(f.self, mi_Arena_Waves);
        if (fight == 1)
        {
            // With the timer at 0 and a template present, a remaining wave spawns a tornado and
            // plays 123. After the last wave the boss waits until no tornado is left and only then
            // ends the arena with 121.
            if (Get(f.self, mf_Tornado_Timer) == 0.0f && Get(f.self, mo_Tornado_Template) != kNoObject)
            {
                if (waves > 0)
                {
                    fn_Tornado_Spawn(f.me);
                    SetAction(f, 123, 0);
                }
                else if (Get(f.self, mi_Tornado_Count) == 0)
                {
                    SetAction(f, 121);
                }
            }
            return;
        }
        const ObjRef interactive = Get(f.self, mo_Interactive);
        std::int32_t used = 0;
        Enemies::fni_GetUsed(interactive, &used);
        const bool exists = ObjectOf(interactive) != nullptr;
        // In the other fights the interactive object sets the pace. With waves left, 123 plays
        // while it is unused and the boss waits while it is used. The arena ends when the object
        // is gone, or when no wave is left and it is unused.
        if (waves != 0 && exists)
        {
            if (used == 0)
            {
                SetAction(f, 123, 0);
            }
        }
        else if (!exists || (waves == 0 && used == 0))
        {
            SetAction(f, 121);
        }
        break;
    }
    // Action 120 leads into the wait in 119, 122 and 123 return to it, and 121 leads out to the
    // idle.
    case 120:
        if (f.ended)
        {
            SetAction(f, 119);
        }
        break;
    case 122:
    case 123:
        if (f.ended)
        {
            SetAction(f, 119, 0);
        }
        break;
    case 121:
        if (f.ended)
        {
            SetAction(f, kIdle);
        }
        break;
    default:
        break;
    }
}

// The duel runs from 91 to 90, then 92, and closes with attack 63. Action 93 is a separate way out
// that ends in the idle.
void Duel(const Frame& f)
{
    const ObjRef target = Get(f.self, mo_Target);
    switch (f.action)
    {
    case 91:
        // The progress of the action is the blend weight, so the boss reaches its place near the
        // target as 91 ends.
        fn_Place_Blend(f.me, target, 1.25f, Get(f.self, mv_Nav_Position), 0, ActionProgress(f.object));
        if (f.ended)
        {
            MATH_Vector placed{};
            fn_Place_NearTarget(f.me, &placed, target, 1.26f, Get(f.self, mv_Nav_Position), 0, 0);
            SetAction(f, 90);
        }
        break;
    case 90:
        // The duel time runs down only during 90, and its end is tested before the effect, so no
        // burst is made in the last frame.
        Set(f.self, mf_Duel_Timer, Get(f.self, mf_Duel_Timer) - AI_Time_GetFrameTime());
        if (Get(f.self, mf_Duel_Timer) <= 0.0f)
        {
            SetAction(f, 92);
        }
        else if (Get(f.self, mf_Duel_FX_Timer) == 0.0f)
        {
            fn_Duel_Burst(f.me, GetAt(f.self, mao_Attachment, 0), Get(f.self, mo_Duel_Generator));
            // Refilling the timer sets the gap to the next burst; without it a burst would go off
            // on every frame that still reads 0.
            Set(f.self, mf_Duel_FX_Timer, Get(f.self, mf_Duel_FX_Period));
        }
        break;
    case 92:
        if (f.ended)
        {
            SetAction(f, 63);
        }
        break;
    case 93:
        if (f.ended)
        {
            SetAction(f, kIdle);
        }
        break;
    default:
        break;
    }
}

bool HasAll(std::int32_t flags, std::int32_t bits)
{
    return (flags & bits) == bits;
}

// While the stagger plays, the boss can break out of it early; once it has ended, it steps back,
// strikes or idles.
void Staggered(const Frame& f)
{
    const float p = ActionProgress(f.object);
    std::int32_t stepBack = 0;
    fnb_StepBack_Possible(f.me, &stepBack);
    // Stepping back is used only when the cell in front is held and there is room for the step.
    const bool backFree = Get(f.self, mi_Nav_CellFront) == kCellHeld && stepBack != 0;
    if (f.ended)
    {
        float distance = 0.0f;
        fnf_GetTargetDistanceSq(f.me, &distance, Get(f.self, mo_Target), 0);
        if (backFree)
        {
            // Stepping back comes first. Otherwise a target within 3 units and less than 0.5 above
            // or below is struck with 42: a squared distance of 4 and a height of 0.2 strikes, a
            // height of 0.8 gives the idle.
            SetAction(f, 35);
        }
        else if (distance <= 9.0f && std::fabs(Get(f.self, mv_Target_Offset).z) < 0.5f)
        {
            SetAction(f, 42);
        }
        else
        {
            SetAction(f, kIdle);
        }
        return;
    }
    // Past 40% a due tornado or duel cuts the stagger short with an evade. Stepping back has to
    // wait until 78%, so at 50% with a free back the stagger plays on.
    if (p > 0.4f)
    {
        std::int32_t tornado = 0;
        std::int32_t duel = 0;
        fnb_Tornado_IsDue(f.me, &tornado, f.x);
        fnb_Duel_IsDue(f.me, &duel);
        if (tornado != 0 || duel != 0)
        {
            SetChosen<fni_Evade_Action>(f);
        }
        else if (p > 0.78f && backFree)
        {
            SetAction(f, 35);
        }
    }
}
} // namespace

int bhv_Idle()
{
    const Frame f = Current();
    if (!Entry(f, "Sivrena::bhv_Idle"))
    {
        return kGoOn;
    }
    const std::int32_t state = Get(f.self, mi_State);
    // State 0 has no action of its own yet, so it goes idle at once; 61 and 62 first play to their
    // end.
    if (state == 0 || ((state == 61 || state == 62) && f.ended))
    {
        SetAction(f, kIdle);
    }
    return kGoOn;
}

// Sends the fight to one helper by state. States outside the listed values and ranges do nothing
// beyond the contact check.
int bhv_Fight()
{
    const Frame f = Current();
    if (!Entry(f, "Sivrena::bhv_Fight"))
    {
        return kGoOn;
    }
    std::int32_t contact = 0;
    fni_Contact_Check(f.me, &contact, 0);
    // Read after the contact check, so that a state changed by it is already seen in this run.
    const std::int32_t state = Get(f.self, mi_State);
    if (state == 53)
    {
        IdleWithTarget(f);
    }
    else if (state == 151 || state == 152 || state == 162)
    {
        if (f.ended)
        {
            SetAction(f, kIdle);
        }
    }
    else if (state == 160)
    {
        if (!f.ended)
        {
            // A move is not broken off for an attack. One granted meanwhile is given back, so the
            // combat manager does not wait for a boss that is still moving.
            if (Get(f.self, mi_Attack_Requested) != 0)
            {
                fn_Fight_AttackDone(f.me, 1);
            }
            return kGoOn;
        }
        AfterMove(f);
    }
    else if (state == 161)
    {
        WalkToTarget(f);
    }
    else if (state >= 200 && state <= 300)
    {
        Attacking(f, state);
    }
    else if (state >= 350 && state <= 375)
    {
        TornadoArena(f);
    }
    return kGoOn;
}

int bhv_Special()
{
    const Frame f = Current();
    if (!Entry(f, "Sivrena::bhv_Special"))
    {
        return kGoOn;
    }
    switch (Get(f.self, mi_State))
    {
    case 450:
        Duel(f);
        break;
    case 501:
        if (f.ended)
        {
            // After the hurt has played out, a set mi_Hurt_Flag makes the boss answer with attack
            // 62. Any one of the three guard bits is enough for the guard update that follows.
            SetAction(f, Get(f.self, mi_Hurt_Flag) != 0 ? 62 : kIdle);
            const std::int32_t guard = Get(f.self, mi_Guard_Flags);
            if (HasAll(guard, 0x200000) || HasAll(guard, 0x100000) || HasAll(guard, 0x400000))
            {
                fn_Guard_Update(f.me, 512);
            }
        }
        break;
    case 502:
        Staggered(f);
        break;
    case 503:
        // Both conditions must hold: action 69 has ended and the timer is at exactly 0. If the
        // timer is longer, the boss stays in the state after the animation is over.
        if (f.action == 69 && f.ended && Get(f.self, mf_Timer176) == 0.0f)
        {
            SetAction(f, kIdle);
        }
        break;
    case 1001:
        // Gravity and the collision settings are changed before action 114 begins, so it plays
        // with them from its first frame.
        fn_Gravity_Disable(f.me);
        AI_Col_SetZoneCenter(f.object, 1, {0.0f, 0.0f, 1.35f});
        AI_Col_ChangeZoneMaskA(f.object, 0, -1);
        AI_Col_ChangeGeometryFlags(f.object, 0, 255);
        SetAction(f, 114);
        break;
    case 1002:
        if (f.ended)
        {
            // Starting 114 again at each end makes it loop for as long as state 1002 lasts.
            SetAction(f, 114);
        }
        break;
    case 1020:
        Diag_Hook("Sivrena::bhv_Special");
        break;
    case 1200:
    {
        fn_Attachment_FollowUpdate(f.me);
        const float left = Get(f.self, mf_Death_Timer) - AI_Time_GetFrameTime();
        Set(f.self, mf_Death_Timer, std::max(0.0f, left));
        // The stored timer stops at 0, but the test uses the value before that limit. With 0.010
        // left and a frame of 0.016 the rest is -0.006, and the object is destroyed in this frame;
        // a rest of exactly 0 waits one more.
        if (left < 0.0f)
        {
            if (const std::int32_t destroyed = AI_Obj_Destroy(f.object); destroyed != kGoOn)
            {
                // A result other than kGoOn is passed up at once, and the rewind hold below is
                // then not raised.
                return destroyed;
            }
            VCR_Manager::fn_RaiseRewindHold(ResolveChecked({type::Object, VCR_Manager::kObjectKey}), 0.1f);
        }
        break;
    }
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::Sivrena
