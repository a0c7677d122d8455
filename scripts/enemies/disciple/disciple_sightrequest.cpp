// The Disciple's line-of-sight requests: whether one may be posted now, and the post.
#include "scripts/enemies/disciple/disciple.h"

#include "scripts/enemies/common/common.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/procedure.h"

namespace scripts::Disciple
{

// CinematicRunning is passed as a function rather than as its answer, which leaves the shared rule
// to decide whether to call it. Without an instance the answer is 0.
void fnb_SightRequest_IsAllowed(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = self && common::SightRequest_IsAllowed(Get(self, mi_SightRequest_Pending), Get(self, f_SightTest_Cooldown),
                                                  RunsBehaviour(self, af_Bhv_Combat), CinematicRunning)
               ? 1
               : 0;
}

void fn_SightRequest_Post(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    common::SightRequest_Post(Get(self, f_SightRequest_Elapsed),
                              "DISCIPLE:: Watch'it,  TOO many Line Of Sight Request are done");
    // The elapsed time is restarted only after the shared post has received it. The pending mark
    // set next is one of the values fnb_SightRequest_IsAllowed reads.
    Set(self, f_SightRequest_Elapsed, 0.0f);
    Set(self, mi_SightRequest_Pending, 1);
}

} // namespace scripts::Disciple
