/*
 * Sets actions, switches the track-2 behaviour and changes the actor mode for a model, steered by
 * the copy structure passed in. All but Action_IsCurrentOneOf open a Procedure frame and do
 * nothing without an instance. Action_Set leaves the work to fn_Action_Transition, which records
 * through the copy's push; ActionHistory_Push shifts the history held in the instance's variables.
 * Hooks and steps run in the middle of these bodies, so the order around them decides which state
 * they see.
 */
#include "scripts/enemies/common/common_actionmodes.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::common
{
namespace
{
constexpr std::int32_t kRestartBit = static_cast<std::int32_t>(0x80000000u);
constexpr std::size_t kHistoryRoom = 30;
} // namespace

void ActionHistory_Push(const ActionCopy& copy, ObjRef actor, std::int32_t action, std::int32_t force)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    std::int32_t entries[kHistoryRoom] = {};
    const std::size_t n = CopyRun(self, copy.history, std::span<std::int32_t>(entries));
    // The history is shifted in a local array and written back only if it changed. Force becomes
    // exactly 0 or 1 because fn_Action_Remember tests for 1: a force of 2 would count as unforced.
    if (n == 0 || !fn_Action_Remember(std::span<std::int32_t>(entries, n), action, force == 0 ? 0 : 1))
    {
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        SetAt(self, copy.history, static_cast<std::int64_t>(i), entries[i]);
    }
}

void Action_Set(const ActionCopy& copy, ObjRef actor, std::int32_t action, std::int32_t transition)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (action == -1 && copy.rules.reportsInvalidAction)
    {
        Diag_Hook("", {static_cast<float>(Get(self, copy.me))});
    }
    fn_Action_Transition(actor, frame.object(), action, transition, copy.rules, copy.push);
    if (action != -1 && copy.afterSet)
    {
        copy.afterSet(actor);
    }
}

void Action_Change(const ActionCopy& copy, ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                   std::int32_t b)
{
    Procedure frame(actor, copy.model);
    if (!frame.instance())
    {
        return;
    }
    // Read before the set replaces it, as the leave hook needs the old action.
    const std::int32_t old = AI_Act_GetAction(frame.object());
    copy.onLeave(actor, old, a, b);
    copy.set(actor, action, transition);
    // A restart request such as 0x80000005 reaches the enter hook as plain 5.
    copy.onEnter(actor, action & ~kRestartBit, a, b);
}

bool Action_IsCurrentOneOf(ObjRef actor, std::initializer_list<std::int32_t> actions)
{
    OBJ_GameObject* object = ObjectOf(actor);
    if (!object)
    {
        return false;
    }
    const std::int32_t current = AI_Act_GetAction(object);
    return std::find(actions.begin(), actions.end(), current) != actions.end();
}

void Behaviour_Switch(const BehaviourCopy& copy, ObjRef actor, AI_Function* function)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self || AI_Flow_IsTrackFunction(2, function) != 0)
    {
        return;
    }
    if (copy.onLeave)
    {
        copy.onLeave(actor, AI_Flow_GetTrackFunction(2));
    }
    const bool special = function == ADDR32_ToPtrAs<AI_Function>(Get(self, copy.special));
    // Asked again because the leave hook may have switched track 2 itself. Without this, the
    // special behaviour would be stored as its own previous one.
    if (!(special && AI_Flow_IsTrackFunction(2, function) != 0))
    {
        Set(self, copy.previous, ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)));
        AI_Flow_SwitchTrack(2, function);
    }
    if (copy.onEnter)
    {
        copy.onEnter(actor, function);
    }
}

void SetActorMode(const ActorModeCopy& copy, ObjRef actor, std::int32_t mode)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t old = Get(self, copy.mode);
    if (mode == old)
    {
        return;
    }
    switch (mode)
    {
    case kActorModeFirstSetup:
        copy.firstSetup(actor);
        break;
    case kActorModeOffline:
        copy.offline(actor);
        break;
    case kActorModeOnline:
        copy.online(actor);
        break;
    case kActorModeReleased:
        // From mode 4 to 5 both steps run; from 2 to 5 only the release does.
        if (old != kActorModeOffline)
        {
            copy.offline(actor);
        }
        copy.release(actor);
        break;
    default:
        break;
    }
    // Stored after the steps, so a step that reads the mode still sees the old one. A mode without
    // a case is stored too, with no step run.
    Set(self, copy.mode, mode);
    Set(self, copy.modeCopy, mode);
}

void Behaviour_Resume(const ResumeCopy& copy, ObjRef actor, AI_Function* behaviour)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, copy.linkSource) != kNoObject)
    {
        AI_Act_RestoreInitAction(frame.object());
    }
    copy.step(actor);
    // Switches without a check or hooks and leaves the previous behaviour's variable alone, unlike
    // Behaviour_Switch.
    AI_Flow_SwitchTrack(2, behaviour);
}

} // namespace scripts::common
