// stand-in: see brute_hintreads.h.
#include "scripts/enemies/brute/brute_hintreads.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Brute_Foot
{

void fno_GetOwner(ObjRef foot, ObjRef* out)
{
    // The call is logged before the answer is read, with an empty argument list because the foot
    // is the only input.
    Talvan::LogStandIn("Brute_Foot::fno_GetOwner", foot, {});
    *out = static_cast<ObjRef>(Talvan::StandInAnswer("Brute_Foot::fno_GetOwner"));
}

void fni_GetFoot(ObjRef foot, std::int32_t* out)
{
    Talvan::LogStandIn("Brute_Foot::fni_GetFoot", foot, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Brute_Foot::fni_GetFoot"));
}

} // namespace scripts::Brute_Foot

namespace scripts::Brute
{

void fno_HotSpot_Get(ObjRef brute, ObjRef* out, std::int32_t channel)
{
    // The channel is widened to double for the log's argument list, but it does not select the
    // answer, which is looked up by name alone.
    Talvan::LogStandIn("Brute::fno_HotSpot_Get", brute, {static_cast<double>(channel)});
    *out = static_cast<ObjRef>(Talvan::StandInAnswer("Brute::fno_HotSpot_Get"));
}

} // namespace scripts::Brute
