// The enemy the Brute fights, the vectors derived from it, and the fight manager's record of it; the
// positions of its two feet; its membership of the three managers, the objects it destroys when it goes
// and the references it forgets.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Brute
{
namespace
{
constexpr auto kFightManagerReady = VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady");

// A manager is ready when its game-state flag is on; a world closing may have removed the game state's
// object.
bool Ready(Var<std::int32_t> flag)
{
    const ObjRef state = Keys()[kGameState];
    return !(ObjectOf(state) && !ObjectOf(state)) && Get(GameStateOf(state), flag) != 0;
}

// Destroys the object the variable holds and clears the variable; false when the destroy ended the run.
// Unlike common::DestroyHeld, the variable is cleared before the destruction, whatever it answers.
bool DestroyHeld(AI_Instance* self, Var<ObjRef> variable)
{
    const ObjRef object = Get(self, variable);
    if (object == kNoObject)
    {
        // An empty variable counts as success, so a caller's loop moves on to the next part.
        return true;
    }
    Set(self, variable, kNoObject);
    return AI_Obj_Destroy(ObjectOf(object)) == kGoOn;
}
} // namespace

// Sets, refreshes or clears the enemy. Called again with the same enemy, it renews the vectors and
// moves the smoothed one on, but sends the fight manager no new target.
void fn_Target_Set(ObjRef brute, ObjRef enemy)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef previous = Get(self, mo_Enemy);
    if (enemy == kNoObject)
    {
        // Zeroing mv_FromEnemy_Smoothed matters for later: the next enemy finds it at zero and
        // starts from its real vector instead of drifting over from an old one.
        for (const Var<MATH_Vector> v :
             {mv_Enemy_Position, mv_Enemy_Sight, mv_ToEnemy, mv_ToEnemy_FlatDir, mv_ToEnemy_Dir, mv_FromEnemy,
              mv_FromEnemy_FlatDir, mv_FromEnemy_Dir, mv_FromEnemy_Smoothed})
        {
            Set(self, v, MATH_Vector{});
        }
        // The speed history is wiped when an enemy is lost, not on repeated calls without one.
        if (previous != kNoObject)
        {
            fn_EnemySpeedHistory_Fill(brute, {});
        }
    }
    else
    {
        const MATH_Vector at = PositionOf(enemy);
        MATH_Vector sight{};
        AI_Obj_GetSight(ObjectOf(enemy), &sight);
        const MATH_Vector home = Get(self, mv_Home);
        // Measured from the recorded position. With home at (1, 2, 0) and the enemy at (4, 6, 0),
        // to is (3, 4, 0) and from is (-3, -4, 0).
        const MATH_Vector to{at.x - home.x, at.y - home.y, at.z - home.z};
        const MATH_Vector from{-to.x, -to.y, -to.z};
        Set(self, mv_Enemy_Position, at);
        Set(self, mv_Enemy_Sight, sight);
        Set(self, mv_ToEnemy, to);
        Set(self, mv_ToEnemy_FlatDir, FlatUnit(to));
        Set(self, mv_ToEnemy_Dir, Unit(to));
        Set(self, mv_FromEnemy, from);
        Set(self, mv_FromEnemy_FlatDir, FlatUnit(from));
        Set(self, mv_FromEnemy_Dir, Unit(from));
        const MATH_Vector smoothed = Get(self, mv_FromEnemy_Smoothed);
        if (IsZero(smoothed))
        {
            Set(self, mv_FromEnemy_Smoothed, from);
        }
        else
        {
            const float dt = AI_Time_GetFrameTime();
            // Moves the smoothed vector by the fraction dt of the remaining gap. With 2 held, 10
            // wanted and a frame of 0.05, it becomes 2 + 8 * 0.05 = 2.4.
            Set(self, mv_FromEnemy_Smoothed,
                MATH_Vector{smoothed.x + (from.x - smoothed.x) * dt, smoothed.y + (from.y - smoothed.y) * dt,
                            smoothed.z + (from.z - smoothed.z) * dt});
        }
        if (previous == kNoObject)
        {
            // The first enemy after none fills the whole history with its current speed, so the
            // average is usable at once.
            MATH_Vector speed{};
            AI_Dyn_GetSpeed(ObjectOf(enemy), &speed);
            fn_EnemySpeedHistory_Fill(brute, speed);
        }
    }
    // A world closing may have removed the fight manager before the Brute.
    const ObjRef fight = Keys()[kFightManager];
    if (ObjectOf(fight))
    {
        const ObjRef me = Get(self, mo_Me);
        const ObjRef registered = Get(self, mo_Enemy_Registered);
        // Catches a registration that no longer agrees with mo_Enemy and releases it, so the
        // manager does not keep this Brute on a target it has left.
        if (registered != kNoObject && registered != previous)
        {
            Enemies_FightManager::fn_Actor_ReleaseTarget(fight, registered, me);
        }
        // Going from A to B releases A, sets B and then passes B as the parameter. Going from A to
        // none releases A and passes no object.
        if (enemy != previous)
        {
            if (previous != kNoObject)
            {
                Enemies_FightManager::fn_Actor_ReleaseTarget(fight, previous, me);
            }
            if (enemy != kNoObject)
            {
                Enemies_FightManager::fn_Actor_SetTarget(fight, enemy, me);
            }
            Enemies_FightManager::fn_Actor_SetParamB(fight, me, enemy);
        }
    }
    // Written after the manager calls; both variables end up equal, so the check on the registered
    // enemy fires only if one of them is changed in between.
    Set(self, mo_Enemy, enemy);
    Set(self, mo_Enemy_Registered, enemy);
}

// Drops the enemy and the spawner link, then destroys the parts the Brute owns and finally its
// effects carrier.
void fn_HeldObjects_Destroy(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef enemy = Get(self, mo_Enemy);
    if (ObjectOf(enemy))
    {
        Diag_Hook("AI Error: The Target is still valid. Impossible");
    }
    // The target is cleared whether or not its object still exists, so the fight manager's record
    // goes too.
    if (enemy != kNoObject)
    {
        fn_Target_Set(brute, kNoObject);
    }
    fn_Spawner_RemoveReference(brute);
    for (const Var<ObjRef> part :
         {mo_LeftFoot, mo_RightFoot, mo_LeftKnee, mo_RightKnee, mo_Body, mo_ForeArm_A, mo_ForeArm_B})
    {
        // Once a destroy has ended the run, nothing more of the instance may be touched, so the
        // remaining steps are left out.
        if (!DestroyHeld(self, part))
        {
            return;
        }
    }
    for (std::int32_t zone = 0; zone < 4; ++zone)
    {
        // The zone references are dropped without destroying the objects here.
        SetAt(self, mao_AttackZone, zone, kNoObject);
    }
    const ObjRef carrier = Get(self, mo_FXCarrier);
    if (carrier != kNoObject)
    {
        // The carrier has to forget the Brute while it still exists, so this comes before its
        // destruction. Nothing follows that destroy, so its answer can be ignored.
        Enemies_FXCarrier::fn_Reference_Remove(carrier, Get(self, mo_Me));
        DestroyHeld(self, mo_FXCarrier);
    }
}

// The mode guards against doing things twice: a leave does nothing when removed or offline, a join
// does nothing when fighting. Callers therefore have to call this before they change the mode.
void fn_Managers_Register(ObjRef brute, std::int32_t join)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t mode = Get(self, mi_Mode);
    const ObjRef me = Get(self, mo_Me);
    const common::ManagerSet managers{Keys()[kActorManager], Keys()[kCombatManager], Keys()[kFightManager],
                                      Keys()[kGameState]};
    // The join adds only the fight manager and the feet; the leave takes the Brute off all three.
    if (join == 0)
    {
        if (mode == kModeRemoved || mode == kModeOffline)
        {
            return;
        }
        common::Managers_Leave(managers, me, Get(self, mi_AlliedType));
        for (const Var<ObjRef> foot : {mo_LeftFoot, mo_RightFoot})
        {
            if (Get(self, foot) != kNoObject)
            {
                Brute_Foot::fn_ActorManager_Remove(Get(self, foot));
            }
        }
        return;
    }
    if (mode == kModeFighting)
    {
        return;
    }
    if (Ready(kFightManagerReady) && ObjectOf(managers.fightManager))
    {
        Enemies_FightManager::fn_RegisterActor(managers.fightManager, me);
    }
    for (const Var<ObjRef> foot : {mo_LeftFoot, mo_RightFoot})
    {
        if (Get(self, foot) != kNoObject)
        {
            Brute_Foot::fn_ActorManager_Add(Get(self, foot));
        }
    }
}

// Forgets an object that is going away. The branches are tried in order, the two models before the
// variables, and the first match ends the search, so one call clears one link.
void fn_Reference_Remove(ObjRef brute, ObjRef object)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self || object == kNoObject)
    {
        return;
    }
    if (RunsModel(object, kSpawnerModel))
    {
        Set(self, mo_Spawner, kNoObject);
    }
    else if (RunsModel(object, kCarrierModel))
    {
        Set(self, mo_FXCarrier, kNoObject);
    }
    else if (Designates(Get(self, mo_Target), object))
    {
        Set(self, mo_Target, kNoObject);
    }
    else if (Designates(Get(self, mo_Enemy), object))
    {
        // Goes through fn_Target_Set and not a plain Set, so the enemy vectors, the speed history
        // and the fight manager's record are cleared along with the variable.
        fn_Target_Set(brute, kNoObject);
    }
    else if (Designates(Get(self, mo_Opponent), object))
    {
        Set(self, mo_Opponent, kNoObject);
    }
    else if (Designates(Get(self, mo_LookAt), object))
    {
        Set(self, mo_LookAt, kNoObject);
    }
    else if (Designates(Get(self, mo_Interaction_Sender), object))
    {
        Set(self, mo_Interaction_Sender, kNoObject);
    }
    else
    {
        // An object that matches no link is reported with its reference, and nothing changes.
        Diag_Hook("Object Model Type is NOT supported", {static_cast<float>(object)});
    }
}

// Looks the foot object up at the time of the call, so the position is current and not a stored
// copy.
void fnv_LeftFoot_GetPosition(ObjRef brute, MATH_Vector* out)
{
    Procedure frame(brute, kModel);
    *out = PositionOf(Get(frame.instance(), mo_LeftFoot));
}

void fnv_RightFoot_GetPosition(ObjRef brute, MATH_Vector* out)
{
    Procedure frame(brute, kModel);
    *out = PositionOf(Get(frame.instance(), mo_RightFoot));
}

} // namespace scripts::Brute
