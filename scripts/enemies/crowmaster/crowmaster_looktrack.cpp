// The CrowMaster's update on track 4: its sight, the guard layer action that answers an announced attack,
// its state for the fight manager, the first two frames' dynamics, and the cloth root and robe smoke that
// follow its body.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
// Smoke with this flag set is left where it is by FollowBody.
constexpr std::int32_t kSmokeStopped = 0x10000;

bool GuardBlockedByAction(std::int32_t action)
{
    return action == 54 || InRange(action, 72, 78);
}

// Asks for a guard action and plays it on a layer, beside the main action. guard starts at -1,
// which stands for none.
void Guard(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    std::int32_t guard = -1;
    fni_GetDodgeAction(me, &guard);
    std::int32_t canPlay = 0;
    fnb_Guard_CanPlay(me, &canPlay);
    // Of the numbers fni_GetDodgeAction may give, only 31 to 36 are played here: 30 is turned
    // away, 31 passes. The main action can also block the guard.
    if (guard == -1 || canPlay == 0 || GuardBlockedByAction(AI_Act_GetAction(object)) || !(guard > 30 && guard <= 36))
    {
        return;
    }
    AI_Act_SetLayerAction(object, guard);
    Set(self, mf_Timer_N, 0.0f);
    Set(self, mi_Attacking, 1);
}

// The cloth root takes position and sight from the robe channel, and only while online. The smoke
// follows the body's own position in whatever mode.
void FollowBody(AI_Instance* self, OBJ_GameObject* object)
{
    OBJ_GameObject* source = ObjectOf(Get(self, mo_Channel_Robe));
    if (Get(self, mi_ActorMode) == kModeOnline && source)
    {
        if (OBJ_GameObject* anchored = ObjectOf(Get(self, mo_Cloth_Root)))
        {
            MATH_Vector at{};
            MATH_Vector sight{};
            AI_Obj_GetPosition(source, &at);
            AI_Obj_GetSight(source, &sight);
            AI_Obj_SetPosition(anchored, at);
            AI_Obj_SetSightAndUp(anchored, sight, MATH_ZAxis);
        }
    }
    OBJ_GameObject* smoke = ObjectOf(Get(self, mo_FX_RobeSmoke));
    OBJ_GameObject* trail = ObjectOf(Get(self, mo_FX_RobeSmokeTrail));
    // The smoke and its trail are moved as a pair: if one is missing, neither follows.
    if (!smoke || !trail)
    {
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(object, &at);
    for (OBJ_GameObject* follower : {smoke, trail})
    {
        // Tested for each follower on its own, so a stopped smoke can stay behind while the trail
        // still moves.
        if ((AI_PartGen_GetFlags(follower) & kSmokeStopped) == 0)
        {
            AI_Obj_SetPosition(follower, at);
        }
    }
}
} // namespace

// Allows a guard only while online and outside the states 84 to 86, which also refuse interactions
// in Handled, and 170 to 176.
void fnb_Guard_CanPlay(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_State);
    *out =
        self && Get(self, mi_ActorMode) == kModeOnline && !InRange(state, 84, 86) && !InRange(state, 170, 176) ? 1 : 0;
}

// The sight is refreshed before the guard is chosen, and the cloth and smoke are placed last.
int bhv_UpdateTrack4()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    fn_Sight_Update(me);
    Set(self, mi_FrameReset, 0);
    Guard(me, self, object);
    Enemies_FightManager::fn_Actor_SetParamA(Keys()[kFightManager], Get(self, mo_Now_Me), Get(self, mi_State));
    const std::int32_t counter = Get(self, mi_StartCounter);
    // Spreads the start over two updates: the first only moves the counter from 0 to 1, the second
    // sets the dynamics flags and moves it to 2, where it stays. The else keeps both from
    // happening in one update.
    if (counter == 0)
    {
        Set(self, mi_StartCounter, 1);
    }
    else if (counter == 1)
    {
        AI_Dyn_SetFlags(object, 0, 0x20000000);
        Set(self, mi_StartCounter, 2);
    }
    FollowBody(self, object);
    return kGoOn;
}

} // namespace scripts::CrowMaster
