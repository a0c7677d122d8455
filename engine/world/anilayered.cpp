/*
 * Starts, weights, advances and retires the two slots of a layered controller. ACT_SetLayerAction
 * binds the first item of an action to the current slot, ANI_UpdateLayerFades derives each slot's
 * weight and state from its track times, and ANI_RunLayerSlots advances the players and frees
 * slots that have ended. The mask queries then tell which bones the slots hold, all writing the
 * one controller->mask. ANI_PLAY_LAYERED on the animation is set when an action starts and cleared
 * once both slots are finished. ANI_CreateLayeredController has to come first, and
 * ANI_SetCurrentSlot before starting or stopping a slot.
 */
#include "engine/world/anilayered.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/world/action.h"
#include "engine/world/animation.h"
#include "engine/world/anistep.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"

#include <cstring>

namespace
{
constexpr std::uint16_t kRecordsLayerActions = 0x2;
constexpr std::uint32_t kRestartBit = 0x80000000u;
// Bone masks are 64-bit, so a shift by 64 or more would be undefined.
constexpr int kMaxMaskBone = 64;

bool Finished(const ANI_LayerSlot& slot)
{
    return slot.player.flags & ANI_PF_FINISHED;
}

// A slot takes part unless it is idle; with exclusive set only the current one does.
bool Counted(const ANI_LayeredController* controller, int slot)
{
    return !Finished(controller->slots[slot]) && (!controller->exclusive || slot == controller->current);
}

// Guards reads through the first layer: without both a list and its run states, times count as
// zero and the bone mask stays empty.
bool HasList(const ANI_LayerSlot& slot)
{
    const ANI_Layer* layer = slot.player.controller.layers;
    return layer && layer->set.list && layer->set.runStates;
}

// Seconds of the slot's track played at its speed: x = 60 / speed. Without progress (speed 0), none.
float Scale(const ANI_LayerSlot& slot)
{
    const float speed = slot.player.controller.layers ? slot.player.controller.layers[0].speed : 0.0f;
    return speed > 0.0f ? 60.0f / speed : 0.0f;
}

void TrackTimes(const ANI_LayerSlot& slot, float* elapsed, float* total)
{
    *elapsed = *total = 0.0f;
    if (HasList(slot))
    {
        EVE_GetTrackTimes(&slot.player.controller.layers[0].set, 0, elapsed, total);
    }
}

// Looks at both slots even when the controller is exclusive, so a slot that is merely not counted
// still keeps the layered flag up. A null animation is accepted, since ANI_StopLayerSlot passes
// the result of ANI_Get unchecked.
void ClearIfBothFinished(ANI_LayeredController* controller, ANI_AnimData* animation)
{
    if (Finished(controller->slots[0]) && Finished(controller->slots[1]) && animation)
    {
        animation->playFlags &= static_cast<std::uint8_t>(~ANI_PLAY_LAYERED);
    }
}

// Emptying slot.mask matters beyond tidiness: the weight is left as it was, and ANI_LayerOwnedMask
// does not test for finished slots, so only the empty mask keeps an idle slot from owning bones.
void FinishSlot(ANI_LayeredController* controller, int s)
{
    ANI_LayerSlot& slot = controller->slots[s];
    slot.player.flags |= ANI_PF_FINISHED;
    controller->mask &= ~slot.mask;
    slot.mask = 0;
}

void Record(OBJ_GameObject* object)
{
    if (object->extended && (object->extended->extendedFlags & kRecordsLayerActions) && ENG_Recorder &&
        ENG_Recorder->state == VCR_STATE_RECORDING)
    {
        VCR_RecordLayerActions(ENG_Recorder, object);
    }
}
} // namespace

// Clears everything before allocating, so it must not be run on a controller that still has layer
// arrays: their pointers would be lost.
void ANI_CreateLayeredController(ANI_LayeredController* controller)
{
    std::memset(controller, 0, sizeof *controller);
    for (ANI_LayerSlot& slot : controller->slots)
    {
        ANI_AllocLayers(&slot.player.controller, false);
        slot.player.flags = ANI_PF_FINISHED;
        slot.action = ACT_NONE;
        slot.item = ACT_NO_ITEM;
    }
}

// Besides the arrays, each slot gives up the action that ACT_SetLayerAction had its player hold.
void ANI_FreeSlotLayers(ANI_LayeredController* controller)
{
    for (ANI_LayerSlot& slot : controller->slots)
    {
        ANI_FreeLayers(&slot.player.controller, false);
        ACT_FreeAction(&slot.player.action, 0);
    }
}

void ANI_SetCurrentSlot(ANI_LayeredController* controller, int slot)
{
    // Any nonzero value selects slot 1, which keeps the index valid for both arrays of two.
    controller->current = slot ? 1 : 0;
}

int ANI_GetCurrentSlot(const ANI_LayeredController* controller)
{
    return controller->current;
}

// Works on the current slot. Nothing changes if the object has no animation data or kit, or if the
// id is out of range. An action that is already playing is left alone unless forced, so repeated
// requests do not restart it.
void ACT_SetLayerAction(ANI_LayeredController* controller, OBJ_GameObject* object, int requested, int force)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    ANI_LayerSlot& slot = controller->slots[controller->current];
    auto id = static_cast<std::uint32_t>(requested);
    // The top bit asks for a restart and is stripped before the id is used: 0x80000005 restarts
    // action 5 even if it is playing.
    if (id & kRestartBit)
    {
        id &= ~kRestartBit;
        force = 1;
    }
    else if (!force && id == slot.action && !Finished(slot) && (animation->playFlags & ANI_PLAY_LAYERED))
    {
        return;
    }
    ACT_ActionKit* kit = animation->actionKit;
    if (!kit || id >= kit->count)
    {
        return;
    }
    slot.action = static_cast<std::uint16_t>(id);
    ACT_Action* action = kit->actions[id];
    if (action && action->itemCount)
    {
        const ACT_ActionItem& item = action->items[0];
        ACT_HoldAction(&slot.player.action, action);
        // Must be read before the player flags are overwritten below. A slot that was still busy
        // gets the approach fade, an idle one the eased fade-in.
        slot.approach = Finished(slot) ? 0 : ANI_SLOT_APPROACH;
        ANI_BindLayers(&slot.player.controller, object, item.lists, true, false, false);
        // Reads the list just bound to the current slot, so it has to follow ANI_BindLayers.
        ANI_ComputeSlotBoneMask(controller);
        slot.word = 0;
        const ACT_Transition* in = ACT_FindTransition(kit, slot.action, 0, ACT_FADE_IN_KEY);
        const ACT_Transition* out = ACT_FindTransition(kit, slot.action, 0, ACT_FADE_OUT_KEY);
        // A missing transition leaves 0, which ANI_UpdateLayerFades turns into a fade of 1/60
        // second without easing bits.
        slot.fadeIn = in ? in->blend : 0;
        slot.fadeOut = out ? out->blend : 0;
        animation->playFlags |= ANI_PLAY_LAYERED;
        slot.item = 0;
        slot.repeat = item.repeat;
        slot.player.flags = item.mode & ANI_PF_MODE;
        controller->states[controller->current] = ANI_SLOT_SILENT;
        ANI_SetPlayerSpeed(&slot.player.controller, item.speed);
        if (!ANI_IsBlending(animation))
        {
            // With exclusive raised, only the current slot is counted during the refresh, so the
            // other slot does not take part. The caller's setting is put back afterwards.
            const std::uint8_t exclusive = controller->exclusive;
            controller->exclusive = 1;
            ANI_RefreshPose(object);
            controller->exclusive = exclusive;
        }
    }
    else
    {
        // An absent or empty action leaves the slot's player as it was; only the layered flag is
        // brought up to date.
        ClearIfBothFinished(controller, animation);
    }
    Record(object);
}

// Only a slot that is fading in or fully in gets a fade-out. One that is silent, already fading
// out or already stopping, or whose speed is 0, is finished at once.
void ANI_StopLayerSlot(ANI_LayeredController* controller, OBJ_GameObject* object, float length)
{
    const float n = length > 0.0f ? length : 0.0f;
    const int s = controller->current;
    ANI_LayerSlot& slot = controller->slots[s];
    const std::uint8_t state = controller->states[s];
    const float x = Scale(slot);
    if ((state == ANI_SLOT_FADING_IN || state == ANI_SLOT_IN) && x > 0.0f)
    {
        float elapsed = 0.0f;
        float total = 0.0f;
        TrackTimes(slot, &elapsed, &total);
        slot.stopLength = n;
        controller->states[s] = ANI_SLOT_STOPPING;
        // Shifts the slot's clock so that exactly n / x seconds remain. At speed 30, x is 2; with
        // total 3, elapsed 1 and n 1 the offset is 6 - 0.5 - 2 = 3.5, so the clock reads 5.5 of 6
        // and the fade lasts 0.5 seconds.
        slot.stopOffset = total * x - n / x - elapsed * x;
    }
    else
    {
        FinishSlot(controller, s);
        ClearIfBothFinished(controller, ANI_Get(object));
    }
    Record(object);
}

// Places each counted slot on a clock in seconds, e out of t, and picks the weight from where e
// falls: before the start, in the fade-in, held, in the fade-out or past the end. The fade-in is
// tested before the fade-out, so it wins where a short track makes them overlap.
void ANI_UpdateLayerFades(ANI_LayeredController* controller, float dt)
{
    for (int s = 0; s < 2; ++s)
    {
        if (!Counted(controller, s))
        {
            continue;
        }
        ANI_LayerSlot& slot = controller->slots[s];
        std::uint8_t& state = controller->states[s];
        const bool stopping = state == ANI_SLOT_STOPPING;
        const float x = Scale(slot);
        if (x == 0.0f)
        {
            // No progress at speed 0: the weight keeps its value.
            continue;
        }
        float elapsed = 0.0f;
        float total = 0.0f;
        TrackTimes(slot, &elapsed, &total);
        const float e = x * elapsed + (stopping ? slot.stopOffset : 0.0f) + dt;
        const float t = x * total;
        // The stored length is one less than the frames at 60 per second: 5 gives 6 / 60 = 0.1
        // seconds, and the length is never zero.
        const float in = static_cast<float>((slot.fadeIn & ACT_BLEND_LENGTH) + 1) / 60.0f;
        if (e <= 0.0f)
        {
            slot.weight = 0.0f;
            state = ANI_SLOT_SILENT;
        }
        else if (e < in)
        {
            // The approach weight is this step's share of the fade time still left. With in = 0.1,
            // dt = 0.02 and e = 0.04 it is 0.02 / (0.02 + 0.06) = 0.25, and it grows towards 1 as
            // e nears in.
            slot.weight = (slot.approach & ANI_SLOT_APPROACH)
                              ? dt / (dt + (in - e))
                              : ANI_Ease(e / in, slot.fadeIn & ACT_BLEND_EASE_IN, slot.fadeIn & ACT_BLEND_EASE_OUT);
            state = ANI_SLOT_FADING_IN;
        }
        else if (const float r = t - e; r <= 0.0f)
        {
            slot.weight = 0.0f;
            // Only a stopping slot is retired here; one that reaches its end by itself is finished
            // by ANI_RunLayerSlots.
            if (stopping)
            {
                FinishSlot(controller, s);
            }
            state = ANI_SLOT_SILENT;
        }
        else
        {
            const float out =
                stopping ? slot.stopLength / x : static_cast<float>((slot.fadeOut & ACT_BLEND_LENGTH) + 1) / 60.0f;
            if (r < out)
            {
                // Fading out plays the fade-in curve backwards: the ease bits change places.
                const bool easeIn = !stopping && (slot.fadeOut & ACT_BLEND_EASE_OUT);
                const bool easeOut = !stopping && (slot.fadeOut & ACT_BLEND_EASE_IN);
                slot.weight = ANI_Ease(r / out, easeIn, easeOut);
                state = ANI_SLOT_FADING_OUT;
            }
            else
            {
                slot.weight = 1.0f;
                slot.approach = 0;
                state = ANI_SLOT_IN;
            }
        }
        if (stopping)
        {
            // Overrides whatever state the branches chose, so the next update still applies
            // stopOffset and stopLength.
            state = ANI_SLOT_STOPPING;
        }
    }
}

void ANI_RunLayerSlots(ANI_LayeredController* controller, OBJ_GameObject* object, ANI_AnimData* animation, float dt)
{
    EVE_Context* context = EVE_GetContext();
    for (int s = 0; s < 2; ++s)
    {
        if (!Counted(controller, s))
        {
            continue;
        }
        ANI_LayerSlot& slot = controller->slots[s];
        // The context outlives this call, so its suppressed bones are saved for each slot and
        // restored after it. A slot of zero weight still runs, keeping its time moving, but with
        // its own bones suppressed.
        const std::uint64_t savedMask = context->suppressedBones;
        if (slot.weight <= 0.0f)
        {
            context->suppressedBones = slot.mask;
        }
        float leftover = 0.0f;
        const ANI_RunArgs args{object, animation, &slot.player, dt, false};
        if (ANI_RunPlayer(&slot.player.controller, args, &leftover) == 1 && leftover != 0.0f)
        {
            // A layer action plays its first item once.
            slot.player.flags |= ANI_PF_FINISHED;
        }
        // The player may also have set the flag itself, so both ways of ending pass through the
        // same clean-up.
        if (Finished(slot))
        {
            FinishSlot(controller, s);
            ClearIfBothFinished(controller, animation);
            Record(object);
        }
        context->suppressedBones = savedMask;
    }
}

// Sets one bit per animated bone: tracks for bones 3, 5 and 70 give 0x28, as bone 70 has no bit.
void ANI_ComputeSlotBoneMask(ANI_LayeredController* controller)
{
    ANI_LayerSlot& slot = controller->slots[controller->current];
    slot.mask = 0;
    if (!HasList(slot))
    {
        return;
    }
    const EVE_TrackList* list = slot.player.controller.layers[0].set.list;
    for (int t = 0; t < list->trackCount; ++t)
    {
        const std::uint16_t bone = list->tracks[t].boneIndex;
        if (bone < kMaxMaskBone)
        {
            slot.mask |= std::uint64_t{1} << bone;
        }
    }
}

bool ANI_LayerSlotFading(const ANI_LayeredController* controller)
{
    for (int s = 0; s < 2; ++s)
    {
        const float w = controller->slots[s].weight;
        if (Counted(controller, s) && w > 0.0f && w < 1.0f)
        {
            return true;
        }
    }
    return false;
}

// Overwrites controller->mask, and with it the value behind a pointer that ANI_LayerOwnedMask
// returned earlier.
std::uint64_t ANI_LayerFadingMask(ANI_LayeredController* controller)
{
    controller->mask = 0;
    for (int s = 0; s < 2; ++s)
    {
        const ANI_LayerSlot& slot = controller->slots[s];
        if (Counted(controller, s) && slot.weight > 0.0f && slot.weight < 1.0f)
        {
            controller->mask |= slot.mask;
        }
    }
    return controller->mask;
}

// A slot owns its bones at full weight or while it approaches, even though its weight is then
// below 1. The result points into the controller, so it holds only until the next mask query or
// until a slot finishes.
const std::uint64_t* ANI_LayerOwnedMask(ANI_LayeredController* controller)
{
    controller->mask = 0;
    for (int s = 0; s < 2; ++s)
    {
        const ANI_LayerSlot& slot = controller->slots[s];
        const bool counted = !controller->exclusive || s == controller->current;
        if (counted && ((slot.approach & ANI_SLOT_APPROACH) || slot.weight >= 1.0f))
        {
            controller->mask |= slot.mask;
        }
    }
    return controller->mask ? &controller->mask : nullptr;
}
