/*
 * Handles one request in a fixed order: the answer is cleared, the actor senses, one handler
 * chosen by the id's category bits replies, and the grid cell is occupied last, even when no
 * category matched.
 */
#include "scripts/enemies/pouncer/pouncer.h"

#include "scripts/enemies/pouncer/pouncer_answers.h"
#include "scripts/enemies/pouncer/pouncer_comm.h"
#include "scripts/enemies/pouncer/pouncer_grid.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::uint32_t kInteraction = 0x00F00000;
constexpr std::uint32_t kQuery = 0x0F000000;
constexpr std::uint32_t kState = 0xF0000000; // any of bits 28 to 31, the mode question (bit 31) included
} // namespace

void fnm_ActorComm(ObjRef pouncer, AI_Message* answer, AI_Message* request)
{
    AI_Msg_Reset(answer);
    fn_Sense(pouncer);
    const auto id = static_cast<std::uint32_t>(request->id);
    // Tested first, so an id carrying interaction and state bits together reaches the interaction
    // handler alone.
    if (id & kInteraction)
    {
        fnm_ActorComm_Interact(pouncer, answer, request);
    }
    else if (id & kQuery)
    {
        fnm_ActorComm_Queries(pouncer, answer, *request);
    }
    else if (id & kState)
    {
        fnm_ActorComm_State(pouncer, answer, *request);
    }
    fn_Grid_Occupy(pouncer);
}

} // namespace scripts::Pouncer
