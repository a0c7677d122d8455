#include "scripts/enemies/horde/horde_displace.h"

#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Horde
{

void fn_Push_Reset(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_Push_Value, 0);
    Set(self, mi_Push_Kind, 0);
    Set(self, mf_Push_Duration, 0.0f);
    Set(self, mf_Push_Remaining, 0.0f);
    Set(self, mf_Push_Speed, 0.0f);
    Set(self, mf_Push_TargetSpeed, 0.0f);
    Set(self, mv_Push_Dir, MATH_Vector{});
    Set(self, mv_Push_Start, MATH_Vector{});
    Set(self, mo_Push_Toward, kNoObject);
}

void fni_Push_IsActive(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mf_Push_Remaining) > 0.0f ? 1 : 0;
}

} // namespace scripts::Horde
