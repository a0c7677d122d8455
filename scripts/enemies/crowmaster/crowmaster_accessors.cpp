// The CrowMaster's one-variable accessors and its attack's hit list.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
// Has to match the length of mao_Attack_Hits: a smaller number would leave old hits behind, a
// larger one would index past the run.
constexpr std::int32_t kAttackHitEntries = 10;

// T is deduced from the handle and from the value, so both must agree exactly; an int passed for a
// float variable does not compile.
template <class T> void SetOne(ObjRef actor, Var<T> variable, const T& value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), variable, value);
}
} // namespace

void fnb_Entry_IsCinematic(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const std::int32_t state = Get(frame.instance(), mi_Cinematic_State);
    *out = state == 1 || state == 2 ? 1 : 0;
}

void fn_Cinematic_RestoreInit(ObjRef actor)
{
    Procedure frame(actor, kModel);
    // Without a recorded action source there is nothing to restore and the call does nothing.
    if (frame.instance() && Get(frame.instance(), mo_Cinematic_ActionSource) != kNoObject)
    {
        AI_Act_RestoreInitAction(frame.object());
    }
}

// Every bit of the mask must be set, not just one: flags 0x6 pass mask 0x2 but fail mask 0x9, and
// a mask of 0 always passes.
void fnb_TargetState_Test(ObjRef actor, std::int32_t* out, std::int32_t mask)
{
    Procedure frame(actor, kModel);
    *out = (Get(frame.instance(), mi_TargetState_Flags) & mask) == mask ? 1 : 0;
}

void fnv_GetTargetSmoothedSpeed(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mv_Target_SmoothedSpeed);
}

void fn_Sight_SetTurnRate(ObjRef actor, float value)
{
    SetOne(actor, mf_Sight_TurnRate, value);
}

void fn_Sight_SetTurnHold(ObjRef actor, float value)
{
    SetOne(actor, mf_Sight_TurnHold, value);
}

void fn_Sight_SetTurnActive(ObjRef actor, std::int32_t value)
{
    SetOne(actor, mb_Sight_TurnActive, value);
}

void fn_Attack_ClearHits(ObjRef actor)
{
    Procedure frame(actor, kModel);
    // Overwrites all the entries, used or not, so no count of hits has to be known.
    for (std::int64_t i = 0; i < kAttackHitEntries; ++i)
    {
        SetAt(frame.instance(), mao_Attack_Hits, i, kNoObject);
    }
}

} // namespace scripts::CrowMaster
