// The CrowMaster's action setter and behaviour switch, which every behaviour goes through.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kCombatModeBits = 0x200000;

// The function running on track 2 is stored before the switch, because asking for it afterwards
// would return the new one. Behaviours that want to go back read it from mfn_Bhv_Previous.
void SwitchRemembering(AI_Instance* self, AI_Function* function)
{
    Set(self, mfn_Bhv_Previous, ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)));
    AI_Flow_SwitchTrack(2, function);
}
} // namespace

void fn_SetAction(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t, std::int32_t)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The outgoing action is read before fn_Action_Set replaces it: leaving one of 61 to 70 ends
    // the wait on kWaitAction.
    const std::int32_t current = AI_Act_GetAction(frame.object());
    if (InRange(current, 61, 70))
    {
        Set(self, mi_WaitFlags, Get(self, mi_WaitFlags) & ~kWaitAction);
    }
    fn_Action_Set(actor, action, transition);
    // Only 12 to 39 count as move actions here: 14 is remembered in mi_Last_Move_Action, while 55
    // leaves the earlier value in place.
    if (InRange(action, 12, 39))
    {
        Set(self, mi_Last_Move_Action, action);
        Set(self, mi_WaitFlags, Get(self, mi_WaitFlags) & ~kWaitMoveCleared);
    }
}

void fn_SwitchBehaviour(ObjRef actor, AI_Function* function)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const bool running = AI_Flow_IsTrackFunction(2, function) != 0;
    // Death and combat are not restarted while they already run. Any other function is switched to
    // again even when it is running, and then becomes its own mfn_Bhv_Previous.
    if (function == FunctionIn(self, mfn_Bhv_Death) || function == FunctionIn(self, mfn_Bhv_Combat))
    {
        if (running)
        {
            return;
        }
        if (function == FunctionIn(self, mfn_Bhv_Combat))
        {
            Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(self, mo_Now_Me), kCombatModeBits);
        }
    }
    SwitchRemembering(self, function);
}

} // namespace scripts::CrowMaster
