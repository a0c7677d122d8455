// The update-mirror model: the object's update state passed on to the objects it holds.
#include "scripts/player/mirror.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/mirror_model.h"

namespace scripts::Mirror
{
namespace
{
constexpr auto mao_Linked = RunOf<std::uint32_t>(kVars, "mao_Linked");
constexpr auto mao_Followers = RunOf<std::uint32_t>(kVars, "mao_Followers");
constexpr std::int32_t kOutOfUpdate = 0x200000;

// Each reference is read from the block in turn, over the count the run declares: two for
// mao_Linked, six for mao_Followers.
void SetRun(AI_Instance* instance, Run<std::uint32_t> run, std::int32_t disabled)
{
    for (std::uint32_t i = 0; i < run.count; ++i)
    {
        AI_Obj_SetUpdateDisabled(ObjectOf(GetAt(instance, run, i)), disabled);
    }
}
} // namespace

void fn_SetActive(ObjRef object, std::int32_t active)
{
    Procedure frame(object, kModel);
    // The sense flips here: active 0 gives 1, which disables the update, and any other value gives
    // 0.
    const std::int32_t disabled = active == 0;
    AI_Obj_SetUpdateDisabled(frame.object(), disabled);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    SetRun(instance, mao_Linked, disabled);
    SetRun(instance, mao_Followers, disabled);
}

int bhv_MirrorUpdateState()
{
    Procedure frame(RefOf(AI_CurObject), kModel);
    // With the bit set, out is true, active is 0 and disabled becomes 1 for the held objects too,
    // so they follow the state the object already has.
    const bool out = (AI_Obj_GetControlFlags(frame.object()) & kOutOfUpdate) != 0;
    fn_SetActive(frame.self(), out ? 0 : 1);
    return kGoOn;
}

} // namespace scripts::Mirror
