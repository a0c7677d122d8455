// The Disciple's side of an attack turn: whether the target is within reach, which attack starts (by kind,
// current action and distance, alone or in a combo), which transition it takes, how the turn is given back,
// and the line said when others already attack the same target.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aimath.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <cmath>

namespace scripts::Disciple
{
namespace
{
// The kinds of Disciple that attack; any other gets action -1.
bool KnownKind(std::int32_t kind)
{
    return kind == 1 || kind == 2 || kind == 4;
}

// The attack by distance, noting that this turn's attack was so chosen.
std::int32_t ByDistance(ObjRef me, AI_Instance* self)
{
    // The mark is written only while it is still 0 and stays set until fn_Attack_Release clears it
    // with the rest of the turn.
    if (Get(self, mi_Attack_Chosen) == 0)
    {
        Set(self, mi_Attack_Chosen, 1);
    }
    std::int32_t attack = 43;
    fni_Attack_ByDistance(me, &attack);
    return attack;
}

// The target's yes to position question 1 (0x10000000 with kind 1).
bool TargetAnswersPositionOne(ObjRef me, const AI_Instance* self)
{
    // The answer starts at 0, so a question that writes nothing counts as a no.
    std::int32_t yes = 0;
    fnb_ActorComm_Ask(me, &yes, Get(self, o_Target), 1, 0x10000000, 0);
    return yes != 0;
}

// Looks up the transition before the action is set, because both go into the same fn_Action_Set
// call. An attack of -1 is not filtered out here: it gets transition -1 and is still passed on.
void StartAttack(ObjRef me, std::int32_t attack, float distance)
{
    std::int32_t transition = -1;
    fni_Attack_Transition(me, &transition, attack, distance);
    fn_Action_Set(me, attack, transition, 1, 1);
}

// The reach, squared, that the current action allows; false when it allows none.
bool ReachOfAction(ObjRef me, AI_Instance* self, OBJ_GameObject* object, ObjRef target, std::int32_t combo,
                   float* reach)
{
    // The result is compared with a squared distance, so the stored reach fields must hold squares
    // as well. Outside actions 5, 59 and 60 the combo argument picks between those two fields.
    const std::int32_t action = AI_Act_GetAction(object);
    const float progress = Progress(object);
    if (action == 5)
    {
        // Action 5 allows no reach until its animation is past three quarters, nor when the line
        // scan's point is the target's own position. After that the reach shrinks as the action
        // runs out: progress 0.75 gives 0.25 * 6 + 36 = 37.5, and progress 1 gives 36, which is 6
        // units.
        std::int32_t late = 0;
        fnb_Anim_PastThreeQuarters(me, &late);
        if (late == 0)
        {
            return false;
        }
        const MATH_Vector to = PositionOf(target);
        MATH_Vector reached{};
        Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &reached, 0x30012, Get(self, v_Position), to);
        if (Same(reached, to))
        {
            return false;
        }
        *reach = (1.0f - progress) * 6.0f + 36.0f;
        return true;
    }
    if (action == 59 || action == 60)
    {
        // Actions 59 and 60 count only in their last fifth, with a squared reach of 8, about 2.8
        // units.
        if (progress <= 0.8f)
        {
            return false;
        }
        *reach = 8.0f;
        return true;
    }
    *reach = combo != 0 ? Get(self, f_Attack_ComboReach) : Get(self, f_Attack_Reach);
    return true;
}
} // namespace

// Gives the turn back at most once for each time it was held: with the flag already 0 the call
// returns before it reaches the fight manager. All three marks of the turn are cleared first, so
// the next turn starts without this one's choice or combo.
void fn_Attack_Release(ObjRef me, std::int32_t done)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_AttackFlag) == 0)
    {
        return;
    }
    Set(self, mi_AttackFlag, 0);
    Set(self, mi_ComboAttack, 0);
    Set(self, mi_Attack_Chosen, 0);
    common::AttackTurn_GiveBack(Keys()[kFightManager], Get(self, o_Me), Get(self, o_Target), done);
}

// Setting 0 ends the whole turn, not just the combo. The value is still written afterwards because
// fn_Attack_Release leaves mi_ComboAttack alone when the actor holds no attack flag.
void fn_ComboAttack_Set(ObjRef me, std::int32_t value)
{
    Procedure frame(me, kModel);
    if (value == 0)
    {
        fn_Attack_Release(me, 0);
    }
    Set(frame.instance(), mi_ComboAttack, value);
}

// Answers 1 only if every test passes: the target is seen, the current action allows a reach, the
// flat distance is within it, the target lies ahead and the height difference is tolerable. The
// answer is set to 0 first, so each early return means no.
void fnb_Attack_InReach(ObjRef me, std::int32_t* out, ObjRef target, std::int32_t combo, std::int32_t bonus)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || RunsBehaviour(self, af_Bhv_Offline) || Get(self, mi_Target_Seen) != 1)
    {
        return;
    }
    float reach = 0.0f;
    if (!ReachOfAction(me, self, frame.object(), target, combo, &reach))
    {
        return;
    }
    if (bonus != 0)
    {
        // The bonus is added to a square, so it is in squared units too: 36 plus 13 makes 49,
        // which lengthens the reach from 6 units to 7.
        reach += Get(self, f_Attack_ReachBonus);
    }
    MATH_Vector lead{};
    fnv_Lead_Get(me, &lead);
    // Own position plus the lead, minus the target's position. The height is dropped because it
    // has its own test below.
    MATH_Vector apart = COL_Add(COL_Sub(lead, Get(self, v_TargetPosition)), Get(self, v_Position));
    apart.z = 0.0f;
    // Both comparisons are strict and negated, so a distance equal to the reach, a target exactly
    // to the side and a result that is not a number all end as out of reach.
    if (!(COL_Dot(apart, apart) < reach) || !(COL_Dot(Get(self, v_Sight), Get(self, v_ToTargetXY)) > 0.0f))
    {
        return;
    }
    float tolerance = 1.0f;
    common::fnf_GroundSlope_Select(me, &tolerance, 1.0f, 1.5f);
    *out = std::fabs(Get(self, v_FromTargetSmooth).z) <= tolerance ? 1 : 0;
}

// The limit is a squared distance, so 44 is chosen within 2 units and 43 from exactly 2 units on.
void fni_Attack_ByDistance(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    float distance = 0.0f;
    fnf_Target_DistanceSq(me, &distance, Get(frame.instance(), o_Target), 1);
    *out = distance < 4.0f ? 44 : 43;
}

// The second step of a combo is 45 whatever the distance. fn_Attack_ChooseCombo asks for it after
// 43 or 44.
void fni_Attack_Follow(ObjRef, std::int32_t* out, float)
{
    *out = 45;
}

// Only attack 45 has a transition of its own: 168 below a squared distance of 4, 169 from there
// on. Any other attack, -1 included, gets -1.
void fni_Attack_Transition(ObjRef, std::int32_t* out, std::int32_t attack, float distance)
{
    *out = attack != 45 ? -1 : distance < 4.0f ? 168 : 169;
}

// Picks the next attack from the action now playing. Kind 2 can run 43, 45, 38, 39, 40 and then
// choose by distance again. Kind 1 goes from 45 to 46. Kind 4 goes from 45 to 38 and then back to
// the choice by distance, since the step after 38 is for kind 2.
void fn_Attack_ChooseCombo(ObjRef me, std::int32_t action, float distance)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // A missing attack flag is only reported; the attack is still chosen and started.
    if (Get(self, mi_AttackFlag) != 1)
    {
        Diag_Hook("AI Error: Actor Does NOT have the attack flag");
    }
    const std::int32_t kind = Get(self, mi_Disciple_Kind);
    std::int32_t attack = -1;
    if (KnownKind(kind))
    {
        if (action == 43 || action == 44)
        {
            fni_Attack_Follow(me, &attack, distance);
        }
        else if (action == 45)
        {
            attack = kind == 1 ? 46 : 38;
        }
        else if (kind == 2 && (action == 38 || action == 39))
        {
            attack = action + 1;
        }
        else
        {
            attack = ByDistance(me, self);
        }
    }
    StartAttack(me, attack, distance);
}

// The tests run in order of priority: action 27 leads to 45, action 5 to 42, the target's yes to
// 37, and only then do kind and distance decide. The question is therefore not asked during
// actions 27 and 5. Attacks picked before the distance choice leave mi_Attack_Chosen as it was.
void fn_Attack_Choose(ObjRef me, std::int32_t action, float distance)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t kind = Get(self, mi_Disciple_Kind);
    std::int32_t attack = -1;
    if (KnownKind(kind))
    {
        if (Get(self, mi_AttackFlag) == 0)
        {
            Diag_Hook("DISCIPLE:: Actor Does NOT have the attack flag");
        }
        if (action == 27)
        {
            attack = 45;
        }
        else if (action == 5)
        {
            attack = 42;
        }
        else if (TargetAnswersPositionOne(me, self))
        {
            attack = 37;
        }
        else if (kind != 2)
        {
            attack = ByDistance(me, self);
        }
        else
        {
            // Kind 2 varies its attack: a draw of 1 gives 41, 2 gives 47, and any other value
            // falls back to the distance.
            const std::int32_t r = AI_Rand_Int(0, 3);
            attack = r == 1 ? 41 : r == 2 ? 47 : ByDistance(me, self);
        }
    }
    StartAttack(me, attack, distance);
}

// Says a line of category 3 only when the fight manager reports attackers on this target; attacked
// stays 0 otherwise.
void fn_Attack_Announce(ObjRef me, ObjRef target)
{
    Procedure frame(me, kModel);
    std::int32_t attacked = 0;
    Enemies_FightManager::fni_Target_HasAttackers(Keys()[kFightManager], &attacked, Get(frame.instance(), o_Me), target,
                                                  0);
    if (attacked != 0)
    {
        fn_Dialog_Play(me, 3);
    }
}

void fn_Dialog_Play(ObjRef me, std::int32_t category)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t kind = Get(self, mi_Disciple_Kind);
    // The speaker numbers do not follow the kind numbers: kind 4 is speaker 1, kind 1 is 2, kind 2
    // is 3, and any other kind is 0.
    const std::int32_t speaker = kind == 4 ? 1 : kind == 1 ? 2 : kind == 2 ? 3 : 0;
    std::int32_t line = 0;
    DialogManager::fn_DialogGeneric_RandomPlay(Keys()[kDialogManager], &line, speaker, category, Get(self, o_Me));
    // With no line returned, the one already playing goes on. Otherwise the old line is stopped
    // before mi_DialogLine is overwritten, so fn_Dialog_Stop still finds the old value there.
    if (line != 0)
    {
        fn_Dialog_Stop(me);
        Set(self, mi_DialogLine, line);
    }
}

} // namespace scripts::Disciple
