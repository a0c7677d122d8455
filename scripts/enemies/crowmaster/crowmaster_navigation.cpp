// The CrowMaster's copies of the navigation procedures: no debug step and no test of the cells ahead, the
// own speed pushed unscaled, its mark lifted while it holds its start cell and put back only while the grid
// keeping is on, a destination straight above reported, the target always told to the fight manager.
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_answers.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::CrowMaster
{
namespace
{
// Starts from the bindings taken from the model's key and rows and overrides those that differ
// here. Being consteval, the whole record is settled at compile time, so the wrappers below pass a
// constant.
consteval common::NavCopy NavigationMakeCopy()
{
    common::NavCopy c = common::NavCopyOf(kModelKey, kStatedRows);
    c.cell = VarOf<std::int32_t>(kStatedRows, "mi_GridCell");
    c.cellHeld = VarOf<std::int32_t>(kStatedRows, "mb_Grid_Marking");
    // The held cell's position is kept in mv_StartPosition, the name fn_Grid_UpdateOccupation also
    // writes its mark's centre to, so a change of meaning here has to be made there as well.
    c.heldCell = VarOf<MATH_Vector>(kStatedRows, "mv_StartPosition");
    c.debug = common::kNone<std::int32_t>;
    c.occupyNeedsActive = true;
    c.ownSpeedFactor = 1.0f;
    c.reportsNoHeading = true;
    return c;
}
constexpr common::NavCopy kNav = NavigationMakeCopy();
constexpr auto mv_Nav_WantedDir = VarOf<MATH_Vector>(kStatedRows, "mv_Nav_WantedDir");
constexpr auto kNavigationTarget = VarOf<ObjRef>(kStatedRows, "mo_Target");
const KeySpec kNavigationKeys[] = {{40, Global::kObjectKey}};

// The turn mode of the action, the model's own action tests in order.
std::int32_t TurnMode(ObjRef actor, std::int32_t action)
{
    // Both ends belong to the range: 12 and 39 give mode 3, while 40 falls through to the default
    // mode 1.
    if (action >= 12 && action <= 39)
    {
        return 3;
    }
    // Action 48 lies in this range too, so a combat turn gives it mode 4 and only otherwise does
    // it reach mode 2 at the end. The order of the tests matters for it.
    if (action >= 46 && action <= 52)
    {
        std::int32_t combat = 0;
        fnb_Action_IsCombatTurn(actor, &combat, action);
        if (combat != 0)
        {
            return 4;
        }
    }
    if (action == 3)
    {
        return 0;
    }
    return action == 42 || action == 48 ? 2 : 1;
}
} // namespace

void fn_Sight_Update(ObjRef actor)
{
    static KeyCache<1> cache(kNavigationKeys);
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    cache.Refresh();
    const std::int32_t action = AI_Act_GetAction(object);
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(cache[0], &cinematic);
    // Leaving here skips the state update and the target below as well as the turn.
    if (cinematic != 0)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    const bool driven = Get(self, mb_Sight_TurnActive) != 0 || Get(self, mf_Sight_TurnHold) != 0.0f;
    // The mode indexes both the rise and the highest rate; without a turn asked for or held, entry
    // 0 is read and the action is not looked at.
    const std::int32_t mode = driven ? TurnMode(actor, action) : 0;
    bool turns = false;
    const float rate =
        common::fnf_Turn_Step(Get(self, mf_Sight_TurnRate), driven, GetAt(self, maf_Sight_TurnAccel, mode), dt, &turns,
                              GetAt(self, maf_Sight_TurnRateMax, mode));
    // Stored even when the sight does not turn, so that the next frame's rise or decay goes on
    // from this rate.
    Set(self, mf_Sight_TurnRate, rate);
    if (turns)
    {
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(object, &speed);
        // The step is cut to 1: a rate of 30 over 0.02 gives 0.6, a rate of 90 would give 1.8 and
        // becomes 1.
        common::fnb_Turn_Eased(object, Get(self, mv_Nav_Sight), Get(self, mv_Nav_WantedDir), std::min(dt * rate, 1.0f),
                               speed);
        // The sight is read back from the object, so the next frame's turn starts from what the
        // object really holds.
        MATH_Vector now{};
        AI_Obj_GetSight(object, &now);
        Set(self, mv_Nav_Sight, now);
    }
    // Runs after the turn, with the new sight already stored, and also in frames without a turn.
    fn_Navigation_UpdateState(actor);
    const ObjRef target = Get(self, kNavigationTarget);
    if (target != kNoObject)
    {
        fn_SetTarget(actor, target);
    }
}

// This and the wrappers after it hand kNav to the shared procedures; what sets this model apart
// belongs in NavigationMakeCopy, not in them.
void fn_Navigation_UpdateState(ObjRef actor)
{
    common::Nav_UpdateState(kNav, actor);
}
void fn_Grid_ReleaseCell(ObjRef actor)
{
    common::Grid_ReleaseCell(kNav, actor);
}
// The path code's MarkOff calls this from its destructor, so it must bear being called on every
// way out of a scope.
void fn_Grid_OccupyCell(ObjRef actor)
{
    common::Grid_OccupyCell(kNav, actor);
}
void fn_Target_SmoothSpeed(ObjRef actor, const MATH_Vector& sample)
{
    common::Target_SmoothSpeed(kNav, actor, sample);
}
void fn_Navigation_SmoothSpeed(ObjRef actor, const MATH_Vector& sample)
{
    common::Nav_SmoothSpeed(kNav, actor, sample);
}
void fn_Target_ResetSpeedSamples(ObjRef actor, const MATH_Vector& sample)
{
    common::Target_ResetSpeedSamples(kNav, actor, sample);
}
void fn_SetDestination(ObjRef actor, const MATH_Vector& point)
{
    common::SetDestination(kNav, actor, point);
}
void fn_SetTarget(ObjRef actor, ObjRef target)
{
    common::SetTarget(kNav, actor, target);
}

} // namespace scripts::CrowMaster
