// The Silhouette's resting behaviour: it keeps the main actor as its target and, by the distance to it,
// turns to attack, taunts, or leaps closer, playing its idle in between. Also the target choice after an
// appearance and the engagement of a target.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Silhouette
{
namespace
{
constexpr std::int32_t kWatchStateFirst = 3;
constexpr std::int32_t kWatchStateDecide = 51;
constexpr std::int32_t kStateAfterEntry = 320;
constexpr std::int32_t kStateTaunt = 361;
constexpr std::int32_t kStateTaunting = 362;
constexpr std::int32_t kWatchStateLeap = 15;
constexpr std::int32_t kStateToAttack = 7;
constexpr std::int32_t kFirstTaunt = 42;
constexpr std::int32_t kTaunts = 5;
constexpr std::int32_t kWatchFlagMainActorOnly = 0x80;
// In radians this is pi/4, or 45 degrees; fn_Target_Choose passes it twice to the actor search.
constexpr float kQuarterTurn = 0.785398f;

// The result starts at 0, so the target counts as out of reach if the native writes nothing.
bool WatchCanHit(ObjRef me)
{
    std::int32_t yes = 0;
    fnb_CanHitTarget(me, &yes);
    return yes != 0;
}

// Decide and the end of a taunt both come through here, so mi_State is already 15 when the switch
// to the leap is made.
void WatchToLeap(ObjRef me, AI_Instance* self)
{
    Set(self, mi_State, kWatchStateLeap);
    fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Leap));
}

// The tests run in order of priority and at most one branch is taken. A near target that fails the
// attack test can still lead to a leap through the third test, when mb_Attacking is 1 and
// mb_NoLocationPath is 0.
void Decide(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    // fn_Target_Choose may have set another target; each decision puts the main actor back before
    // the distance is read.
    fn_SetTarget(me, kMainActor);
    const bool hasTarget = Get(self, mo_Target) != kNoObject;
    const std::int32_t d = TargetDistance(self);
    // Both bounds are inclusive. Without a target neither far nor near holds, which leaves the
    // last two branches.
    const bool far = hasTarget && d >= Get(self, mi_FarDistance);
    const bool near = hasTarget && d <= Get(self, mi_NearDistance);
    const float now = AI_Time_GetCurrent();
    // The pause must be strictly exceeded: with mf_LastAttackEnd at 20 and mf_AttackPause at 3, an
    // attack can start after time 23, not at it.
    if (near && now - Get(self, mf_LastAttackEnd) > Get(self, mf_AttackPause) && Get(self, mb_Attacking) == 0)
    {
        Enemies::fn_Flag_Set(Get(self, mo_Spawner), 1);
        fn_TurnInPlace_Start(me, FunctionIn(self, mfn_Bhv_Attack), kStateToAttack, Unit(Get(self, mv_Target_Offset)),
                             Get(self, mo_Target));
    }
    else if (far && now - Get(self, mf_NextTauntTime) > Get(self, mf_TauntInterval))
    {
        if (WatchCanHit(me))
        {
            // bhv_Watch never sets kStateTaunt itself. The state travels with the turn, together
            // with the watch behaviour, whose case for it starts the taunt.
            fn_TurnInPlace_Start(me, FunctionIn(self, mfn_Bhv_Watch), kStateTaunt, Unit(Get(self, mv_Target_Offset)),
                                 Get(self, mo_Target));
        }
        else
        {
            WatchToLeap(me, self);
        }
    }
    else if (Get(self, mb_Attacking) == 1 && Get(self, mb_NoLocationPath) == 0)
    {
        WatchToLeap(me, self);
    }
    else if (ActionEnded(object))
    {
        // The near branch needs mb_Attacking at 0, so clearing it once the action has ended makes
        // the next attack possible.
        Set(self, mb_Attacking, 0);
        Play(me, kIdleAction);
    }
}
} // namespace

// Measures between the target offset and mv_Nav_Sight, rounded to a whole number because the near
// and far bounds are integers: a length of 2.6 is compared as 3.
std::int32_t TargetDistance(const AI_Instance* self)
{
    return AI_RoundToInt(COL_Length(COL_Sub(Get(self, mv_Target_Offset), Get(self, mv_Nav_Sight))));
}

// Runs one state case per call on the current object and instance. A state written here takes
// effect on the next call, since the switch is not evaluated again.
int bhv_Watch()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    if (BehaviourWaits(me, self, object))
    {
        return StopTrack();
    }
    switch (Get(self, mi_State))
    {
    case kWatchStateFirst:
        // The flag is raised but not lowered here: when the target cannot be hit, mb_AttackFlag
        // keeps its earlier value.
        if (WatchCanHit(me))
        {
            Set(self, mb_AttackFlag, 1);
        }
        Set(self, mi_State, kWatchStateDecide);
        break;
    case kWatchStateDecide:
        Decide(me, self, object);
        break;
    case kStateAfterEntry:
        // Holds back the first decision until the action in progress has ended, so that Decide
        // cannot cut it short.
        if (ActionEnded(object))
        {
            Set(self, mi_State, kWatchStateDecide);
        }
        break;
    case kStateTaunt:
        // The state moves on in the same pass, so the taunt is started once and not restarted on
        // each call.
        Play(me, kFirstTaunt + AI_Rand_Int(0, kTaunts));
        Set(self, mi_State, kStateTaunting);
        break;
    case kStateTaunting:
        if (ActionEnded(object))
        {
            const float interval = Get(self, mf_TauntInterval);
            // With an interval of 4, a taunt ending at time 10 and a random part of 1.5, this
            // stores 15.5. Decide then waits for one more interval, so the next taunt can come
            // after 19.5.
            Set(self, mf_NextTauntTime, AI_Time_GetCurrent() + AI_Rand_Float(0.0f, interval) + interval);
            // A taunt is followed by a leap unless mb_NoLocationPath is set; in that case the
            // watch goes back to deciding.
            if (Get(self, mb_NoLocationPath) != 0)
            {
                Set(self, mi_State, kWatchStateDecide);
            }
            else
            {
                WatchToLeap(me, self);
            }
        }
        break;
    default:
        // Any state without a case above, such as 7 or 15, restarts the watch from idle.
        Set(self, mi_State, kWatchStateDecide);
        Play(me, kIdleAction);
        break;
    }
    return kGoOn;
}

void fn_Target_Choose(ObjRef actor, std::int32_t silent)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = Get(self, mo_Now_Me);
    ObjRef choice = kNoObject;
    // With this flag set, the search is skipped and the main actor is taken whatever the aim
    // direction or filter.
    if ((Get(self, mi_ActorFlags) & kWatchFlagMainActorOnly) != 0)
    {
        choice = kMainActor;
    }
    else
    {
        MATH_Vector direction{};
        fnv_GetAimVector(actor, &direction);
        std::int32_t filter = 0;
        fni_GetTargetFilter(actor, &filter);
        Combat_Manager::fno_FindBestActor(Keys()[kCombatManager], &choice, Get(self, mi_AlliedType), me,
                                          Get(self, mv_Nav_Position), direction, kQuarterTurn, kQuarterTurn, 0.0f, 0.0f,
                                          filter);
    }
    if (choice != kNoObject)
    {
        // Having attackers changes nothing but the dialog choice: 3 if the target has them, 2 if
        // not. The engagement that follows is the same.
        std::int32_t attacked = 0;
        Enemies_FightManager::fni_Target_HasAttackers(Keys()[kFightManager], &attacked, me, choice, 0);
        fn_Dialog_RandomPlay(actor, attacked != 0 ? 3 : 2);
        fn_Target_Engage(actor, choice);
        Set(self, mi_State, kStateToAttack);
        fn_SetDestination(actor, PositionOf(choice));
        return;
    }
    // A nonzero silent suppresses both the report and the return to idle, leaving the current
    // action running.
    if (silent == 0)
    {
        Diag_Hook("ERROR");
        // Idle is started only when another action is current, so an idle already playing is not
        // restarted.
        if (CurrentAction(frame.object()) != kIdleAction)
        {
            Play(actor, kIdleAction);
        }
    }
}

// Makes the object the target, the engaged object and the look-at target together, then adds a
// cry-for-help zone at the actor's position. Passing kNoObject leaves the earlier engagement as it
// was; it does not clear it.
void fn_Target_Engage(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || object == kNoObject)
    {
        return;
    }
    fn_SetTarget(actor, object);
    Set(self, mo_Engaged, object);
    Set(self, mb_EngagedSet, 1);
    Set(self, mo_LookAt_Target, object);
    Combat_Manager::fni_CryForHelp_AddZone(Keys()[kCombatManager], static_cast<std::int32_t>(Get(self, mo_Now_Me)),
                                           object, Get(self, mv_Nav_Position), 10.0f);
}

// The action is ignored: the range written is 0 for every attack.
void fnf_GetAttackRange(ObjRef actor, float* out, std::int32_t /*action*/)
{
    Procedure frame(actor, kModel);
    Diag_Hook("Silhouette should always be in range for an attack, so...");
    *out = 0.0f;
}

} // namespace scripts::Silhouette
