/*
 * Manages the storage, track lists, weights and speeds of a player's one or eight animation
 * layers, and gives the blends that mix several poses into one. Binding a list to a layer sets its
 * duration; normalising then gives layer 0 the weight the others leave, and syncing derives the
 * speeds from weights, durations and base speed. Code that changes one of these inputs has to run
 * the later steps again. The array's size is kept only as a flag on layer 0, so that bit must
 * survive when flags are copied. The blends gather into an accumulator that the first pose seeds,
 * tracked by a started flag.
 */
#include "engine/world/aniplayer.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/quaternion.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>

namespace
{
// Equals the number of bits in the 64-bit channel mask; the buffer entry at this index is the
// extra matrix.
constexpr int kMaxBlendChannels = 64;
constexpr float kDefaultBaseSpeed = 60.0f;

// Both pointers are needed: a layer can keep its run states while its list is null, as after
// ANI_TakeLayers or a bind to null.
bool HasList(const ANI_Layer& layer)
{
    return layer.set.list && layer.set.runStates;
}

void ReleaseLayer(ANI_Layer& layer, bool withList)
{
    // Without withList the list pointer stays in the layer and its use is not given up; only the
    // run states go.
    if (withList)
    {
        EVE_ReleaseTrackList(layer.set.list);
        layer.set.list = nullptr;
    }
    MEM_Free(layer.set.runStates);
    layer.set.runStates = nullptr;
    layer.set.runStateCapacity = 0;
}

// The elapsed time of the layer's first track over the first layer's duration.
float FirstLayerFraction(const ANI_Layer& first)
{
    float elapsed = 0.0f;
    EVE_GetTrackTimes(&first.set, 0, &elapsed, nullptr);
    // Durations count 1/60 s, so 120 is 2 s and an elapsed 0.5 s gives 0.25. The duration must not
    // be 0; ANI_SetLayerWeight checks that before calling.
    return elapsed / (first.duration / 60.0f);
}

void Lerp(MATH_Vector* out, const MATH_Vector& toward, float factor)
{
    out->x += (toward.x - out->x) * factor;
    out->y += (toward.y - out->y) * factor;
    out->z += (toward.z - out->z) * factor;
}
} // namespace

int ANI_GetLayerCount(const ANI_LayerController* controller)
{
    // A count of 0 makes the loops over layers do nothing, so most functions here need no null
    // check of their own.
    if (!controller || !controller->layers)
    {
        return 0;
    }
    return (controller->layers[0].flags & ANI_LF_EIGHT) ? ANI_MAX_LAYERS : 1;
}

ANI_Player* ANI_CreatePlayer(OBJ_GameObject* object)
{
    auto* player = static_cast<ANI_Player*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ANI_Player)));
    std::memset(player, 0, sizeof *player);
    // A null object gets a single layer. The controller's base speed is still 0 after the clear,
    // so the layers stand still until a speed is set.
    ANI_AllocLayers(&player->controller, object && (object->identityFlags & OBJ_ID_EIGHT_LAYERS));
    return player;
}

void ANI_FreePlayer(ANI_Player* player, bool withLists)
{
    if (player)
    {
        // The layers go before the action, because the use held on the action is what keeps their
        // lists alive.
        ANI_FreeLayers(&player->controller, withLists);
        ACT_FreeAction(&player->action, 0);
        MEM_Free(player);
    }
}

void ANI_AllocLayers(ANI_LayerController* controller, bool eight)
{
    const int count = eight ? ANI_MAX_LAYERS : 1;
    // The pointer is overwritten without freeing an earlier array, so the controller must not own
    // one here.
    controller->layers = static_cast<ANI_Layer*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ANI_Layer) * count));
    std::memset(controller->layers, 0, sizeof(ANI_Layer) * count);
    controller->layers[0].flags = eight ? ANI_LF_EIGHT : 0;
}

void ANI_FreeLayers(ANI_LayerController* controller, bool withLists)
{
    // The count is read from layer 0's flags, so it has to be taken before the array is freed.
    const int count = ANI_GetLayerCount(controller);
    for (int i = 0; i < count; ++i)
    {
        ReleaseLayer(controller->layers[i], withLists);
    }
    MEM_Free(controller->layers);
    controller->layers = nullptr;
}

void ANI_ResizeLayers(ANI_LayerController* controller, bool eight, bool withLists)
{
    const int count = ANI_GetLayerCount(controller);
    // Nothing to do without an array, or when it already has the wanted size.
    if (count == 0 || (count == ANI_MAX_LAYERS) == eight)
    {
        return;
    }
    if (!eight)
    {
        // Layers 1 to 7 own run states that would leak once the smaller allocation cuts them off.
        for (int i = 1; i < count; ++i)
        {
            ReleaseLayer(controller->layers[i], withLists);
        }
    }
    const int next = eight ? ANI_MAX_LAYERS : 1;
    controller->layers = static_cast<ANI_Layer*>(
        MEM_GetDefaultAllocator()->ReallocOrThrow(controller->layers, sizeof(ANI_Layer) * next));
    if (eight)
    {
        // Reallocation leaves the added memory undefined; zeroing it gives the seven new layers no
        // list and no weight. Layer 0 keeps its contents.
        std::memset(controller->layers + 1, 0, sizeof(ANI_Layer) * (ANI_MAX_LAYERS - 1));
        controller->layers[0].flags |= ANI_LF_EIGHT;
    }
    else
    {
        controller->layers[0].flags &= ~ANI_LF_EIGHT;
    }
}

// Weight and speed are left alone, so the caller has to normalise and sync after binding, as
// ANI_BindLayers does.
void ANI_BindLayer(ANI_Layer* layer, EVE_TrackList* list)
{
    if (list)
    {
        EVE_InitRunStates(&layer->set, list);
        for (std::uint16_t i = 0; i < list->trackCount; ++i)
        {
            // These flags are written into the list itself, so they hold for every layer that
            // shares it; the running flag on the next line belongs to this layer alone.
            list->tracks[i].flags |= EVE_TF_RUN_AFTER_RESET | EVE_TF_LOOP;
            layer->set.runStates[i].flags |= EVE_RF_RUNNING;
        }
        if (list->trackCount && list->tracks[0].eventCount)
        {
            list->tracks[0].events[0].flags |= EVE_EF_CAPTURE;
        }
    }
    else
    {
        layer->set.list = nullptr;
    }
    layer->duration = EVE_GetTrackDuration(&layer->set, 0);
    // Both flags describe progress through the former list and mean nothing for the new one.
    layer->flags &= ~(ANI_LF_BRING_IN_PHASE | ANI_LF_CYCLE_ENDED);
    layer->rootWeight = 0.0f;
}

// lists must hold one entry per layer, so eight for an eight-layer controller; a null entry
// empties its layer.
void ANI_BindLayers(ANI_LayerController* controller, OBJ_GameObject* object, EVE_TrackList* const* lists,
                    bool fadeExtraLayers, bool keep, bool check)
{
    const int count = ANI_GetLayerCount(controller);
    if (count == 0)
    {
        return;
    }
    ANI_Layer* layers = controller->layers;
    // Without check the layers are always bound again. With it, one differing list is enough to
    // rebind them all, so that they start over together.
    bool same = check;
    for (int i = 0; same && i < count; ++i)
    {
        same = layers[i].set.list == lists[i];
    }
    if (!same)
    {
        for (int i = 0; i < count; ++i)
        {
            ANI_BindLayer(&layers[i], lists[i]);
        }
        layers[0].flags &= ~ANI_LF_ROOT_WEIGHTS;
    }
    if (!keep)
    {
        for (int i = 1; i < count; ++i)
        {
            // With fadeExtraLayers, option A survives only beside option B. A layer with A alone
            // and weight 0.4 thus drops to 0, but keeps 0.4 when fadeExtraLayers is false.
            if (fadeExtraLayers && !(layers[i].flags & ANI_LF_OPTION_B))
            {
                layers[i].flags &= ~ANI_LF_OPTION_A;
            }
            if (!(layers[i].flags & ANI_LF_OPTION_A))
            {
                layers[i].weight = 0.0f;
            }
        }
        // Layer 0 takes up whatever weight the extra layers just lost.
        ANI_NormaliseLayerWeights(controller);
    }
    // Needed even with keep, since newly bound lists may have other durations.
    ANI_SyncLayerSpeeds(controller);
}

// Swaps in an array the caller supplies. The old one is not freed here, so the caller must hold
// its pointer beforehand. A null array just detaches the old one.
void ANI_TakeLayers(ANI_LayerController* controller, ANI_Layer* layers)
{
    ANI_Layer* old = controller->layers;
    const bool oldEight = old && (old[0].flags & ANI_LF_EIGHT);
    controller->layers = layers;
    if (!layers)
    {
        return;
    }
    const int count = ANI_GetLayerCount(controller);
    for (int i = 0; i < count; ++i)
    {
        if (oldEight)
        {
            // The size bit has to describe the new array, not the old one, or ANI_GetLayerCount
            // would report the wrong length.
            const std::uint16_t own = layers[i].flags & ANI_LF_EIGHT;
            layers[i].flags = static_cast<std::uint16_t>((old[i].flags & ~ANI_LF_EIGHT) | own);
            layers[i].weight = old[i].weight;
            layers[i].rootWeight = old[i].rootWeight;
        }
        // The run states stay for reuse, but the layer counts as empty until a list is bound to
        // it.
        layers[i].set.list = nullptr;
    }
}

void ANI_CopyLayers(ANI_LayerController* controller, const ANI_LayerController* source)
{
    controller->baseSpeed = source->baseSpeed;
    // Between a one-layer and an eight-layer controller only layer 0 is copied.
    const int count = std::min(ANI_GetLayerCount(controller), ANI_GetLayerCount(source));
    for (int i = 0; i < count; ++i)
    {
        ANI_Layer& to = controller->layers[i];
        const ANI_Layer& from = source->layers[i];
        const std::uint16_t own = to.flags & ANI_LF_EIGHT;
        to.flags = static_cast<std::uint16_t>((from.flags & ~ANI_LF_EIGHT) | own);
        to.duration = from.duration;
        to.speed = from.speed;
        to.weight = from.weight;
        to.rootWeight = from.rootWeight;
        // The two controllers now share the list while each has its own run states. No use is
        // added here; ANI_UseLayerLists does that.
        ANI_BindLayer(&to, from.set.list);
    }
}

void ANI_UseLayerLists(ANI_LayerController* controller)
{
    const int count = ANI_GetLayerCount(controller);
    for (int i = 0; i < count; ++i)
    {
        if (EVE_TrackList* list = controller->layers[i].set.list)
        {
            // Uses are counted per layer, so a list bound to two layers gains two.
            ++list->useCount;
        }
    }
    ANI_SetPlayerSpeed(controller, kDefaultBaseSpeed);
}

void ANI_ResetLayerWeights(ANI_LayerController* controller)
{
    const int count = ANI_GetLayerCount(controller);
    for (int i = 0; i < count; ++i)
    {
        ANI_Layer& layer = controller->layers[i];
        if (i == 0)
        {
            layer.weight = 1.0f;
            layer.flags &= ~(ANI_LF_NOT_DOMINANT | ANI_LF_ROOT_WEIGHTS);
            // The same speed ANI_SyncLayerSpeeds would find for a lone layer of weight 1: the base
            // speed divided by its duration, times that duration.
            layer.speed = controller->baseSpeed;
        }
        else
        {
            layer.weight = 0.0f;
            layer.flags &= ~(ANI_LF_OPTION_A | ANI_LF_OPTION_B);
            layer.flags |= ANI_LF_NOT_DOMINANT;
        }
    }
}

// Sets an extra layer's weight. A value given for layer 0 does not last, because normalising
// replaces it with what the other layers leave.
void ANI_SetLayerWeight(ANI_LayerController* controller, int index, float weight)
{
    if (index < 0 || index >= ANI_GetLayerCount(controller))
    {
        return;
    }
    ANI_Layer& layer = controller->layers[index];
    const ANI_Layer& first = controller->layers[0];
    if (layer.weight == weight)
    {
        return;
    }
    // A layer marked to be brought in phase joins at layer 0's relative position the first time it
    // gets weight, so that both cycles line up. Clearing the flag makes this happen once.
    if (weight != 0.0f && (layer.flags & ANI_LF_BRING_IN_PHASE) && HasList(layer) && first.duration != 0)
    {
        if (first.flags & ANI_LF_CYCLE_ENDED)
        {
            EVE_SeekAllTracksToEnd(&layer.set);
        }
        else
        {
            ANI_SetLayerPhase(&layer, FirstLayerFraction(first));
        }
        layer.flags &= ~ANI_LF_BRING_IN_PHASE;
    }
    layer.weight = weight;
    ANI_NormaliseLayerWeights(controller);
    ANI_SyncLayerSpeeds(controller);
}

// Extra layers keep their weights and layer 0 takes the rest: 0.3 and 0.5 leave it 0.2, and the
// 0.5 layer becomes dominant. Nothing is clamped, so extra weights that sum above 1 make layer 0
// negative.
void ANI_NormaliseLayerWeights(ANI_LayerController* controller)
{
    const int count = ANI_GetLayerCount(controller);
    if (count == 0)
    {
        return;
    }
    ANI_Layer* layers = controller->layers;
    float sum = 0.0f;
    float largest = 0.0f;
    int largestAt = -1;
    for (int i = 1; i < count; ++i)
    {
        if (!HasList(layers[i]))
        {
            continue;
        }
        layers[i].flags |= ANI_LF_NOT_DOMINANT;
        sum += layers[i].weight;
        // The strict comparison gives a tie between extra layers to the lower index.
        if (largestAt < 0 || layers[i].weight > largest)
        {
            largest = layers[i].weight;
            largestAt = i;
        }
    }
    ANI_Layer& first = layers[0];
    first.weight = 1.0f - sum;
    int dominant = 0;
    // On a tie with the largest extra layer, layer 0 stays dominant.
    if (largestAt >= 0 && first.weight < largest)
    {
        first.flags |= ANI_LF_NOT_DOMINANT;
        dominant = largestAt;
    }
    layers[dominant].flags &= ~ANI_LF_NOT_DOMINANT;
    // Layer 0 has no other layer to follow, so its tracks are lined up with the time of its own
    // first track.
    if (first.weight != 0.0f && (first.flags & ANI_LF_BRING_IN_PHASE) && HasList(first) && first.duration != 0)
    {
        if (first.flags & ANI_LF_CYCLE_ENDED)
        {
            EVE_SeekAllTracksToEnd(&first.set);
        }
        else
        {
            float elapsed = 0.0f;
            EVE_GetTrackTimes(&first.set, 0, &elapsed, nullptr);
            EVE_SetAllTracksTime(&first.set, elapsed);
        }
        first.flags &= ~ANI_LF_BRING_IN_PHASE;
    }
}

// Gives each layer a speed in proportion to its length, so that all finish a cycle together. At
// base speed 60, durations 60 and 120 weighted 0.5 each average 90; the speeds become 40 and 80,
// and both cycles take 1.5 s.
void ANI_SyncLayerSpeeds(ANI_LayerController* controller)
{
    const int count = ANI_GetLayerCount(controller);
    if (count == 0)
    {
        return;
    }
    ANI_Layer* layers = controller->layers;
    const float b = controller->baseSpeed;
    if (count == 1)
    {
        layers[0].speed = b;
        return;
    }
    float c = 0.0f;
    if (b != 0.0f)
    {
        float s = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            // Layers without a list, weight or length would distort the average duration and are
            // left out of it.
            if (HasList(layers[i]) && layers[i].weight != 0.0f && layers[i].duration != 0)
            {
                s += layers[i].weight * layers[i].duration;
            }
        }
        // Every weighted layer of length 0: no finite common rate exists, and a speed of 0 would
        // divide the step later; each layer plays at the base speed instead.
        if (s == 0.0f)
        {
            for (int i = 0; i < count; ++i)
            {
                layers[i].speed = HasList(layers[i]) ? b : 0.0f;
            }
            return;
        }
        c = b / s;
    }
    for (int i = 0; i < count; ++i)
    {
        // A layer of weight 0 still gets a speed if it has a list, so it keeps step while it is
        // not heard in the mix.
        layers[i].speed = HasList(layers[i]) ? c * layers[i].duration : 0.0f;
    }
}

void ANI_SetPlayerSpeed(ANI_LayerController* controller, float speed)
{
    // An unchanged speed skips the sync, so this cannot be used to refresh speeds after a change
    // of weights or lists.
    if (controller->baseSpeed != speed)
    {
        controller->baseSpeed = speed;
        ANI_SyncLayerSpeeds(controller);
    }
}

void ANI_SetLayerPhase(ANI_Layer* layer, float fraction)
{
    // The inverse of FirstLayerFraction: 0.25 of a duration of 120 is 0.5 s.
    EVE_SetAllTracksTime(&layer->set, layer->duration / 60.0f * fraction);
    layer->flags &= ~ANI_LF_BRING_IN_PHASE;
}

void ANI_SetPlayerTime(ANI_LayerController* controller, float seconds)
{
    const int count = ANI_GetLayerCount(controller);
    if (count == 0)
    {
        return;
    }
    ANI_Layer& first = controller->layers[0];
    EVE_SetAllTracksTime(&first.set, seconds);
    // The other layers follow by phase, so that layers of other lengths stay in step with layer 0.
    const float phase = first.duration != 0 ? seconds / (first.duration / 60.0f) : seconds;
    // With layer 0 at 0.5 s of a duration of 60, the phase is 0.5, and a layer of duration 120
    // goes to 1 s.
    for (int i = 1; i < count; ++i)
    {
        if (ANI_LayerHasList(controller, i))
        {
            ANI_SetLayerPhase(&controller->layers[i], phase);
        }
    }
}

void ANI_ScaleRootWeights(ANI_LayerController* controller, float k)
{
    // A factor of zero or less keeps the earlier root weights instead of clearing them.
    if (k <= 0.0f)
    {
        return;
    }
    const int count = ANI_GetLayerCount(controller);
    for (int i = 0; i < count; ++i)
    {
        if (HasList(controller->layers[i]))
        {
            controller->layers[i].rootWeight = k * controller->layers[i].weight;
        }
    }
}

bool ANI_HasExtraLayers(const ANI_LayerController* controller)
{
    const int count = ANI_GetLayerCount(controller);
    for (int i = 1; i < count; ++i)
    {
        if (HasList(controller->layers[i]))
        {
            return true;
        }
    }
    return false;
}

bool ANI_LayerHasList(const ANI_LayerController* controller, int index)
{
    return index >= 0 && index < ANI_GetLayerCount(controller) && HasList(controller->layers[index]);
}

void ANI_SeekLayersToEnd(ANI_LayerController* controller)
{
    const int count = ANI_GetLayerCount(controller);
    for (int i = 0; i < count; ++i)
    {
        ANI_Layer& layer = controller->layers[i];
        if (HasList(layer))
        {
            EVE_SeekAllTracksToEnd(&layer.set);
            layer.flags &= ~ANI_LF_BRING_IN_PHASE;
        }
    }
}

// Moves the accumulator toward source by factor and writes the result back into source, so a
// channel's matrix ends up holding the blend. The first pose only seeds the accumulator and
// ignores factor. A null source changes nothing, not even the started flag.
void ANI_BlendMatrix(MATH_Matrix* source, MATH_Matrix* accumulator, float factor, bool started, bool* startedOut)
{
    if (!source)
    {
        return;
    }
    if (!started)
    {
        *accumulator = *source;
        *startedOut = true;
        return;
    }
    // Both positions are read before the slerp overwrites the accumulator, then blended linearly:
    // x from 2 toward 6 by 0.25 gives 3.
    const MATH_Vector from{accumulator->m[3][0], accumulator->m[3][1], accumulator->m[3][2]};
    const MATH_Vector to{source->m[3][0], source->m[3][1], source->m[3][2]};
    MATH_MatrixSlerp(accumulator, accumulator, source, factor, true);
    if (from.x != to.x || from.y != to.y || from.z != to.z)
    {
        MATH_Vector at = from;
        Lerp(&at, to, factor);
        accumulator->m[3][0] = at.x;
        accumulator->m[3][1] = at.y;
        accumulator->m[3][2] = at.z;
    }
    *source = *accumulator;
}

// Blends like ANI_BlendMatrix, with the outputs as the running value, but leaves the inputs
// untouched. The rotations pass through matrices to use the same slerp.
void ANI_BlendRoot(const MATH_Quaternion* rotation, MATH_Quaternion* rotationOut, const MATH_Vector* position,
                   MATH_Vector* positionOut, float factor, bool* started)
{
    if (!*started)
    {
        *rotationOut = *rotation;
        *positionOut = *position;
        *started = true;
        return;
    }
    MATH_Matrix a = MATH_IdentityMatrix;
    MATH_Matrix b = MATH_IdentityMatrix;
    MATH_MatrixFromQuaternion(&a, rotationOut);
    MATH_MatrixFromQuaternion(&b, rotation);
    MATH_MatrixSlerp(&a, &a, &b, factor, true);
    MATH_QuaternionFromMatrix(rotationOut, &a);
    Lerp(positionOut, *position, factor);
}

namespace
{
void BlendChannels(OBJ_GameObject* object, const ANI_ChannelList* list, MATH_Matrix* buffer, float factor,
                   bool* started, const std::uint64_t* mask)
{
    const std::uint32_t boneCount = object->base && object->base->bones ? object->base->bones->count : 0;
    // One buffer entry a position below 64: more bones would run past the buffer.
    const std::uint32_t count = std::min<std::uint32_t>(boneCount, kMaxBlendChannels);
    // Taken once before the loop, because the first channel sets started. Reading it live would
    // make the second channel blend with a buffer entry not yet filled.
    const bool wasStarted = *started;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (mask && !((*mask >> i) & 1))
        {
            continue;
        }
        OBJ_GameObject* channel = ANI_GetChannel(list, i);
        ANI_BlendMatrix(channel ? OBJ_GetLocalMatrix(channel) : nullptr, &buffer[i], factor, wasStarted, started);
    }
}
} // namespace

void ANI_BlendChannels(OBJ_GameObject* object, const ANI_ChannelList* list, MATH_Matrix* buffer, float factor,
                       bool* started, MATH_Matrix* extra)
{
    // Blending the channels may set started, but the extra matrix's entry is still empty on the
    // first pose.
    const bool wasStarted = *started;
    BlendChannels(object, list, buffer, factor, started, nullptr);
    if (extra)
    {
        ANI_BlendMatrix(extra, &buffer[kMaxBlendChannels], factor, wasStarted, started);
    }
}

void ANI_BlendChannelsMasked(OBJ_GameObject* object, const ANI_ChannelList* list, MATH_Matrix* buffer, float factor,
                             bool* started, const std::uint64_t* mask)
{
    BlendChannels(object, list, buffer, factor, started, mask);
}

float ANI_Ease(float x, bool easeIn, bool easeOut)
{
    if (easeIn && easeOut)
    {
        if (x < 0.5f)
        {
            return 2.0f * x * x;
        }
        return x < 1.0f ? 1.0f - 2.0f * (1.0f - x) * (1.0f - x) : x;
    }
    if (easeIn)
    {
        return x * x;
    }
    if (easeOut)
    {
        return 1.0f - (1.0f - x) * (1.0f - x);
    }
    return x;
}
