// stand-in: see driven.h.
#include "scripts/objects/driven.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Driven
{

void fn_GetStep(ObjRef object, float* out, ObjRef actor, float rate, std::int32_t direction)
{
    Talvan::LogStandIn("Driven::fn_GetStep", object,
                       {static_cast<double>(actor), rate, static_cast<double>(direction)});
    *out = static_cast<float>(Talvan::StandInAnswer(direction < 0 ? "Driven::fn_GetStep-" : "Driven::fn_GetStep"));
}

void fn_ApplyStep(ObjRef object, std::int32_t* out, float step, std::int32_t flag)
{
    Talvan::LogStandIn("Driven::fn_ApplyStep", object, {step, static_cast<double>(flag)});
    *out = 0;
}

void fn_PlaceActor(ObjRef object, ObjRef actor, std::int32_t slot, float rate)
{
    Talvan::LogStandIn("Driven::fn_PlaceActor", object,
                       {static_cast<double>(actor), static_cast<double>(slot), rate});
}

void fnb_IsFinished(ObjRef object, std::int32_t* out)
{
    Talvan::LogStandIn("Driven::fnb_IsFinished", object, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Driven::fnb_IsFinished", 1.0));
}

} // namespace scripts::Driven
