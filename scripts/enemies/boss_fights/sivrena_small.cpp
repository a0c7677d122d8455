/*
 * Small procedures on the boss's variables, most of them a single read or write inside a Procedure
 * frame. The tests of the running action share one range check, SmallRunning, and differ in the
 * action numbers they pass. The larger ones attach an impact effect to a weapon, give the head a
 * random action, and act on a change of behaviour by comparing the function passed in with the
 * ones stored on the instance. Results go out through pointers, which the caller must supply.
 */
#include "scripts/enemies/boss_fights/sivrena_small.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "platform/addr32.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Sivrena
{
namespace
{
// Whether the current action, passed in, lies in the range and has not ended.
void SmallRunning(ObjRef actor, std::int32_t* out, std::int32_t action, std::int32_t first, std::int32_t last)
{
    // Both ends of the range count, and without an instance the answer is 0. The ended test asks
    // about the object's own action, not the number passed in, so the two only fit together when
    // the caller passes the current action.
    Procedure frame(actor, kModel);
    *out = frame.instance() && action >= first && action <= last && AI_Act_IsActionEnded(frame.object()) == 0 ? 1 : 0;
}

// A weapon whose impact kind is 5 takes no impact effect; the effect follows the weapon this long.
constexpr std::int32_t kImpactKindNone = 5;
constexpr float kImpactFollowTime = 0.08f;

bool Holds(const AI_Instance* self, Var<std::uint32_t> variable, const AI_Function* function)
{
    // Behaviours are stored as 32-bit addresses, so the pointer is converted before comparing. A
    // variable holding 0 matches no function.
    const std::uint32_t held = Get(self, variable);
    return held != 0 && held == ADDR32_FromPtr(function);
}
} // namespace

void fn_TurnRate_Set(ObjRef actor, float value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mf_TurnRate, value);
}

void fn_TurnHold_Set(ObjRef actor, float value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mf_Turn_Hold, value);
}

void fn_Item_Orient_Set(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Item_Orient, value);
}

void fn_Grid_WallMode_On(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mb_GridWall_On, 1);
}

void fn_Clear20(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Alert_State, 0);
}

void fn_Clear128(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Alert2_State, 0);
}

void fn_Clear1100(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Only -1 is special; another value is used directly as the array index, so it has to be 0 or
    // 1.
    if (index == -1)
    {
        SetAt(self, maf_LookAt_Weight, 0, 0.0f);
        SetAt(self, maf_LookAt_Weight, 1, 0.0f);
        return;
    }
    SetAt(self, maf_LookAt_Weight, index, 0.0f);
}

void fn_Spawned_Attach(ObjRef actor, ObjRef owner)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The copy is made on the first call that finds a template and is then reused through
    // mo_Spawned, so repeated hits do not pile up effects. This comes before the weapon check, so
    // a first hit by a weapon of kind 5 still makes the copy but does not attach it.
    OBJ_GameObject* source = ObjectOf(Get(self, mo_FX_ImpactTemplate));
    if (source && Get(self, mo_Spawned) == kNoObject)
    {
        if (OBJ_GameObject* made = AI_Obj_Duplicate(source, {0.0f, 0.0f, 0.0f}, frame.object()))
        {
            AI_Obj_SetWorldToMain(made);
            Set(self, mo_Spawned, RefOf(made));
        }
    }
    const ObjRef spawned = Get(self, mo_Spawned);
    // Still empty here means that there was no template or that the duplication failed, so there
    // is nothing to attach.
    if (spawned == kNoObject)
    {
        return;
    }
    // Used for an owner that does not run the weapon model; a weapon is asked for its own impact
    // point below.
    MATH_Vector offset{0.0f, 0.0f, 0.5f};
    if (RunsModel(owner, Weapon::kModelKey))
    {
        std::int32_t kind = 0;
        Weapon::fni_GetWeaponType(owner, &kind);
        if (kind == kImpactKindNone)
        {
            return;
        }
        Weapon::fnv_GetImpactPoint(owner, &offset);
    }
    Enemies_FXCarrier::fn_Attach(spawned, Get(self, mo_Now_Me), owner, offset, kImpactFollowTime, -1, 0);
}

void fnb_Action30_Running(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    SmallRunning(actor, out, action, 30, 30);
}

void fnb_Action31_Running(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    SmallRunning(actor, out, action, 31, 31);
}

void fnb_ActionWalk_Running(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    // Two separate actions count as walking, 20 and 32, and the range shrinks to the one that
    // fits. Action 32 is tested against 32 to 32, while 25 is tested against 20 to 20 and fails; a
    // single range from 20 to 32 would wrongly take in the turns and side steps between them.
    SmallRunning(actor, out, action, action == 32 ? 32 : 20, action == 32 ? 32 : 20);
}

void fnb_Action_IsMoving(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    // Each test overwrites the result with 0 or 1, so the next may run only while it is 0;
    // otherwise a yes for action 30 would be lost to the test for 31.
    fnb_Action30_Running(actor, out, action);
    if (*out == 0)
    {
        fnb_Action31_Running(actor, out, action);
    }
    if (*out == 0)
    {
        fnb_ActionWalk_Running(actor, out, action);
    }
}

void fnb_Action_IsEvasive(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    SmallRunning(actor, out, action, 126, 129);
}

void fnb_Action_IsTurning(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    SmallRunning(actor, out, action, 23, 26);
}

void fnv_GetTargetSmoothedSpeed(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mv_Target_SmoothedSpeed);
}

void fnv_GetSmoothedSpeed(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mv_Nav_SmoothedSpeed);
}

void fn_Head_RandomAction(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* head = ObjectOf(Get(self, mo_Head));
    if (!self || CinematicRunning() || !head || (!IsSivrena(self) && !IsTorveli(self)))
    {
        return;
    }
    // Both ends of a pair are meant to be drawn, hence the +1 below: {4, 7} asks for 4 up to but
    // not including 8. The 7 in the first draw is the number of pairs and must change with the
    // list. Since the pair is drawn first, an action from a short pair such as 11 to 12 comes up
    // more often than one from 37 to 42.
    constexpr std::int32_t kRanges[][2] = {{4, 7}, {11, 12}, {16, 18}, {22, 23}, {27, 28}, {32, 33}, {37, 42}};
    const auto& range = kRanges[AI_Rand_Int(0, 7)];
    AI_Act_SetAction(head, AI_Rand_Int(range[0], range[1] + 1));
}

void fn_Behaviour_OnLeave(ObjRef actor, AI_Function* function)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // The last three tests matter only when the special variable holds the same function as one of
    // the others; then the two references are kept.
    if (!self || !Holds(self, mfn_Bhv_Special, function) || Holds(self, mfn_Bhv_Fight, function) ||
        Holds(self, mfn_Bhv_Extra, function) || Holds(self, mfn_Bhv_Idle, function))
    {
        return;
    }
    Set(self, mo_Attacker, kNoObject);
    Set(self, mo_HurtObject, kNoObject);
}

void fn_Behaviour_ReportMode(ObjRef actor, AI_Function* function)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The order of the tests decides when several variables hold the same function: fight wins
    // over extra, extra over idle. Extra with a target reports 0x100000, without one 0x80000, the
    // same as idle. A function that matches none of them sends no report, so the fight manager is
    // not called.
    std::int32_t bits = 0;
    if (Holds(self, mfn_Bhv_Fight, function))
    {
        Diag_Hook("", {static_cast<float>(Get(self, mo_Spawner))});
        bits = 0x200000;
    }
    else if (Holds(self, mfn_Bhv_Extra, function))
    {
        bits = Get(self, mo_Target) != kNoObject ? 0x100000 : 0x80000;
    }
    else if (Holds(self, mfn_Bhv_Idle, function))
    {
        bits = 0x80000;
    }
    else
    {
        return;
    }
    Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(self, mo_Now_Me), bits);
}

} // namespace scripts::Sivrena
