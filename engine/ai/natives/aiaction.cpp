/*
 * Gives AI scripts natives that read, set, force and copy the actions of an object's action kit,
 * and keeps the use counts that let several kits share one action. The queries go from the object
 * to its animation data, then to the kit or the current item, and fall back to a neutral value
 * when a step is missing. Kit slots are changed through ACT_HoldAction, which takes uses with
 * ACT_RetainAction and gives them back with ACT_FreeAction, so those two must stay mirror images.
 * The table at the end ties script ids to the natives.
 */
#include "engine/ai/natives/aiaction.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/action.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/channelmap.h"
#include "engine/world/eventtracks.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>

namespace
{
// Returned as the action id when the object has no animation data; 0 can't serve, as it is a valid
// kit index.
constexpr std::int32_t kNoAction = 0xFFFF;
constexpr std::int32_t kNoItem = 255;

ACT_ActionKit* KitOf(const OBJ_GameObject* object)
{
    const ANI_AnimData* animation = ANI_Get(object);
    return animation ? animation->actionKit : nullptr;
}

// Null stands for a missing kit, an index outside the kit and an empty slot alike, so callers need
// one check.
ACT_Action* ActionAt(const ACT_ActionKit* kit, std::int32_t action)
{
    return kit && action >= 0 && action < kit->count ? kit->actions[action] : nullptr;
}

// The index is checked against the item count as well, so a non-null result also proves that the
// animation data and its action exist.
const ACT_ActionItem* CurrentItem(const OBJ_GameObject* object)
{
    const ANI_AnimData* animation = ANI_Get(object);
    if (!animation || !animation->action || animation->item >= animation->action->itemCount)
    {
        return nullptr;
    }
    return &animation->action->items[animation->item];
}

// Frames of track 0 of the item's main animation over the item's speed; 0 for speed 0, whose infinite
// duration would poison every sum and conversion after it.
float ItemFrames(const ACT_ActionItem& item)
{
    const EVE_TrackList* list = item.lists[0];
    if (!list || list->trackCount == 0 || item.speed == 0.0f)
    {
        return 0.0f;
    }
    std::uint32_t length = 0;
    const EVE_Track& track = list->tracks[0];
    for (std::uint16_t e = 0; e < track.eventCount; ++e)
    {
        length += track.events[e].duration;
    }
    // Events of 10 and 20 frames at speed 2 give 30 / 2 = 15.
    return static_cast<float>(length) / item.speed;
}

// Called after ACT_SetAction by the unforced setters, so that a start frame left by an earlier
// AI_Act_ForceAction does not linger.
void ClearStartFrame(OBJ_GameObject* object)
{
    if (ANI_AnimData* animation = ANI_Get(object))
    {
        animation->startFrame = 0;
    }
}

// Fixes copyEmpty to true, which leaves the script four arguments; an empty source slot then
// empties the matching slot of the object.
void CopyActionRangeAll(OBJ_GameObject* object, OBJ_GameObject* source, std::int32_t first, std::int32_t last)
{
    AI_Act_CopyActionRange(object, source, first, last, true);
}
} // namespace

// One use is taken on the action and one on each list and channel map its items point to; a list
// named by two items is counted twice, as the release also goes item by item.
void ACT_RetainAction(ACT_Action* action)
{
    if (!action)
    {
        return;
    }
    ++action->useCount;
    for (std::uint32_t i = 0; i < action->itemCount; ++i)
    {
        ACT_ActionItem& item = action->items[i];
        for (EVE_TrackList* list : item.lists)
        {
            if (list)
            {
                ++list->useCount;
            }
        }
        if (item.channelMap)
        {
            ++item.channelMap->useCount;
        }
    }
}

// The caller's pointer is cleared only when the action is really freed. With two uses the count
// drops to 1 and the pointer stays; with one use, or none at all, the block goes and the pointer
// becomes null.
void ACT_FreeAction(ACT_Action** reference, int yield)
{
    ACT_Action* action = *reference;
    if (!action)
    {
        return;
    }
    // Exactly what ACT_RetainAction took: an action that nobody took a use of holds none of its lists.
    if (action->useCount > 0)
    {
        for (std::uint32_t i = 0; i < action->itemCount; ++i)
        {
            const ACT_ActionItem& item = action->items[i];
            for (EVE_TrackList* list : item.lists)
            {
                EVE_ReleaseTrackList(list);
            }
            // A local copy, because ACT_ReleaseSharedBlock nulls the pointer it is given, while
            // the item's own pointer is still needed by the action's other holders.
            ANI_ChannelMap* map = item.channelMap;
            ACT_ReleaseSharedBlock(&map);
            if (yield)
            {
                LOA_Yield("ACT_FreeAction", i);
            }
        }
        --action->useCount;
    }
    if (action->useCount == 0)
    {
        ACT_FreeActionBlock(action);
        *reference = nullptr;
    }
}

// Retaining comes before freeing, so putting back the action already held is harmless: a count of
// 1 goes to 2 and back to 1, where the other order would free it first. The old pointer is freed
// through a local so that the nulling in ACT_FreeAction can't wipe the new one. A null action just
// empties the holder.
void ACT_HoldAction(ACT_Action** holder, ACT_Action* action)
{
    ACT_RetainAction(action);
    ACT_Action* old = *holder;
    *holder = action;
    ACT_FreeAction(&old, 0);
}

// Unlike ACT_FreeAction, this clears the caller's pointer even when other uses keep the map alive.
// A map whose count is already 0 is freed at once.
void ACT_ReleaseSharedBlock(ANI_ChannelMap** reference)
{
    ANI_ChannelMap* map = *reference;
    if (!map)
    {
        return;
    }
    if (map->useCount > 0)
    {
        --map->useCount;
    }
    if (map->useCount == 0)
    {
        LOA_ForgetAddress(map);
        MEM_Free(map);
    }
    *reference = nullptr;
}

std::int32_t AI_Act_GetAction(OBJ_GameObject* object)
{
    const ANI_AnimData* animation = ANI_Get(object);
    return animation ? animation->actionId : kNoAction;
}

void AI_Act_SetAction(OBJ_GameObject* object, std::int32_t action)
{
    ACT_SetAction(object, action, 0, nullptr);
    ClearStartFrame(object);
}

std::int32_t AI_Act_GetItemFlags(OBJ_GameObject* object)
{
    const ACT_ActionItem* item = CurrentItem(object);
    return item ? item->flags : 0;
}

// The result is the masked bits, not 0 or 1: flags 5 with mask 6 give 4.
std::int32_t AI_Act_TestItemFlags(OBJ_GameObject* object, std::int32_t mask)
{
    return mask & AI_Act_GetItemFlags(object);
}

// An object without animation data or without a first player counts as not ended.
std::int32_t AI_Act_IsActionEnded(OBJ_GameObject* object)
{
    const ANI_AnimData* animation = ANI_Get(object);
    return animation && ANI_HasPlayer(animation->players[0]) && (animation->players[0]->flags & ANI_PF_FINISHED) ? 1
                                                                                                                 : 0;
}

std::int32_t AI_Act_IsInTransition(OBJ_GameObject* object)
{
    const ANI_AnimData* animation = ANI_Get(object);
    return animation && animation->transition.action != ACT_NONE ? 1 : 0;
}

std::int32_t AI_Act_GetActionItem(OBJ_GameObject* object)
{
    const ANI_AnimData* animation = ANI_Get(object);
    return animation ? animation->item : kNoItem;
}

std::int32_t AI_Act_GetPendingAction(OBJ_GameObject* object)
{
    const ANI_AnimData* animation = ANI_Get(object);
    return animation ? animation->nextAction : kNoAction;
}

void AI_Act_CopyActionRange(OBJ_GameObject* object, OBJ_GameObject* source, std::int32_t first, std::int32_t last,
                            bool copyEmpty)
{
    ACT_ActionKit* kit = KitOf(object);
    if (!kit)
    {
        return;
    }
    // Has to run before the first slot is overwritten, while the kit still holds its earlier
    // actions. It also runs when the source has no kit or the range is empty.
    ACT_SaveInitActions(kit);
    const ACT_ActionKit* from = KitOf(source);
    if (!from || last < first)
    {
        return;
    }
    // Neither kit's count is the script's to trust.
    const std::int32_t end = std::min<std::int32_t>({last, kit->count - 1, from->count - 1});
    // Both ends are included. With first -2, last 10 and kits of 8 and 6 actions, slots 0 to 5 are
    // copied; an empty kit makes end -1 and the loop does not run.
    for (std::int32_t i = std::max(first, 0); i <= end; ++i)
    {
        if (from->actions[i] || copyEmpty)
        {
            ACT_HoldAction(&kit->actions[i], from->actions[i]);
        }
    }
}

void AI_Act_CopyActionsFrom(OBJ_GameObject* object, OBJ_GameObject* source, std::int32_t first, std::int32_t last)
{
    AI_Act_CopyActionRange(object, source, first, last, false);
}

void AI_Act_RestoreInitAction(OBJ_GameObject* object)
{
    ACT_ActionRestoreInit(KitOf(object), 0);
}

void AI_Act_ForceAction(OBJ_GameObject* object, std::int32_t action, std::int32_t startFrame)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    // Set ahead of the call so that the frame is in place while the action changes, and again
    // afterwards so that it holds whatever the call did to the field. Only the low 16 bits are
    // kept.
    animation->startFrame = static_cast<std::uint16_t>(startFrame);
    ACT_SetAction(object, action, 1, nullptr);
    animation->startFrame = static_cast<std::uint16_t>(startFrame);
}

void AI_Act_ForceActionWithSpeed(OBJ_GameObject* object, std::int32_t action, float speed)
{
    ACT_SetAction(object, action, 1, nullptr);
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    // During a world pass the speed is left in the pending change instead of going to the player;
    // without a pending change it is dropped.
    if (EVE_GetContext()->worldPass)
    {
        // 0 would read as no request and 255 as one without a speed.
        if (animation->deferredChange)
        {
            // The fraction is lost here: 2.9 is stored as 2, 0.5 as 1 and 300 as 254.
            animation->deferredChange = static_cast<std::uint8_t>(std::clamp(AI_TruncToInt32(speed), 1, 254));
        }
        return;
    }
    if (ANI_HasPlayer(animation->players[0]))
    {
        ANI_SetPlayerSpeed(&animation->players[0]->controller, speed);
    }
}

std::int32_t AI_Act_GetItemBits(OBJ_GameObject* object)
{
    const ACT_ActionItem* item = CurrentItem(object);
    return item ? item->word : 0;
}

std::int32_t AI_Act_TestItemBits(OBJ_GameObject* object, std::int32_t mask)
{
    return mask & AI_Act_GetItemBits(object);
}

std::int32_t AI_Act_GetNextItemBits(OBJ_GameObject* object)
{
    const ANI_AnimData* animation = ANI_Get(object);
    // Covers the null checks for the animation data and its action, both of which are dereferenced
    // below.
    if (!CurrentItem(object))
    {
        return 0;
    }
    const ACT_Action* action = animation->action;
    // After the last item the action continues at its loop item: with 3 items, current item 2 and
    // loop item 1, the next is 1. A loop item outside the action means there is no next item, and
    // the result is 0.
    const std::uint32_t next = animation->item + 1u < action->itemCount ? animation->item + 1u : action->loopItem;
    return next < action->itemCount ? action->items[next].word : 0;
}

std::int32_t AI_Act_TestNextItemBits(OBJ_GameObject* object, std::int32_t mask)
{
    return mask & AI_Act_GetNextItemBits(object);
}

std::int32_t AI_Act_HasActionKit(OBJ_GameObject* object)
{
    return KitOf(object) ? 1 : 0;
}

float AI_Act_GetActionDuration(OBJ_GameObject* object, std::int32_t action)
{
    const ACT_Action* a = ActionAt(KitOf(object), action);
    float sum = 0.0f;
    for (std::uint32_t i = 0; a && i < a->itemCount; ++i)
    {
        // Repeats count here but not in AI_Act_GetItemDuration: 15 frames played twice plus 10
        // played once make 40. A missing action gives 0.
        sum += ItemFrames(a->items[i]) * static_cast<float>(a->items[i].repeat);
    }
    return sum;
}

float AI_Act_GetItemDuration(OBJ_GameObject* object, std::int32_t action, std::int32_t item)
{
    const ACT_Action* a = ActionAt(KitOf(object), action);
    return a && item >= 0 && item < a->itemCount ? ItemFrames(a->items[item]) : 0.0f;
}

void AI_Act_SetActionWithParams(OBJ_GameObject* object, std::int32_t action, std::int32_t intermediate,
                                std::int32_t flags, std::int32_t blend)
{
    // The casts keep the low 16 bits of the intermediate action and the low 8 of flags and blend,
    // so a blend of 257 becomes 1.
    const ACT_Transition record = {static_cast<std::uint16_t>(intermediate), static_cast<std::uint8_t>(flags),
                                   static_cast<std::uint8_t>(blend)};
    ACT_SetAction(object, action, 0, &record);
    ClearStartFrame(object);
}

std::int32_t AI_Act_GetItemCount(OBJ_GameObject* object, std::int32_t action)
{
    const ACT_Action* a = ActionAt(KitOf(object), action);
    return a ? a->itemCount : 0;
}

void AI_Act_ImportActions(OBJ_GameObject* object, OBJ_GameObject* source)
{
    ACT_ActionKit* kit = KitOf(object);
    const ACT_ActionKit* from = KitOf(source);
    if (!kit || !from)
    {
        return;
    }
    const std::uint32_t count = std::min(kit->count, from->count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (ACT_Action* action = from->actions[i])
        {
            ACT_HoldAction(&kit->actions[i], action);
            // The saved set, when there is one, gets the import too and takes its own use of the
            // action. Empty source slots leave the object's slots alone.
            if (kit->saved)
            {
                ACT_HoldAction(&kit->saved[i], action);
            }
        }
    }
}

void AI_Act_RemoveImportedActions(OBJ_GameObject* object, OBJ_GameObject* source)
{
    ACT_ActionKit* kit = KitOf(object);
    const ACT_ActionKit* from = KitOf(source);
    if (!kit || !from)
    {
        return;
    }
    const std::uint32_t count = std::min(kit->count, from->count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Slots are picked by index, wherever the source has an action now; what the object holds
        // there is not compared. Holding null gives back the use.
        if (from->actions[i])
        {
            ACT_HoldAction(&kit->actions[i], nullptr);
            if (kit->saved)
            {
                ACT_HoldAction(&kit->saved[i], nullptr);
            }
        }
    }
}

void AI_Act_SetItemRepeatCount(OBJ_GameObject* object, std::int32_t count)
{
    if (ANI_AnimData* animation = ANI_Get(object))
    {
        // Only the low 8 bits are kept, so 256 becomes 0.
        animation->repeat = static_cast<std::uint8_t>(count);
    }
}

// The functions are template arguments, so each signature sets what its script call takes. Rows
// 13208 and 13209 run the same copy and differ in whether empty source slots are copied.
const AI_NativeRow AI_ActionRows[] = {
    {13200, AI_Obj_Native<AI_Act_GetAction>},
    {13201, AI_Obj_Native<AI_Act_SetAction>},
    {13202, AI_Obj_Native<AI_Act_GetItemFlags>},
    {13203, AI_Obj_Native<AI_Act_TestItemFlags>},
    {13204, AI_Obj_Native<AI_Act_IsActionEnded>},
    {13205, AI_Obj_Native<AI_Act_IsInTransition>},
    {13206, AI_Obj_Native<AI_Act_GetActionItem>},
    {13207, AI_Obj_Native<AI_Act_GetPendingAction>},
    {13208, AI_Obj_Native<AI_Act_CopyActionsFrom>},
    {13209, AI_Obj_Native<CopyActionRangeAll>},
    {13210, AI_Obj_Native<AI_Act_RestoreInitAction>},
    {13211, AI_Obj_Native<AI_Act_ForceAction>},
    {13212, AI_Obj_Native<AI_Act_ForceActionWithSpeed>},
    {13213, AI_Obj_Native<AI_Act_GetItemBits>},
    {13214, AI_Obj_Native<AI_Act_TestItemBits>},
    {13215, AI_Obj_Native<AI_Act_HasActionKit>},
    {13216, AI_Obj_Native<AI_Act_GetActionDuration>},
    {13217, AI_Obj_Native<AI_Act_GetItemDuration>},
    {13218, AI_Obj_Native<AI_Act_SetActionWithParams>},
    {13219, AI_Obj_Native<AI_Act_GetItemCount>},
    {13220, AI_Obj_Native<AI_Act_RemoveImportedActions>},
    {13221, AI_Obj_Native<AI_Act_ImportActions>},
    {13222, AI_Obj_Native<AI_Act_SetItemRepeatCount>},
};
// Derived from the array, so an added row is counted without a change here.
const std::size_t AI_ActionRowCount = sizeof AI_ActionRows / sizeof AI_ActionRows[0];
