// The combat manager's teardown on the removal of its object, and its restore after a rewind.
#include "scripts/enemies/coordination/combat_manager.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Combat_Manager
{

int bhv_TeardownRegister()
{
    static KeyCache keys({KeySpec{type::Function, kTeardownKey}});
    keys.Refresh();
    AI_Flow_SetEventListener(AI_CurObject, ObjectOf(Get(AI_CurInstance, mo_Me)), kEventRemoval, keys.Function(0));
    return kGoOn;
}

int bhv_Teardown()
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    // Spawners releasing their references in the same frame must no longer call the manager.
    Set(GameStateOf(keys[0]), kUniversePresent, 0);
    // The other targets' rows only hold copies of target 0's probes.
    for (std::int32_t j = 0; j < kSlots32; ++j)
    {
        OBJ_GameObject* probe = ObjectOf(GetAt(self, mao_SlotProbe, {j, 0}));
        if (!probe)
        {
            continue;
        }
        const std::int32_t result = AI_Obj_Destroy(probe);
        if (result != kGoOn)
        {
            return result;
        }
    }
    return kGoOn;
}

int bhv_RewindRestore()
{
    AI_Instance* self = AI_CurInstance;
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        for (std::int32_t j = 0; j < kSlots32; ++j)
        {
            SetAt(self, mai_SlotAttackKind, {j, i}, 0);
            SetAt(self, mai_SlotAttackReady, {j, i}, 0);
            SetAt(self, maf_SlotReadyTime, {j, i}, 0.0f);
        }
    }
    Set(self, mi_ForceUpdate, 1);
    if (AI_Vcr_IsRewindFinishing() != 0)
    {
        fn_SlotProbes_ToMainActor(RefOf(AI_CurObject));
    }
    return kGoOn;
}

} // namespace scripts::Combat_Manager
