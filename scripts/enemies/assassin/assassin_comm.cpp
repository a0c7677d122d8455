/*
 * Answers actor messages by passing them through the common dispatcher, which gets this model's
 * three handlers in kComm. Interactions get an empty answer, while state questions are decided
 * here from the bits of the request's id and, in one case, the actor's life.
 */
#include "scripts/enemies/assassin/assassin_comm.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/assassin/assassin_reads.h"
#include "scripts/enemies/assassin/assassin_rows.h"
#include "scripts/enemies/assassin/assassin_setup.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Assassin
{
namespace
{
using namespace scripts::common;

constexpr auto kLife = CrossOf<float>(kReads, "Life");
constexpr ActorCommModel kComm = {fnm_ActorComm_Interact, fnm_ActorComm_Queries, fnm_ActorComm_State,
                                  "Communication {fnm_ActorComm}  - NOT Supported"};
} // namespace

void fnm_ActorComm(ObjRef actor, AI_Message* out, AI_Message* request)
{
    Procedure frame(actor, kModelKey);
    // Without both messages nothing is dispatched and the output stays untouched.
    if (!out || !request)
    {
        return;
    }
    fn_ActorComm_Dispatch(kComm, actor, actor, out, request);
}

void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message*)
{
    AI_Msg_Reset(out);
    out->sender = actor;
}

// The kind bits are tested in a fixed order and the first match decides; a word with none of them
// gets yes.
void fnm_ActorComm_State(ObjRef actor, AI_Message* out, const AI_Message& request)
{
    Procedure frame(actor, kModelKey);
    AI_Msg_Reset(out);
    const auto word = static_cast<std::uint32_t>(request.id);
    // The low four bits pick the question within its kind.
    const std::uint32_t sub = word & 0xF;
    // The action question comes first and is always yes.
    bool yes = true;
    if (word & kCommAction)
    {
    }
    else if (word & kCommPosition)
    {
        // With sub 3 and a life of 0 the answer is 0; with sub 2 it is 1 and life is not read.
        yes = sub != 3 || Get(frame.instance(), kLife) > 0.0f;
    }
    else if (word & kCommLife)
    {
        yes = sub != 1 || request.i1 != 1;
    }
    else if (word & kCommMode)
    {
        yes = sub != 1 && sub != 2;
    }
    out->id = yes ? 1 : 0;
}

} // namespace scripts::Assassin
