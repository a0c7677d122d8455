// Morvek's turning towards its wanted direction by the turn mode of its action, the turn's switches, and
// the action predicates that choose the mode.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/procedure.h"

#include <algorithm>

namespace scripts::Morvek
{
namespace
{
constexpr auto kTurnSightTurnActive = V<std::int32_t>("mb_Sight_TurnActive");
constexpr auto kTurnSightTurnHold = V<float>("mf_Sight_TurnHold");
constexpr auto kTurnSightTurnRate = V<float>("mf_Sight_TurnRate");
constexpr auto kTurnNavSight = V<MATH_Vector>("mv_Nav_Sight");
constexpr auto mv_Nav_WantedDir = V<MATH_Vector>("mv_Nav_WantedDir");
constexpr auto mv_Nav_SmoothedSpeed = V<MATH_Vector>("mv_Nav_SmoothedSpeed");
constexpr std::int32_t kModeAttack = 3;
constexpr std::int32_t kModeBase = 0;
constexpr std::int32_t kModeOther = 1;

// The result indexes maf_Sight_TurnRateMax and maf_Sight_TurnAccel. Outside final boss mode,
// action 17 gives 3, action 38 gives 0 and action 50 gives 1.
std::int32_t TurnMode(ObjRef actor, std::int32_t action)
{
    std::int32_t in = 0;
    fnb_Action_InAttackRange(actor, &in, action);
    if (in != 0)
    {
        return kModeAttack;
    }
    fnb_Action_InBaseSet(actor, &in, action);
    return in != 0 ? kModeBase : kModeOther;
}

} // namespace

// Steps the turn rate, turns the object by it, then updates the navigation state and sets the
// target again. Those last two also run when no turn took place, but a running cinematic skips
// everything, leaving the stored rate as it was.
void fn_Sight_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kCinematic], &cinematic);
    if (cinematic != 0)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    // Either switch is enough. The hold is among the timers bhv_Upkeep counts down, so it keeps
    // the turn driven after mb_Sight_TurnActive is cleared, until it reaches zero.
    const bool driven = Get(self, kTurnSightTurnActive) != 0 || Get(self, kTurnSightTurnHold) != 0.0f;
    // An undriven step takes the limits of mode 0, whatever action is playing.
    const std::int32_t mode = driven ? TurnMode(actor, AI_Act_GetAction(object)) : 0;
    bool turns = false;
    const float rate =
        common::fnf_Turn_Step(Get(self, kTurnSightTurnRate), driven, GetAt(self, maf_Sight_TurnAccel, mode), dt, &turns,
                              GetAt(self, maf_Sight_TurnRateMax, mode));
    Set(self, kTurnSightTurnRate, rate);
    // The step is frame time times rate, capped at 1. A rate of 16.5 over 0.04 s gives 0.66; over
    // 0.1 s it would be 1.65 and is cut to 1.
    if (turns)
    {
        // The CrowMaster's turn, but the speed carried through it is the smoothed one.
        common::fnb_Turn_Eased(object, Get(self, kTurnNavSight), Get(self, mv_Nav_WantedDir), std::min(dt * rate, 1.0f),
                               Get(self, mv_Nav_SmoothedSpeed));
        // The sight is read back from the object after the turn, so the next step starts from the
        // direction it really faces. ContactHurt in the upkeep sends the same vector with its
        // hurts.
        MATH_Vector now{};
        AI_Obj_GetSight(object, &now);
        Set(self, kTurnNavSight, now);
    }
    fn_Navigation_UpdateState(actor);
    if (const ObjRef target = Get(self, mo_Target); target != kNoObject)
    {
        fn_SetTarget(actor, target);
    }
}

void fn_Sight_SetTurnActive(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), kTurnSightTurnActive, value);
}

// fn_Sight_Update steps from the stored rate, so a value set here is the starting point of its
// next step and not a lasting speed.
void fn_Sight_SetTurnRate(ObjRef actor, float value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), kTurnSightTurnRate, value);
}

void fn_Sight_SetTurnHold(ObjRef actor, float value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), kTurnSightTurnHold, value);
}

// Both bounds are inclusive, and the range depends on the mode: action 13 gives 1 outside final
// boss mode and 0 in it, where 91 to 111 count.
void fnb_Action_InAttackRange(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    const bool finalBoss = InFinalBossMode(frame.instance());
    *out = finalBoss ? action >= 91 && action <= 111 : action >= 13 && action <= 23;
}

void fnb_Action_InBaseSet(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    const bool finalBoss = InFinalBossMode(frame.instance());
    *out = finalBoss ? action == 81 || action == 120 || action == 121 || action == 145
                     : action == 4 || action == 38 || action == 39 || action == 59;
}

// The cell is released before the state update and one is occupied after it, so the update runs
// between the two. Keep that order, as bhv_Upkeep calls this on each pass of the final fight.
void fn_Navigation_Refresh(ObjRef actor)
{
    fn_Grid_ReleaseCell(actor);
    fn_Navigation_UpdateState(actor);
    fn_Grid_OccupyCell(actor);
}

void fnv_GetSmoothedSpeed(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mv_Nav_SmoothedSpeed);
}

} // namespace scripts::Morvek
