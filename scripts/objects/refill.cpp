// stand-in: see refill.h.
#include "scripts/objects/refill.h"

#include "scripts/kit/description.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Refill
{
namespace
{
// The refill object's state and target, as its armed test reads them.
constexpr CrossRow kReads[] = {
    {"RefillState", "Refill", 48, type::Int, "Refill::fnb_IsArmed"},
    {"RefillTarget", "Refill", 116, type::Object, "Refill::fnb_IsArmed"},
};
// Found by name in kReads at compile time; the type given here has to agree with the row, an Int
// at 48.
constexpr auto kState = CrossOf<std::int32_t>(kReads, "RefillState");
constexpr auto kTarget = CrossOf<std::uint32_t>(kReads, "RefillTarget");
} // namespace

// Both conditions must hold: state 1 with a target gives 1, while state 2 with a target, or state
// 1 with kNoObject, gives 0.
void fnb_IsArmed(ObjRef object, std::int32_t* out)
{
    const AI_Instance* instance = InstanceOf(object);
    *out = Get(instance, kState) == 1 && Get(instance, kTarget) != kNoObject;
}

void fn_ReportUse(ObjRef object)
{
    Talvan::LogStandIn("Refill::fn_ReportUse", object, {});
}

void fn_FinishUse(ObjRef object)
{
    Talvan::LogStandIn("Refill::fn_FinishUse", object, {});
}

// Passes the raw state on without the target test of fnb_IsArmed, so state 1 gives 1.0 even when
// no target is set.
void fn_GetPickupMode(ObjRef object, float* out)
{
    *out = static_cast<float>(Get(InstanceOf(object), kState));
}

} // namespace scripts::Refill
