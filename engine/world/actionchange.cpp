// The action change and the step to the next item.
#include "engine/ai/natives/aiaction.h"
#include "engine/world/action.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/anistep.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/recorder.h"

#include <cmath>

// While this is false ChooseTransition finds nothing and a transition in force is disregarded, so
// a change starts the requested action directly.
bool ACT_TransitionsOn = true;

namespace
{
// Travels in the sign bit of the int id: 0x80000005 asks for action 5 from its start.
constexpr std::uint32_t kRestartBit = 0x80000000u;
// One sixtieth of a second: a start frame of 30 puts the player at 0.5 seconds.
constexpr float kStartFrameSeconds = 0.016666668f;
constexpr std::uint8_t kFinishedAtEnd = 0x90;
constexpr std::uint32_t kDynamicsModeShift = 18;
constexpr std::uint32_t kDynamicsModeBits = 0x7u << kDynamicsModeShift;
constexpr std::uint16_t kRecordsActions = 0x400;
constexpr std::uint8_t kBlendInterrupted = 2;

// The item's mode byte into the player and, for a dynamic object, into its dynamics flags; its speed.
void ApplyItem(OBJ_GameObject* object, ANI_Player* player, const ACT_ActionItem& item)
{
    if ((object->identityFlags & OBJ_ID_DYNAMIC) && object->base->dynamics)
    {
        std::uint32_t& flags = object->base->dynamics->flags;
        // Bits 4-6 of the mode move to bits 18-20. A mode of 0x35 gives 3 here, stored as 0xC0000,
        // while its low half, 5, goes to the player.
        flags = (flags & ~kDynamicsModeBits) | (std::uint32_t{(item.mode >> 4) & 0x7u} << kDynamicsModeShift);
    }
    // Dropping the finished mark along with the old mode lets a player that had reached its end
    // run again.
    player->flags =
        static_cast<std::uint8_t>((player->flags & ~(ANI_PF_MODE | ANI_PF_FINISHED)) | (item.mode & ANI_PF_MODE));
    ANI_SetPlayerSpeed(&player->controller, item.speed);
}

// The first track of the first layer stands on its last event, at exactly that event's end.
bool AtLastEventEnd(const ANI_Player* player)
{
    const ANI_Layer& layer = player->controller.layers[0];
    if (!layer.set.list || !layer.set.runStates || layer.set.list->trackCount == 0)
    {
        return false;
    }
    const EVE_Track& track = layer.set.list->tracks[0];
    const EVE_RunState& state = layer.set.runStates[0];
    // An empty track is ruled out first, as its last index would be -1.
    if (track.eventCount == 0 || state.eventIndex != track.eventCount - 1)
    {
        return false;
    }
    const EVE_Event* last = EVE_GetEvent(&track, &state, state.eventIndex);
    // Durations count sixtieths of a second while the state's time is in seconds: 90 matches a
    // time of exactly 1.5. No tolerance is applied.
    return last->duration / 60.0f == state.time;
}

// Picks the transition for a change, or null for a direct one. Going from action 3 to 7, it first
// looks under 7 in the table of 3's current item, then under 7 in the first item of 7 itself. The
// second kind needs ACT_TF_CHOOSE. A given transition replaces both lookups, and one that already
// leads to the target goes straight to the second test.
const ACT_Transition* ChooseTransition(ANI_AnimData* animation, std::uint32_t id, bool restart, bool hadInForce,
                                       const ACT_Transition& inForce, const ACT_Transition* given)
{
    if (!ACT_TransitionsOn || !animation->action)
    {
        return nullptr;
    }
    const ACT_ActionKit* kit = animation->actionKit;
    if (!given || given->action != id)
    {
        const ACT_Transition* r = given ? given : ACT_FindTransition(kit, animation->actionId, animation->item, id);
        // An entry from an action to itself that carries ACT_TF_CHOOSE is left to the second test,
        // which asks for a restart or ACT_TF_ALWAYS.
        if (r && !(id == animation->actionId && (r->flags & ACT_TF_CHOOSE)))
        {
            return r;
        }
    }
    // When ACT_NextItem finishes a transition it has already cleared nextAction. The target then
    // starts directly instead of being led in by a second transition, unless the one in force has
    // ACT_TF_ALWAYS.
    if (hadInForce && !(inForce.flags & ACT_TF_ALWAYS) && animation->nextAction == ACT_NONE)
    {
        return nullptr;
    }
    const ACT_Transition* entry = given ? given : ACT_FindTransition(kit, static_cast<std::uint16_t>(id), 0, id);
    if (entry && (entry->flags & ACT_TF_CHOOSE) &&
        (restart || id != animation->actionId || (entry->flags & ACT_TF_ALWAYS)))
    {
        return entry;
    }
    return nullptr;
}

// Hands the old action to the transition player, which keeps its tracks while the first player gets
// fresh layers.
void HandOver(OBJ_GameObject* object, ANI_AnimData* animation, const ACT_Transition& r)
{
    ANI_Player*& transition = animation->players[1];
    ANI_Player* first = animation->players[0];
    // Read before the flag is set below; otherwise every hand-over would look like an interrupted
    // one and get a fixed pose.
    const bool inProgress = animation->playFlags & ANI_PLAY_TRANSITION;
    if (!ANI_HasPlayer(transition))
    {
        transition = ANI_CreatePlayer(object);
    }
    if (ANI_IsBlending(animation))
    {
        // The pose needs the tracks of both players, and the copy below overwrites those of the
        // transition player.
        ANI_PoseAllPlayers(object);
        animation->poseState = kBlendInterrupted;
    }
    animation->playFlags |= ANI_PLAY_TRANSITION;
    ANI_Layer* former = transition->controller.layers;
    // The use is moved before the record is copied. The copy then writes the same action pointer
    // again, so the counts still match the pointers.
    ACT_HoldAction(&transition->action, first->action);
    *transition = *first;
    // After the copy both players name the same layers. Giving the first player the transition
    // player's former ones restores a set for each.
    ANI_TakeLayers(&first->controller, former);
    ANI_Layer& old = transition->controller.layers[0];
    const MATH_Matrix* reference = OBJ_GetReferenceMatrix(object);
    // With extra layers and root weights the reference is computed from the layers; otherwise it
    // is the object's reference matrix, or identity when there is none.
    if (ANI_HasExtraLayers(&transition->controller) && (old.flags & ANI_LF_ROOT_WEIGHTS))
    {
        old.flags &= static_cast<std::uint16_t>(~ANI_LF_ROOT_WEIGHTS);
        ANI_ComputeLayeredRoot(&transition->controller, object, &transition->reference);
    }
    else
    {
        transition->reference = reference ? *reference : MATH_IdentityMatrix;
    }
    transition->blend = r.blend;
    transition->fromAction = animation->actionId;
    transition->fromItem = animation->item;
    transition->transitionFlags = static_cast<std::uint8_t>(r.flags | (inProgress ? ANI_TRANSITION_FIXED_POSE : 0));
    transition->transitionState = 0;
    transition->blendElapsed = 0;
    transition->blendFactor = 0.0f;
    transition->carriedTime = 0.0f;
    // An old action with nothing left to play is marked as ended from the start.
    if ((transition->flags & ANI_PF_FINISHED) || AtLastEventEnd(transition))
    {
        transition->transitionFlags |= ANI_TRANSITION_ENDED;
        transition->transitionState = ANI_TS_MEASURE;
    }
}

float FirstTrackTotal(const ANI_Player* player)
{
    float total = 0.0f;
    EVE_GetTrackTimes(&player->controller.layers[0].set, 0, nullptr, &total);
    return total;
}
} // namespace

// Counts by slot: an action standing in two slots gets two uses, and ACT_FreeActionKit gives them
// back the same way.
void ACT_UseActionKit(ACT_ActionKit* kit)
{
    if (!kit)
    {
        return;
    }
    ++kit->useCount;
    for (std::uint32_t i = 0; i < kit->count; ++i)
    {
        ACT_RetainAction(kit->actions[i]);
    }
}

// Settles whether the action restarts, puts the change off during a world pass, chooses a
// transition, hands the old action over if it must blend, and then starts the first item of the
// new one. An id outside the kit leaves the playing action as it is.
void ACT_SetAction(OBJ_GameObject* object, int requested, int force, const ACT_Transition* given)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    auto id = static_cast<std::uint32_t>(requested);
    const bool restart = id & kRestartBit;
    ANI_Player* first = animation->players[0];
    if (restart)
    {
        id &= ~kRestartBit;
        force = 1;
        animation->restartMark = 1;
    }
    else if (force)
    {
        animation->restartMark = 1;
    }
    else if (id == animation->actionId)
    {
        // Asking again for the action in play does nothing while it runs. Once it has finished,
        // the same request counts as a forced restart.
        if (ANI_HasPlayer(first) && !(first->flags & ANI_PF_FINISHED))
        {
            return;
        }
        force = ANI_HasPlayer(first) ? 1 : force;
        animation->restartMark = ANI_HasPlayer(first) ? 1 : 0;
    }
    else
    {
        animation->restartMark = 0;
    }

    EVE_Context* context = EVE_GetContext();
    // During a world pass just the id and the time are noted. The restart bit is already stripped
    // from the id, but restartMark set above remains; force and the given transition are not kept.
    if (context->worldPass)
    {
        animation->deferredChange = ANI_DEFERRED_PLAIN;
        animation->deferredTime = context->timeConsumed;
        animation->nextAction = static_cast<std::uint16_t>(id);
        return;
    }
    ACT_ActionKit* kit = animation->actionKit;
    if (!kit || id >= kit->count)
    {
        return;
    }

    // Copied because the record is cleared below, while ChooseTransition still has to know what
    // was in force.
    const ACT_Transition inForce = animation->transition;
    const bool hadInForce = ACT_TransitionsOn && inForce.action != ACT_NONE;
    // The requested action is already the target of the transition under way, so that one goes on.
    if (hadInForce && animation->nextAction == id)
    {
        return;
    }
    animation->transition.action = ACT_NONE;

    const ACT_Transition* r = ChooseTransition(animation, id, restart, hadInForce, inForce, given);
    float elapsed = 0.0f;
    float total = 0.0f;
    std::uint32_t start = id;
    if (r)
    {
        const ACT_Transition chosen = *r;
        // Times are read before HandOver, which takes these layers away from the first player.
        if ((chosen.flags & (ACT_TF_SAME_FRACTION | ACT_TF_COMPLEMENT)) && ANI_HasPlayer(first))
        {
            EVE_GetTrackTimes(&first->controller.layers[0].set, 0, &elapsed, &total);
        }
        // Length bits of 0 mean no blend: the new action takes over without a hand-over.
        if ((chosen.blend & ACT_BLEND_LENGTH) && ANI_HasPlayer(first))
        {
            HandOver(object, animation, chosen);
        }
        // The transition may name an action of its own to play first. Going from 3 to 7 through
        // 12, 12 starts now and 7 waits here until ACT_NextItem reaches the end of 12.
        animation->nextAction = static_cast<std::uint16_t>(id);
        animation->transition = chosen;
        start = chosen.action;
    }
    else if (animation->playFlags & ANI_PLAY_TRANSITION)
    {
        ANI_EndTransition(object);
    }

    ACT_Action* action = start < kit->count ? kit->actions[start] : nullptr;
    // The record and the player that plays the action each hold a use of it: a kit whose slot a script
    // empties or replaces cannot free the action while it plays.
    ACT_HoldAction(&animation->action, action);
    animation->actionId = static_cast<std::uint16_t>(start);
    // An empty slot or an action without items stops both players, yet actionId already names it.
    if (!action || action->itemCount == 0)
    {
        animation->playFlags &= static_cast<std::uint8_t>(~(ANI_PLAY_FIRST | ANI_PLAY_TRANSITION));
    }
    else
    {
        if (!ANI_HasPlayer(animation->players[0]))
        {
            animation->players[0] = ANI_CreatePlayer(object);
        }
        // Read again, since the player may just have been created.
        first = animation->players[0];
        ACT_HoldAction(&first->action, action);
        const ACT_ActionItem& item = action->items[0];
        ANI_BindLayers(&first->controller, object, item.lists, false, false, !force);
        if (item.channelMap)
        {
            ANI_SetChannelMap(object, item.channelMap);
        }
        animation->playFlags |= ANI_PLAY_FIRST;
        animation->item = 0;
        animation->repeat = item.repeat;
        ApplyItem(object, first, item);
        if (r && (r->flags & (ACT_TF_SAME_FRACTION | ACT_TF_COMPLEMENT)))
        {
            // A total time of 0 has no fraction: the new action starts at its beginning.
            const float fraction = total > 0.0f ? elapsed / total : 0.0f;
            const float span = FirstTrackTotal(first);
            // Leaving 0.5 seconds into a 2-second track gives a fraction of 0.25. In a new track
            // of 4 seconds that is 1.0 with ACT_TF_SAME_FRACTION and 3.0 with ACT_TF_COMPLEMENT.
            // If both flags are set, the same fraction wins.
            const float time =
                total > 0.0f ? span * ((r->flags & ACT_TF_SAME_FRACTION) ? fraction : 1.0f - fraction) : 0.0f;
            ANI_SetPlayerTime(&first->controller, time);
            ANI_ScaleRootWeights(&first->controller, time * 60.0f);
            ANI_RebaseReference(object, 1);
        }
        // The transition led straight to its target, so nothing is left for ACT_NextItem to start.
        if (r && animation->nextAction == animation->actionId)
        {
            animation->transition.action = ACT_NONE;
            animation->nextAction = ACT_NONE;
        }
        // Comes after the fraction above and so overrides it.
        if (ENG_AIRunning && animation->startFrame)
        {
            ANI_SetPlayerTime(&first->controller, animation->startFrame * kStartFrameSeconds);
            animation->restartMark = 0;
        }
        if (!ANI_HasExtraLayers(&first->controller))
        {
            ANI_RefreshPose(object);
        }
    }
    // Recorded last, when the object already holds the new action. Changes that returned early,
    // such as deferred ones, don't get here.
    if (object->extended && (object->extended->extendedFlags & kRecordsActions) && ENG_Recorder &&
        ENG_Recorder->state == VCR_STATE_RECORDING)
    {
        VCR_RecordActionChange(ENG_Recorder, object);
    }
}

// Counts down the item's repeats, then moves to the neighbouring item, the pending action, the
// loop item or the end. With a repeat of 3 the first two calls return early and the third moves
// on.
void ACT_NextItem(OBJ_GameObject* object, ANI_AnimData* animation)
{
    const ACT_Action* action = animation->action;
    ANI_Player* first = animation->players[0];
    if (!action || !ANI_HasPlayer(first))
    {
        return;
    }
    // A counter of 0 (after a reset) ends the item like 1 rather than wrapping to 255 plays.
    const std::uint8_t was = animation->repeat;
    animation->repeat = was ? static_cast<std::uint8_t>(was - 1) : 0;
    if (was > 1)
    {
        return;
    }
    // A negative frame time plays the items in reverse: the step goes to the item before, and
    // leaving item 0 counts as running past the end.
    const bool backwards = EVE_GetContext()->frameTime < 0.0f;
    int next = backwards ? animation->item - 1 : animation->item + 1;
    const bool past = backwards ? animation->item == 0 : next >= action->itemCount;
    if (past)
    {
        if (!backwards && animation->transition.action != ACT_NONE)
        {
            const std::uint16_t id = animation->nextAction;
            // Cleared before the call, because ACT_SetAction returns at once when the requested id
            // is still the pending one.
            animation->nextAction = ACT_NONE;
            ACT_SetAction(object, id, 0, nullptr);
            return;
        }
        if (action->loopItem == ACT_NO_ITEM)
        {
            first->flags |= kFinishedAtEnd;
            return;
        }
        // A loop item beyond the list falls back to the last one: 9 in an action of 4 items
        // becomes 3.
        next = action->loopItem < action->itemCount ? action->loopItem : action->itemCount - 1;
    }
    // With no items the fallback above gives -1, so the index must not be used.
    if (action->itemCount == 0)
    {
        first->flags |= kFinishedAtEnd;
        return;
    }
    const ACT_ActionItem& item = action->items[next];
    ANI_BindLayers(&first->controller, object, item.lists, false, next == animation->item, false);
    animation->item = static_cast<std::uint8_t>(next);
    if (item.channelMap)
    {
        ANI_SetChannelMap(object, item.channelMap);
    }
    animation->repeat = item.repeat;
    if (backwards)
    {
        // Played in reverse, an item begins at its end.
        ANI_SeekLayersToEnd(&first->controller);
    }
    ApplyItem(object, first, item);
}
