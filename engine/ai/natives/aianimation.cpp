/*
 * The functions here let scripts read and change an object's animation, with missing parts handled
 * in one place. The helpers at the top narrow an object down to a player, its layers, one layer or
 * a slot of the layered controller, and give null when a step is missing; the natives test that
 * pointer before they use it. The layered controller keeps a current slot number, which
 * AI_Act_SelectLayer sets and the other slot natives then work on. Scripts count positions in
 * frames of 1/60 s while the players count seconds, so values are converted on the way in and out.
 * The table at the end ties each native to its script number.
 */
#include "engine/ai/natives/aianimation.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/world/action.h"
#include "engine/world/anichannels.h"
#include "engine/world/anilayered.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/anistep.h"
#include "engine/world/channelmap.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"

#include <algorithm>
#include <cmath>

namespace
{
// One frame at 60 per second: frame 30 times this is 0.5 s, and AI_Ani_GetFrame turns 0.5 s back
// into 30.
constexpr float kSecondsPerFrame = 0.016666668f;
// The three mode bits, 1 to 3, of a player's flags byte.
constexpr std::uint8_t kModeBits = 0x0E;
constexpr std::uint32_t kNoEntry = ANI_NO_MODEL;
// Highest group member number that AI_Ani_GetChannelVisualObject looks up; a larger one yields
// null.
constexpr std::uint32_t kLastEntry = 240;

// Player 0 is the main player. The result is null for another number, for missing animation data
// and for an empty player slot, so callers need only this one test.
ANI_Player* PlayerOf(const OBJ_GameObject* object, std::int32_t n)
{
    const ANI_AnimData* animation = ANI_Get(object);
    return animation && (n == 0 || n == 1) ? animation->players[n] : nullptr;
}

// The layers of player n, or null when it has none.
ANI_LayerController* LayersOf(const OBJ_GameObject* object, std::int32_t n)
{
    // A player can exist without a layer array, so the array is tested too; callers may then read
    // layers[0] directly.
    ANI_Player* player = PlayerOf(object, n);
    return player && player->controller.layers ? &player->controller : nullptr;
}

// Works on the main player only. The low 8 bits pick the layer: 257 means layer 1, and -1 becomes
// 255, which must still be below the layer count.
ANI_Layer* LayerOf(const OBJ_GameObject* object, std::int32_t n)
{
    ANI_LayerController* controller = LayersOf(object, 0);
    const std::int32_t index = n & 0xFF;
    return controller && index < ANI_GetLayerCount(controller) ? &controller->layers[index] : nullptr;
}

// The controller alone, whether or not it plays. Natives that start, stop or select use this,
// while those that report on a running action go through PlayingSlot.
ANI_LayeredController* ControllerOf(const OBJ_GameObject* object)
{
    const ANI_AnimData* animation = ANI_Get(object);
    return animation ? animation->controller : nullptr;
}

// The current slot while the controller plays, else null.
ANI_LayerSlot* PlayingSlot(const OBJ_GameObject* object)
{
    ANI_LayeredController* controller = ControllerOf(object);
    // ANI_Get needs no null test here because the controller was found through it. The current
    // number is checked before it indexes the two slots.
    if (!controller || !(ANI_Get(object)->playFlags & ANI_PLAY_LAYERED) || controller->current > 1)
    {
        return nullptr;
    }
    return &controller->slots[controller->current];
}

// The first item of the kit's action that the current slot plays.
const ACT_ActionItem* SlotItem(const OBJ_GameObject* object)
{
    const ANI_LayerSlot* slot = PlayingSlot(object);
    const ACT_ActionKit* kit = ANI_Get(object) ? ANI_Get(object)->actionKit : nullptr;
    // The order matters: the action number is checked against the table before it indexes it, then
    // the entry for null, and the item count before the address of items[0] is taken.
    if (!slot || !kit || slot->action >= kit->count || !kit->actions[slot->action] ||
        kit->actions[slot->action]->itemCount == 0)
    {
        return nullptr;
    }
    return &kit->actions[slot->action]->items[0];
}

// A result of 0 can mean either no player or a player with no flag set.
std::int32_t GetPlayerFlags(OBJ_GameObject* object, std::int32_t n)
{
    const ANI_Player* player = PlayerOf(object, n);
    return player ? player->flags : 0;
}

void ChangePlayerFlags(OBJ_GameObject* object, std::int32_t n, std::int32_t set, std::int32_t clear)
{
    if (ANI_Player* player = PlayerOf(object, n))
    {
        // Bits are set first and cleared second, so a bit in both masks ends up clear: flags 0x01
        // with set 0x06 and clear 0x02 give 0x05. The cast keeps the low 8 bits.
        player->flags = static_cast<std::uint8_t>((player->flags | set) & ~clear);
    }
}

// Returns the matching bits themselves, not 1, so a script has to compare with 0.
std::int32_t TestPlayerFlags(OBJ_GameObject* object, std::int32_t n, std::int32_t mask)
{
    return GetPlayerFlags(object, n) & mask;
}

std::int32_t IsBlendSourceEnded(OBJ_GameObject* object)
{
    const ANI_Player* second = PlayerOf(object, 1);
    // Player 1's finished flag counts only during a transition; outside one the result is 0
    // whatever the flag says.
    return AI_Ani_IsBlending(object) && second && (second->flags & ANI_PF_FINISHED) ? 1 : 0;
}

std::int32_t IsMultiLayer(OBJ_GameObject* object)
{
    const ANI_LayerController* controller = LayersOf(object, 0);
    // The flag is read from layer 0 and stands for the whole controller.
    return controller && (controller->layers[0].flags & ANI_LF_EIGHT) ? 1 : 0;
}

float GetLayerWeight(OBJ_GameObject* object, std::int32_t n)
{
    const ANI_Layer* layer = LayerOf(object, n);
    return layer ? layer->weight : 0.0f;
}

std::int32_t GetLayerResetOnAction(OBJ_GameObject* object, std::int32_t n)
{
    const ANI_Layer* layer = LayerOf(object, n);
    // The option is stored inverted: ANI_LF_OPTION_B set means no reset, so a clear bit reads 1. A
    // missing layer reads 0, the same as a layer that does not reset.
    return layer && !(layer->flags & ANI_LF_OPTION_B) ? 1 : 0;
}

std::int32_t GetBaseLayerBit(OBJ_GameObject* object)
{
    const ANI_Layer* layer = LayerOf(object, 0);
    // Gives the flag's own bit value, not 1.
    return layer ? layer->flags & ANI_LF_ROOT_WEIGHTS : 0;
}

void SetChannelVisual(OBJ_GameObject* object, std::int32_t channel, std::int32_t entry)
{
    if (ANI_Get(object))
    {
        ANI_SetChannelVisual(object, channel & 0xFF, entry, true);
    }
}

// The channel's entry byte in the current map; kNoEntry for a channel the map does not hold.
std::uint32_t ChannelEntry(OBJ_GameObject* object, std::int32_t channel)
{
    // The caller must already have checked that the object has animation data and a current map,
    // as neither is tested here.
    const ANI_AnimData* animation = ANI_Get(object);
    const int index = ANI_GetChannelIndex(object, channel & 0xFF);
    // A negative index means that the map lacks the channel; the upper bound keeps the read inside
    // the model entries.
    return index >= 0 && index < ANI_MAX_CHANNELS ? animation->currentMap->models[index] : kNoEntry;
}

std::int32_t GetChannelVisual(OBJ_GameObject* object, std::int32_t channel)
{
    const ANI_AnimData* animation = ANI_Get(object);
    // Makes the checks that ChannelEntry relies on. No map, an unknown channel and a channel
    // without an entry all read -1.
    if (!animation || !animation->currentMap)
    {
        return -1;
    }
    const std::uint32_t entry = ChannelEntry(object, channel);
    return entry == kNoEntry ? -1 : static_cast<std::int32_t>(entry);
}

std::int32_t GetLayerActionItem(OBJ_GameObject* object)
{
    const ANI_LayerSlot* slot = PlayingSlot(object);
    // Item 0 is a valid answer, so -1 stands for no playing slot.
    return slot ? slot->item : -1;
}

std::int32_t TestLayerItemBits(OBJ_GameObject* object, std::int32_t mask)
{
    return mask & AI_Act_GetLayerItemBits(object);
}
} // namespace

float AI_Ani_GetSpeed(OBJ_GameObject* object, std::int32_t player)
{
    // Needs only the player, not its layers, so the base speed can be read from a player that has
    // no layer array.
    const ANI_Player* p = PlayerOf(object, player);
    return p ? p->controller.baseSpeed : 0.0f;
}

void AI_Ani_SetSpeed(OBJ_GameObject* object, std::int32_t player, float speed)
{
    if (ANI_LayerController* controller = LayersOf(object, player))
    {
        ANI_SetPlayerSpeed(controller, speed);
    }
}

float AI_Ani_GetFrame(OBJ_GameObject* object, std::int32_t player)
{
    const ANI_LayerController* controller = LayersOf(object, player);
    // Starts at 0 so that a missing player reads as frame 0.
    float elapsed = 0.0f;
    if (controller)
    {
        EVE_GetTrackTimes(&controller->layers[0].set, 0, &elapsed, nullptr);
    }
    return elapsed * 60.0f;
}

void AI_Ani_SetFrame(OBJ_GameObject* object, std::int32_t player, float frame, std::int32_t options)
{
    ANI_LayerController* controller = LayersOf(object, player);
    if (!controller)
    {
        return;
    }
    // The time is set before the reference is rebased, so that the reference follows the new
    // position and not the old one.
    ANI_SetPlayerTime(controller, frame * kSecondsPerFrame);
    // Either of the two low bits is enough, and the call passes 3 in both cases; options 4 moves
    // the player alone.
    if (options & 3)
    {
        ANI_RebaseReference(object, 3);
    }
}

std::int32_t AI_Ani_GetFrameCount(OBJ_GameObject* object, std::int32_t player)
{
    const ANI_LayerController* controller = LayersOf(object, player);
    return controller ? EVE_GetTrackDuration(&controller->layers[0].set, 0) : 0;
}

std::int32_t AI_Ani_GetPlayerMode(OBJ_GameObject* object, std::int32_t player)
{
    // Undoes the shift made by AI_Ani_SetPlayerMode: flags 0x0B give 5, as bit 0 is shifted out.
    return (GetPlayerFlags(object, player) >> 1) & 7;
}

void AI_Ani_SetPlayerMode(OBJ_GameObject* object, std::int32_t player, std::int32_t mode)
{
    if (ANI_Player* p = PlayerOf(object, player))
    {
        // Mode 5 is stored as 0x0A. Only three bits fit, so mode 9 gives 18, which the mask cuts
        // to 2, and reads back as mode 1.
        p->flags = static_cast<std::uint8_t>((p->flags & ~ANI_PF_MODE) | ((mode * 2) & kModeBits));
    }
}

std::int32_t AI_Ani_IsBlending(OBJ_GameObject* object)
{
    const ANI_AnimData* animation = ANI_Get(object);
    return animation && (animation->playFlags & ANI_PLAY_TRANSITION) ? 1 : 0;
}

void AI_Ani_SetAuxByte(OBJ_GameObject* object, std::int32_t value)
{
    if (ANI_AnimData* animation = ANI_Get(object))
    {
        animation->auxByte = static_cast<std::uint8_t>(value & 0xFF);
    }
}

void AI_Ani_GoToEnd(OBJ_GameObject* object)
{
    if (ANI_LayerController* controller = LayersOf(object, 0))
    {
        EVE_SeekAllTracksToEnd(&controller->layers[0].set);
    }
}

std::int32_t AI_Ani_HasLayer(OBJ_GameObject* object, std::int32_t layer)
{
    // The layer number is cut to its low 8 bits, so 256 asks about layer 0.
    return ANI_LayerHasList(LayersOf(object, 0), layer & 0xFF) ? 1 : 0;
}

std::int32_t AI_Ani_ResetLayers(OBJ_GameObject* object)
{
    ANI_LayerController* controller = LayersOf(object, 0);
    ANI_ResetLayerWeights(controller);
    return ANI_GetLayerCount(controller);
}

void AI_Ani_SetLayerWeight(OBJ_GameObject* object, std::int32_t layer, float weight)
{
    // A weight of 1.5 becomes 1 and -0.2 becomes 0 before the layer sees it.
    const float kept = std::isnan(weight) ? 0.0f : std::fmin(std::fmax(weight, 0.0f), 1.0f);
    if (ANI_LayerController* controller = LayersOf(object, 0))
    {
        ANI_SetLayerWeight(controller, layer & 0xFF, kept);
    }
}

void AI_Ani_SetLayerOptions(OBJ_GameObject* object, std::int32_t layer, std::int32_t keepWeight,
                            std::int32_t resetOnAction)
{
    ANI_Layer* l = LayerOf(object, layer);
    if (!l)
    {
        return;
    }
    // The two options are independent bits, and each call writes both, so a caller that wants to
    // change one must pass the present value of the other. The second is stored inverted, matching
    // GetLayerResetOnAction.
    l->flags = keepWeight ? (l->flags | ANI_LF_OPTION_A) : (l->flags & ~ANI_LF_OPTION_A);
    l->flags = resetOnAction ? (l->flags & ~ANI_LF_OPTION_B) : (l->flags | ANI_LF_OPTION_B);
}

std::int32_t AI_Ani_GetLayerKeepWeight(OBJ_GameObject* object, std::int32_t layer)
{
    const ANI_Layer* l = LayerOf(object, layer);
    // Nonzero when the weight is kept; the value is the flag bit, not 1.
    return l ? l->flags & ANI_LF_OPTION_A : 0;
}

void AI_Ani_RefreshPose(OBJ_GameObject* object)
{
    // The main player must have layers before the pose is refreshed.
    if (LayersOf(object, 0))
    {
        ANI_RefreshPose(object);
    }
}

void AI_Ani_SetBaseLayerBit(OBJ_GameObject* object, std::int32_t flag)
{
    if (ANI_Layer* l = LayerOf(object, 0))
    {
        l->flags = flag ? (l->flags | ANI_LF_ROOT_WEIGHTS) : (l->flags & ~ANI_LF_ROOT_WEIGHTS);
    }
}

OBJ_GameObject* AI_Ani_GetChannelObject(OBJ_GameObject* object, std::int32_t channel)
{
    return ANI_Get(object) ? ANI_GetChannelObject(object, channel & 0xFF) : nullptr;
}

void AI_Ani_BorrowChannels(OBJ_GameObject* object, OBJ_GameObject* other)
{
    ANI_ShareChannels(object, other);
}

void AI_Ani_ShareSkeleton(OBJ_GameObject* object, OBJ_GameObject* other)
{
    ANI_ShareSkeleton(object, other);
}

void AI_Ani_ShareAnimSet(OBJ_GameObject* object, OBJ_GameObject* other)
{
    // The animation set is the object's action kit, shared as a whole.
    ANI_ShareActionKit(object, other);
}

void AI_Ani_CopyChannelMap(OBJ_GameObject* object, OBJ_GameObject* other)
{
    const ANI_AnimData* from = ANI_Get(other);
    // Both objects need animation data; otherwise the object keeps its map.
    if (ANI_Get(object) && from)
    {
        ANI_SetChannelMap(object, from->currentMap);
    }
}

OBJ_GameObject* AI_Ani_GetChannelVisualObject(OBJ_GameObject* object, std::int32_t channel, std::int32_t entry)
{
    const ANI_AnimData* animation = ANI_Get(object);
    if (!animation || !animation->currentMap)
    {
        return nullptr;
    }
    OBJ_GameObject* channelObject = ANI_GetChannelObject(object, channel & 0xFF);
    if (!channelObject)
    {
        return nullptr;
    }
    // The mask turns -1 into 255, the value for no entry, which makes the next step take the
    // channel's own entry from the current map.
    std::uint32_t member = static_cast<std::uint32_t>(entry) & 0xFF;
    if (member == kNoEntry)
    {
        member = ChannelEntry(object, channel);
    }
    // This also catches a channel whose map entry is itself the none value. The group flag is
    // tested before the chain of pointers down to the member table, and each pointer before the
    // next is followed.
    if (member > kLastEntry || !(channelObject->identityFlags & OBJ_ID_GROUP) || !channelObject->extended ||
        !channelObject->extended->group || !channelObject->extended->group->table)
    {
        return nullptr;
    }
    const LST_ObjectTable* members = channelObject->extended->group->table;
    // The table may hold fewer members than the entry range allows, so the number is checked
    // against its count as well.
    return member < members->count ? members->objects[member] : nullptr;
}

std::int32_t AI_Act_GetLayerAction(OBJ_GameObject* object)
{
    const ANI_LayeredController* controller = ControllerOf(object);
    // Reports the slot's action even while the controller is not playing, unlike
    // GetLayerActionItem, which then gives -1.
    return controller && controller->current <= 1 ? controller->slots[controller->current].action : -1;
}

void AI_Act_SetLayerAction(OBJ_GameObject* object, std::int32_t action)
{
    if (ANI_LayeredController* controller = ControllerOf(object))
    {
        // The final 0 makes this an unforced request; AI_Act_RestartLayerAction passes 1 to force
        // it.
        ACT_SetLayerAction(controller, object, action, 0);
    }
}

std::int32_t AI_Act_IsLayerActionEnded(OBJ_GameObject* object)
{
    const ANI_LayerSlot* slot = PlayingSlot(object);
    // A slot that is not playing counts as ended, so a script waiting for the end does not hang on
    // an idle controller.
    return !slot || (slot->player.flags & ANI_PF_FINISHED) ? 1 : 0;
}

void AI_Act_StopLayerAction(OBJ_GameObject* object, std::int32_t frames)
{
    if (ANI_LayeredController* controller = ControllerOf(object))
    {
        // The controller's stop length counts seconds at speed 60: at that speed the slot fades out over the
        // script's frames of 1/60 s.
        ANI_StopLayerSlot(controller, object, static_cast<float>(frames) / 60.0f);
    }
}

std::int32_t AI_Act_GetLayerItemFlags(OBJ_GameObject* object)
{
    const ACT_ActionItem* item = SlotItem(object);
    return item ? item->flags : 0;
}

std::int32_t AI_Act_TestLayerItemFlags(OBJ_GameObject* object, std::int32_t mask)
{
    return mask & AI_Act_GetLayerItemFlags(object);
}

std::int32_t AI_Act_GetLayerItemBits(OBJ_GameObject* object)
{
    const ACT_ActionItem* item = SlotItem(object);
    return item ? item->word : 0;
}

void AI_Act_SelectLayer(OBJ_GameObject* object, std::int32_t slot)
{
    ANI_LayeredController* controller = ControllerOf(object);
    // Other numbers leave the selection as it was.
    if (controller && (slot == 0 || slot == 1))
    {
        ANI_SetCurrentSlot(controller, slot);
    }
}

void AI_Act_SetLayerActionAtFrame(OBJ_GameObject* object, std::int32_t action, std::int32_t frame)
{
    ANI_LayeredController* controller = ControllerOf(object);
    if (!controller || controller->current > 1)
    {
        return;
    }
    // Taken before the action is set, so both time writes reach the slot that was current on
    // entry.
    ANI_LayerController* layers = &controller->slots[controller->current].player.controller;
    // Only the low 16 bits of the frame count: 90 gives 1.5 s, and -1 counts as 65535.
    const float seconds = static_cast<float>(frame & 0xFFFF) * kSecondsPerFrame;
    ANI_SetPlayerTime(layers, seconds);
    ACT_SetLayerAction(controller, object, action, 0);
    // The time is written again so that the requested frame stands whatever position the action
    // call left.
    ANI_SetPlayerTime(layers, seconds);
}

void AI_Act_RestartLayerAction(OBJ_GameObject* object, std::int32_t action, std::int32_t frames)
{
    ANI_LayeredController* controller = ControllerOf(object);
    if (!controller || controller->current > 1)
    {
        return;
    }
    // The blend counts frames of 1/60 s, as the transitions' blends do.
    const auto blend = static_cast<std::uint8_t>(std::clamp(frames, 0, 255));
    ANI_LayerSlot& slot = controller->slots[controller->current];
    slot.fadeIn = blend;
    slot.fadeOut = blend;
    ACT_SetLayerAction(controller, object, action, 1);
    // Written again so that the script's blend stands even if the action call stored fades of its
    // own.
    slot.fadeIn = blend;
    slot.fadeOut = blend;
}

std::int32_t AI_Act_GetLayerState(OBJ_GameObject* object)
{
    const ANI_LayeredController* controller = ControllerOf(object);
    if (!controller || controller->current > 1)
    {
        return 0;
    }
    const std::uint8_t current = controller->current;
    // A finished slot reads 0 even if its stored state is something else.
    return (controller->slots[current].player.flags & ANI_PF_FINISHED) ? 0 : controller->states[current];
}

// Each row pairs a script number with a function wrapped by AI_Obj_Native. Scripts refer to the
// number, so a row's number must stay with its function. The numbers have gaps: 13005 and 13006,
// for example, have no row here.
const AI_NativeRow AI_AnimationRows[] = {
    {13000, AI_Obj_Native<AI_Ani_GetSpeed>},
    {13001, AI_Obj_Native<AI_Ani_SetSpeed>},
    {13002, AI_Obj_Native<AI_Ani_GetFrame>},
    {13003, AI_Obj_Native<AI_Ani_SetFrame>},
    {13004, AI_Obj_Native<AI_Ani_GetFrameCount>},
    {13007, AI_Obj_Native<GetPlayerFlags>},
    {13008, AI_Obj_Native<ChangePlayerFlags>},
    {13009, AI_Obj_Native<TestPlayerFlags>},
    {13010, AI_Obj_Native<AI_Ani_GetPlayerMode>},
    {13011, AI_Obj_Native<AI_Ani_SetPlayerMode>},
    {13013, AI_Obj_Native<SetChannelVisual>},
    {13014, AI_Obj_Native<AI_Ani_GetChannelObject>},
    {13015, AI_Obj_Native<AI_Ani_IsBlending>},
    {13016, AI_Obj_Native<AI_Ani_GoToEnd>},
    {13017, AI_Obj_Native<AI_Ani_BorrowChannels>},
    {13018, AI_Obj_Native<ANI_UnshareChannels>},
    {13019, AI_Obj_Native<ANI_CopyFromModel>},
    {13020, AI_Obj_Native<GetChannelVisual>},
    {13021, AI_Obj_Native<AI_Ani_GetChannelVisualObject>},
    {13022, AI_Obj_Native<IsBlendSourceEnded>},
    {13024, AI_Obj_Native<AI_Ani_CopyChannelMap>},
    {13100, AI_Obj_Native<IsMultiLayer>},
    {13101, AI_Obj_Native<AI_Ani_HasLayer>},
    {13102, AI_Obj_Native<AI_Ani_ResetLayers>},
    {13103, AI_Obj_Native<AI_Ani_SetLayerWeight>},
    {13104, AI_Obj_Native<GetLayerWeight>},
    {13105, AI_Obj_Native<AI_Ani_SetLayerOptions>},
    {13106, AI_Obj_Native<AI_Ani_GetLayerKeepWeight>},
    {13107, AI_Obj_Native<GetLayerResetOnAction>},
    {13108, AI_Obj_Native<AI_Ani_RefreshPose>},
    {13109, AI_Obj_Native<AI_Ani_SetBaseLayerBit>},
    {13110, AI_Obj_Native<GetBaseLayerBit>},
    {13150, AI_Obj_Native<AI_Act_GetLayerAction>},
    {13151, AI_Obj_Native<AI_Act_SetLayerAction>},
    {13152, AI_Obj_Native<AI_Act_IsLayerActionEnded>},
    {13153, AI_Obj_Native<GetLayerActionItem>},
    {13154, AI_Obj_Native<AI_Act_StopLayerAction>},
    {13155, AI_Obj_Native<AI_Act_GetLayerItemFlags>},
    {13156, AI_Obj_Native<AI_Act_TestLayerItemFlags>},
    {13157, AI_Obj_Native<AI_Act_GetLayerItemBits>},
    {13158, AI_Obj_Native<TestLayerItemBits>},
    {13159, AI_Obj_Native<AI_Act_SelectLayer>},
    {13160, AI_Obj_Native<AI_Act_SetLayerActionAtFrame>},
    {13161, AI_Obj_Native<AI_Act_GetLayerState>},
};
// Taken from the array itself, so a new row needs no other change.
const std::size_t AI_AnimationRowCount = sizeof AI_AnimationRows / sizeof AI_AnimationRows[0];
