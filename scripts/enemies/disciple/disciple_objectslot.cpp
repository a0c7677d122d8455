// The Disciple's test of its cinematic pair: the enable flag and the link it works with.
#include "scripts/enemies/disciple/disciple.h"

#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Disciple
{

void fnb_IsObjectSlotSet(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = Get(self, mi_Cinematic_StartNow) != 0 && ObjectOf(Get(self, o_Cinematic_Link)) ? 1 : 0;
}

} // namespace scripts::Disciple
