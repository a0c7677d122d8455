/*
 * Answers yes or no questions about the Pouncer without changing it. High bits of the request id
 * choose the kind of question and the low 15 bits its subject; the answer id is 1 for yes and 0
 * for no or for a kind not known here.
 */
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "scripts/enemies/pouncer/pouncer_answers.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::uint32_t kStateQuestion = 0x1000000;
constexpr std::uint32_t kMayActQuestion = 0x2000000;
constexpr std::uint32_t kSubjectMask = 0x7FFF;

bool KnockedDown()
{
    return RunsBehaviour(Behaviour::KnockDown);
}

bool StateAnswer(const AI_Instance* self, std::uint32_t subject)
{
    const std::int32_t item = Get(self, mi_Sense) & kItemFlagsMask;
    const bool accepts = (item & kItemAcceptsInteraction) != 0;
    // The groups are tried in order and the first match decides: a subject of 0x11 is answered as
    // 0x10, and its bit 0x1 is not looked at.
    if (subject & 0x10)
    {
        return accepts || KnockedDown();
    }
    if (subject & 0x4E0)
    {
        return accepts;
    }
    if (subject & 0x30E)
    {
        // No only while the item is guarded outside slow motion; slow motion lifts the guard.
        return !((item & kItemGuarded) && !(Get(self, mi_Sense) & kSenseSlowMotion));
    }
    if (subject & 0x1)
    {
        return (Get(self, mi_Flags) & kFlagWeak) != 0;
    }
    if (subject & 0x800)
    {
        return KnockedDown();
    }
    return false;
}
} // namespace

void fnm_ActorComm_Queries(ObjRef pouncer, AI_Message* answer, const AI_Message& request)
{
    Procedure frame(pouncer, kModel);
    const AI_Instance* self = frame.instance();
    AI_Msg_Reset(answer);
    const auto id = static_cast<std::uint32_t>(request.id);
    const std::uint32_t subject = id & kSubjectMask;
    bool yes = false;
    if (id & kStateQuestion)
    {
        yes = self && StateAnswer(self, subject);
    }
    else if (id & kMayActQuestion)
    {
        // Depends on the subject alone, so it is answered even without an instance.
        yes = (subject & 0x2) != 0;
    }
    answer->id = yes ? 1 : 0;
}

} // namespace scripts::Pouncer
