/*
 * Answers state questions from other actors with 1 or 0 and sends this actor's own questions
 * through the shared send routine. The answer starts as yes, and only the life and position
 * categories can turn it into no.
 */
#include "scripts/enemies/pouncer/pouncer_comm.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/pouncer/pouncer_rows.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
void fnm_ActorComm_State(ObjRef pouncer, AI_Message* answer, const AI_Message& request)
{
    static KeyCache keys({KeySpec{type::Function, kKnockDownKey}});
    keys.Refresh();
    Procedure frame(pouncer, kModelKey);
    AI_Msg_Reset(answer);
    const AI_Instance* self = frame.instance();
    const auto id = static_cast<std::uint32_t>(request.id);
    const std::uint32_t sub = id & 0xF;
    const std::int32_t hp = Get(self, mi_HP);
    bool yes = true;
    if (id & common::kCommLife)
    {
        // Question 1 fails when i1 is 1 or health is gone, question 2 while health is left. At 0
        // health, 1 gets no and 2 gets yes.
        yes = !(sub == 1 && (request.i1 == 1 || hp <= 0)) && !(sub == 2 && hp > 0);
    }
    else if (id & common::kCommPosition)
    {
        // Question 1 needs a resolved key as well as track 2 running it.
        yes = sub != 1 || (keys[0] != 0 && AI_Flow_IsTrackFunction(2, ADDR32_ToPtrAs<AI_Function>(keys[0])) != 0);
    }
    answer->id = self && yes ? 1 : 0;
}

void fni_ActorComm_Query(ObjRef pouncer, std::int32_t* out, ObjRef receiver, std::int32_t category,
                         std::int32_t question, std::int32_t parameter)
{
    Procedure frame(pouncer, kModelKey);
    *out = common::ActorComm_Send(common::fn_ActorComm_Build, pouncer, receiver, category, question, parameter);
}

} // namespace scripts::Pouncer
