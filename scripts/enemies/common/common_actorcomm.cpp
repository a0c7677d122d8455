#include "scripts/enemies/common/common_actorcomm.h"

#include "engine/ai/aimessages.h"
#include "scripts/kit/diag.h"

namespace scripts::common
{

void fn_ActorComm_Dispatch(const ActorCommModel& model, ObjRef actor, ObjRef reported, AI_Message* out,
                           AI_Message* request)
{
    AI_Message answer{};
    AI_Msg_Reset(&answer);
    const auto word = static_cast<std::uint32_t>(request->id);
    if (word & kCommInteractionBits)
    {
        model.interact(actor, &answer, request);
    }
    else if (word & kCommQueryBits)
    {
        model.queries(actor, &answer, *request);
    }
    else if (word & kCommStateBits)
    {
        model.state(actor, &answer, *request);
    }
    else
    {
        Diag_Hook(model.unsupported, {static_cast<float>(reported), static_cast<float>(request->id)});
    }
    *out = answer;
}

} // namespace scripts::common
