// The final boss's walk to its target before the fight: idle at first, then a grid path planned to the
// target whenever the fight manager lets it act, and the behaviour that follows once the path is underway.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiscript.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto mi_Nav_PathIndex = V<std::int32_t>("mi_Nav_PathIndex");
constexpr auto mb_Nav_PathUnderway = V<std::int32_t>("mb_Nav_PathUnderway");
constexpr auto mo_Bhv_AfterApproach = V<std::uint32_t>("mo_Bhv_AfterApproach");
constexpr std::int32_t kIdle = 81;
} // namespace

int bhv_Approach()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    TakeOnline(me, self, "Morvek::bhv_Approach");
    if (Waiting(self, object))
    {
        return kGoOn;
    }
    switch (Get(self, mi_State))
    {
    case 1:
        PlayAction(me, object, kIdle);
        break;
    case 2:
    {
        std::int32_t idle = 0;
        fnb_Fight_IsIdle(me, &idle);
        if (idle == 0)
        {
            fn_Navigation_ClearCheckDelay(me);
            break;
        }
        std::int32_t hasPath = 0;
        fnb_Navigation_HasPath(me, &hasPath);
        if (hasPath == 0)
        {
            fn_Navigation_FindPath(me, PositionOf(Get(self, mo_Target)));
        }
        if (Get(self, mi_Nav_PathIndex) != -1)
        {
            Set(self, mb_Nav_PathUnderway, 1);
            Set(self, mi_State, 7);
        }
        break;
    }
    case 7:
        Diag_Hook("Morvek::bhv_Approach");
        fn_Behaviour_Switch(me, Get(self, mo_Bhv_AfterApproach));
        break;
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::Morvek
