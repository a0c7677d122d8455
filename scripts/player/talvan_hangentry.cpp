// stand-in: the foot placement blend, the hang entry and the landing-zone
// announcement are not built yet; each logs its arguments (see talvan_calllog.h). The hang entry does the
// state-7 entry the hang needs (the air flag off, the foot placement ended, state 7 and the step, then the
// hang behaviour unless the track is kept, with an action when one is given; the weapons stay until they are
// built).
#include "engine/ai/natives/aidynamics.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_motionlater.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
void EnterHang(ObjRef actor, std::int32_t subState, std::int32_t noSwitch, std::int32_t action)
{
    static KeyCache<1> hang({{type::Function, kHangKey}});
    hang.Refresh();
    Procedure frame(actor, kModel);
    AI_Dyn_SetFlags(frame.object(), 0, 0x40000000);
    fn_SetFootPlacementMode(actor, 0, 5.0f, 0.0f);
    fn_SetState(actor, state::Hanging);
    fn_SetPlayerState(actor, subState);
    Set(frame.instance(), mi_State7Clear1, 0);
    Set(frame.instance(), mi_ShimmySide, 0);
    if (action != kNoAction)
    {
        fn_SetAction(actor, action);
    }
    if (!noSwitch)
    {
        fn_SwitchBehaviour(actor, hang.Function(0));
    }
}

} // namespace

void fn_SetFootPlacementMode(ObjRef actor, std::int32_t mode, float time, float parameter)
{
    LogStandIn("fn_SetFootPlacementMode", actor, {static_cast<double>(mode), time, parameter});
}

void fn_EnterState7WithoutAction(ObjRef actor, std::int32_t subState, std::int32_t noSwitch)
{
    LogStandIn("fn_EnterState7WithoutAction", actor,
               {static_cast<double>(subState), static_cast<double>(noSwitch)});
    EnterHang(actor, subState, noSwitch, kNoAction);
}

void fn_EnterState7(ObjRef actor, std::int32_t subState, std::int32_t noSwitch, std::int32_t action)
{
    LogStandIn("fn_EnterState7", actor,
               {static_cast<double>(subState), static_cast<double>(noSwitch), static_cast<double>(action)});
    EnterHang(actor, subState, noSwitch, action);
}

void fn_AnnounceLandingZone(ObjRef actor, const MATH_Vector& point, ObjRef owner)
{
    LogStandIn("fn_AnnounceLandingZone", actor, {point.x, point.y, point.z, static_cast<double>(owner)});
}

} // namespace scripts::Talvan
