// stand-in: see spawner_used.h.
#include "scripts/objects/spawner_used.h"

#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::objects
{

void fn_Spawner_SetUsed(ObjRef spawner, std::int32_t value)
{
    constexpr auto mi_Used = VarOf<std::int32_t>(Enemies_Spawner::kVars, "mi_Used");
    // The frame is opened with the spawner's model as well as the object, and supplies the
    // instance that Set writes to.
    Procedure frame(spawner, Enemies_Spawner::kModel);
    Set(frame.instance(), mi_Used, value);
}

} // namespace scripts::objects
