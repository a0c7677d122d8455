/*
 * Puts an action on an actor's object, with or without a transition, and shifts the history array
 * that records actions. The rules decide whether the remember callback runs before the set, after
 * it or, for a transition, not at all.
 */
#include "scripts/enemies/common/common.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/kit/diag.h"

#include <algorithm>

namespace scripts::common
{
namespace
{
constexpr std::int32_t kRestart = static_cast<std::int32_t>(0x80000000u);
}

void fn_Action_Transition(ObjRef actor, OBJ_GameObject* object, std::int32_t action, std::int32_t transition,
                          const TransitionRules& rules, RememberFn remember)
{
    if (action == -1)
    {
        if (rules.reportsInvalidAction)
        {
            Diag_Hook("AI Error: Invalid Action");
        }
        return;
    }
    if (!object)
    {
        return;
    }
    if (transition == -1)
    {
        if (rules.recordsFirstAndRestarts)
        {
            remember(actor, action, 1);
            AI_Act_SetAction(object, action | kRestart);
            return;
        }
        if (rules.recordsBeforeSet)
        {
            remember(actor, action, 1);
        }
        // Bit 31 is added only when the same action is current and has not ended: asking for 12
        // while 12 plays sets 0x8000000C.
        const bool playing = AI_Act_GetAction(object) == action && AI_Act_IsActionEnded(object) == 0;
        AI_Act_SetAction(object, playing ? action | kRestart : action);
        if (!rules.recordsBeforeSet)
        {
            // Records what the object reports after the set, not the action asked for.
            remember(actor, AI_Act_GetAction(object), 1);
        }
        return;
    }
    if (transition <= 20)
    {
        Diag_Hook("AI Debug: Invalid Transition used. The Action ID is smaller than 20");
    }
    AI_Act_SetActionWithParams(object, action, transition & rules.transitionMask, rules.recordByte, 4);
    if (rules.recordsTransition)
    {
        remember(actor, AI_Act_GetAction(object), 1);
    }
}

bool fn_Action_Remember(std::span<std::int32_t> history, std::int32_t action, std::int32_t force)
{
    // Unforced, a repeat of the newest entry changes nothing. Otherwise the oldest drops out: {3,
    // 5, 7} with 9 becomes {5, 7, 9}.
    if (history.empty() || (force != 1 && history.back() == action))
    {
        return false;
    }
    std::copy(history.begin() + 1, history.end(), history.begin());
    history.back() = action;
    return true;
}

} // namespace scripts::common
