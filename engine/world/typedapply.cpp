// Typed records put back on the event-track context's target, and the action step they use.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/base/quaternion.h"
#include "engine/base/vec3.h"
#include "engine/collision/dynamics.h"
#include "engine/display/displaycontext.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/rope.h"
#include "engine/world/anilayered.h"
#include "engine/world/animation.h"
#include "engine/world/anistep.h"
#include "engine/world/channelmap.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/passjournal.h"
#include "engine/world/recorder.h"
#include "engine/world/typedrecords.h"
#include "engine/world/world.h"
#include "platform/addr32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Tested in the target's extendedFlags by EVE_StepActionFrames: with the bit set, the weights
// prepared from a layer-weights record are put on the layers it has just bound.
constexpr std::uint16_t kExtendedLayerWeights = 0x80;
constexpr std::uint8_t kMessageFlagRewound = 0x40;
// The three mode bits sit at 18 to 20 of the dynamics flags. EVE_StepActionFrames fills them from
// bits 4 to 6 of the item's mode.
constexpr std::uint32_t kDynamicsModeShift = 18;
constexpr std::uint32_t kDynamicsModeBits = 0x7u << kDynamicsModeShift;
// The item walk stops after this many passes, as the animation step's laps do.
constexpr int kMaxItemPasses = 1024;
// Two neighbouring field-of-view records that differ by this much or more are taken as a cut and
// are not blended.
constexpr float kFieldOfViewJump = 0.1f;

// The weights of the last layer-weights record and of the next one, and where between them the cursor is.
struct LayerWeights
{
    // Both arrays are copies, so the weights can be applied later without the records at hand.
    float self[EVE_LAYER_WEIGHTS];
    float next[EVE_LAYER_WEIGHTS];
    float fraction; // of self
    // False until a first record has been prepared, which keeps the zero-filled arrays from being
    // written to the layers.
    bool ready;
};
LayerWeights g_weights;

// Divisor that turns cursor and frame times into the seconds the animation calls take. Without a
// recorder the constant stands in, so the result does not depend on one being present.
float TimeUnit()
{
    return ENG_Recorder ? ENG_Recorder->timeUnit : EVE_RECORDER_TIME_UNIT;
}

// The record of the event after the context's current one, of the same subtype; the record itself at the
// track's end.
const EVE_RecordHeader* NextRecord(const EVE_RecordHeader* self)
{
    // The neighbour is found from the context's event index and not from the record passed in, so
    // self has to be the record of the context's current event.
    const EVE_Context* context = EVE_GetContext();
    if (!context->track || !context->runState)
    {
        return self;
    }
    const int next = context->runState->eventIndex + 1;
    if (next >= context->track->eventCount)
    {
        return self;
    }
    const EVE_RecordHeader* header = EVE_GetRecord(EVE_GetEvent(context->track, context->runState, next));
    // Callers cast the result to their own record type, so a neighbour of another subtype must not
    // get through. Handing back self makes their blend run between two equal values, which leaves
    // the recorded value as it is.
    return header && header->subtype == self->subtype ? header : self;
}

// t / (d / 60) of the context's cursor in its event; 0 for an event without length.
float EventFraction()
{
    const EVE_Context* context = EVE_GetContext();
    if (!context->event || !context->runState || context->event->duration == 0)
    {
        return 0.0f;
    }
    // A duration of 30 lasts 0.5, so a cursor at 0.25 gives 0.5. The clamp keeps a cursor beyond
    // either end of the event from extrapolating a blend.
    return std::clamp(context->runState->time / (context->event->duration / 60.0f), 0.0f, 1.0f);
}

float CursorTime()
{
    const EVE_Context* context = EVE_GetContext();
    return context->runState ? context->runState->time : 0.0f;
}

// The player in entry 0, or null when there is no animation data or no usable player there.
// Callers take null as nothing to animate.
ANI_Player* FirstPlayer(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    return animation && ANI_HasPlayer(animation->players[0]) ? animation->players[0] : nullptr;
}

// Length of one play of the item: the durations in the first track of its first list, divided by
// its speed. Durations of 30 and 60 at speed 60 give 1.5. The result is 0 without a list or a
// track, or when the speed is zero, negative or not a number, and the item walk reads 0 as an item
// it cannot get past.
float ItemLength(const ACT_ActionItem& item)
{
    if (!item.lists[0] || item.lists[0]->trackCount == 0 || !(item.speed > 0.0f))
    {
        return 0.0f;
    }
    const EVE_Track& track = item.lists[0]->tracks[0];
    std::uint32_t sum = 0;
    for (std::uint16_t e = 0; e < track.eventCount; ++e)
    {
        sum += track.events[e].duration;
    }
    return static_cast<float>(sum) / item.speed;
}

// Whether a recorded track still names code of the instance's model, with a cursor inside it: the model
// may have been left, or the function freed, since the capture.
bool TrackStillValid(const AI_Model* model, AI_Function* function, AI_Word cursor)
{
    if (!function)
    {
        // A track that ran nothing was recorded with both words zero; a cursor without a function
        // fits nothing.
        return cursor == 0;
    }
    // This has to come before the function's fields are read below, because the recorded pointer
    // may no longer lead to a live function.
    if (!AI_ModelOwnsFunction(model, function))
    {
        return false;
    }
    // A compiled function's cursor is its own resume point, not a node address.
    if (cursor == 0 || cursor == AI_kCompiledStart || function->compiled)
    {
        return true;
    }
    // The cursor is compared as an address in a half-open range: the first node is accepted, the
    // address just past the last is not.
    return function->nodes && cursor >= AI_NodeWord(function->nodes) &&
           cursor < AI_NodeWord(function->nodes + function->nodeCount);
}

void ApplyAI(const EVE_AIRecord* record, OBJ_GameObject* object)
{
    AI_Instance* instance = object->extended ? object->extended->ai : nullptr;
    // Captured from an instance or model the object no longer runs: nothing of it fits.
    if (!EVE_AIRecordFits(record, instance))
    {
        return;
    }
    for (int i = 0; i < AI_kTrackCount; ++i)
    {
        // Function and cursor are kept or cleared together, so a track cannot end up with a cursor
        // into the nodes of a function it does not run.
        const bool valid = TrackStillValid(instance->model, record->functions[i], record->cursors[i]);
        instance->tracks[i].cursor = valid ? record->cursors[i] : 0;
        instance->tracks[i].function = valid ? record->functions[i] : nullptr;
    }
    const std::uint32_t size = instance->model->variables ? instance->model->variables->blockSize : 0;
    // The model's present block size decides how much is copied, and the record must hold at least
    // that much. A block of 64 takes the first 64 bytes of a recorded 96; a block of 128 takes
    // nothing, since the copy would read past the record.
    if (record->variables && instance->live && size && size <= record->variableSize)
    {
        std::memcpy(instance->live, record->variables, size);
    }
    object->extended->byte &= static_cast<std::uint8_t>(~kMessageFlagRewound);
}

// Puts back the dynamics and the collision masks independently: an object without dynamics still
// gets its masks.
void ApplyDynamics(const EVE_DynamicsRecord* record, OBJ_GameObject* object)
{
    DYN_DynamicsData* dynamics = DYN_RecordOf(object);
    if (dynamics)
    {
        dynamics->momentum = record->momentum;
        dynamics->acceleration = record->acceleration;
        // DYN_ChangeFlags is given the new and the old flags while the field still holds the old
        // ones; the field is then set to exactly the recorded value. This goes before the force
        // and rotation blocks because they test the flags and pointers as they stand after the
        // change.
        if (dynamics->flags != record->flags)
        {
            DYN_ChangeFlags(dynamics, record->flags, dynamics->flags);
            dynamics->flags = record->flags;
        }
        dynamics->auxValue2 = record->auxValue2;
        dynamics->auxVector2 = record->auxVector2;
        if ((dynamics->flags & DYN_F_FORCE) && dynamics->force)
        {
            dynamics->force->friction = record->friction;
            dynamics->force->vectors[0] = record->gravity;
        }
        if ((dynamics->flags & DYN_F_ROTATION) && dynamics->rotation)
        {
            dynamics->rotation->angular = record->angular;
            // The low byte comes from the record and the bits above it stay live: 0x1234 with a
            // recorded 0x05 becomes 0x1205.
            dynamics->rotation->flags = (dynamics->rotation->flags & ~0xFFu) | record->rotationFlags;
        }
    }
    OBJ_CollisionRecord* collision = object->extended ? object->extended->collision : nullptr;
    if (collision && collision->zones)
    {
        collision->zones->zoneMask = record->zoneMask;
        collision->zones->materialMask = record->materialMask;
    }
    if (collision && collision->map)
    {
        collision->map->activeMask = record->mapFlags;
    }
}

void ApplyFather(const EVE_FatherRecord* record, OBJ_GameObject* object)
{
    const std::uint32_t flags = object->identityFlags;
    // No recorded father means detached. The attached flag is dropped through
    // OBJ_ChangeIdentityFlags, and the hierarchy's father and local matrix are not written here.
    if (record->father == EVE_NO_OBJECT)
    {
        if (flags & OBJ_ID_ATTACHED)
        {
            OBJ_ChangeIdentityFlags(object, flags & ~OBJ_ID_ATTACHED, flags);
        }
        return;
    }
    // The flag is raised before the hierarchy is looked up, so one that exists only after the
    // change is still filled in.
    if (!(flags & OBJ_ID_ATTACHED))
    {
        OBJ_ChangeIdentityFlags(object, flags | OBJ_ID_ATTACHED, flags);
    }
    if (object->base && object->base->hierarchy)
    {
        // The record holds the father as a 32-bit address, which has to be turned back into a
        // pointer.
        object->base->hierarchy->father = ADDR32_ToPtrAs<OBJ_GameObject>(record->father);
        object->base->hierarchy->local = record->local;
    }
}

void ApplyStrand(const EVE_StrandRecord* record, OBJ_GameObject* object)
{
    MDF_Modifier* modifier = MDF_FindModifier(object, MDF_TYPE_ROPE, 1, 0);
    auto* data = modifier ? static_cast<MDF_RopeData*>(modifier->data) : nullptr;
    if (data)
    {
        MDF_Rope_RestoreWords(data, record->words, record->segments, EVE_STRAND_SEGMENTS);
    }
}

// Stores the weights without touching an object. They reach a player when EVE_StepActionFrames
// binds layers and calls EVE_ApplyLayerWeights.
void PrepareLayerWeights(const EVE_LayerWeightsRecord* record)
{
    const auto* next = reinterpret_cast<const EVE_LayerWeightsRecord*>(NextRecord(&record->header));
    std::memcpy(g_weights.self, record->weights, sizeof g_weights.self);
    std::memcpy(g_weights.next, next->weights, sizeof g_weights.next);
    // The share of the current record falls from 1 to 0 over the event: a quarter of the way in it
    // is 0.75.
    g_weights.fraction = 1.0f - EventFraction();
    g_weights.ready = true;
}

void ApplyLayerActions(const EVE_LayerActionsRecord* record, OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    ANI_LayeredController* controller = animation ? animation->controller : nullptr;
    if (!controller)
    {
        return;
    }
    bool started = false;
    // The calls in the loop work on the controller's current slot, so each slot is selected in
    // turn and the caller's selection is put back afterwards.
    const int current = ANI_GetCurrentSlot(controller);
    for (int s = 0; s < 2; ++s)
    {
        ANI_SetCurrentSlot(controller, s);
        // A negative entry means the slot played nothing when it was recorded, so whatever plays
        // there now is stopped.
        if (record->slots[s] < 0)
        {
            ANI_StopLayerSlot(controller, object, 0);
        }
        else
        {
            ACT_SetLayerAction(controller, object, record->slots[s], 0);
            started = true;
        }
    }
    ANI_SetCurrentSlot(controller, current);
    if (started)
    {
        // The layer actions were just set again, so they are advanced by the whole cursor time and
        // not by one frame. With both slots stopped there is nothing to advance.
        const float dt = CursorTime() / TimeUnit();
        ANI_UpdateLayerFades(controller, dt);
        ANI_RunLayerSlots(controller, object, animation, dt);
    }
}

void ApplyPoseEntries(const EVE_PoseRecord* record, OBJ_GameObject* object)
{
    MDF_Modifier* modifier = MDF_FindModifier(object, MDF_TYPE_LINK, 1, 0);
    auto* data = modifier ? static_cast<MDF_EntryData*>(modifier->data) : nullptr;
    if (!data)
    {
        return;
    }
    // The live list is brought to the recorded length first. The count and the entries pointer are
    // read again after this, since the call may change both.
    if (data->count != record->count)
    {
        MDF_SetEntryCount(modifier, static_cast<std::int32_t>(record->count));
    }
    const auto* next = reinterpret_cast<const EVE_PoseRecord*>(NextRecord(&record->header));
    const float f = EventFraction();
    // The smallest of the three counts bounds the loop, so neither the live list nor the fixed
    // arrays in the records are overrun, even if the resize gave fewer entries than asked.
    const std::uint32_t n = std::min<std::uint32_t>({data->count, record->count, EVE_POSE_ENTRIES});
    for (std::uint32_t i = 0; i < n && data->entries; ++i)
    {
        MDF_Entry& entry = data->entries[i];
        const MDF_Entry& a = record->entries[i];
        // An entry the next record lacks is blended with itself and so holds its recorded pose.
        const MDF_Entry& b = i < next->count ? next->entries[i] : a;
        MATH_MatrixSlerp(&entry.matrix, &a.matrix, &b.matrix, f, true);
        MATH_Vector position;
        // The translation row is interpolated linearly on its own and written over what the slerp
        // left in row 3, so this has to follow the slerp.
        MATH_Vec3Lerp(&position, reinterpret_cast<const MATH_Vector*>(a.matrix.m[3]),
                      reinterpret_cast<const MATH_Vector*>(b.matrix.m[3]), f);
        std::memcpy(entry.matrix.m[3], &position, sizeof position);
        // The value and the object are not blended; they come from the current record for the
        // whole event.
        entry.value = a.value;
        entry.object = a.object;
    }
}

void ApplyFieldOfView(const EVE_FieldOfViewRecord* record)
{
    WOR_World* world = WOR_CurrentWorld;
    // EVE_NO_OBJECT marks a record without a view. The index is also checked against the current
    // world, which may have fewer views than the recorded one.
    if (record->view == EVE_NO_OBJECT || !world || record->view >= world->viewCount)
    {
        return;
    }
    WOR_View* view = &world->views[record->view];
    if (!view->context)
    {
        return;
    }
    float value = record->value;
    const auto* next = reinterpret_cast<const EVE_FieldOfViewRecord*>(NextRecord(&record->header));
    // From 0.80 to 0.86 the halfway value is 0.83; from 0.80 to 1.20 the 0.80 is kept. A next
    // record for another view is not blended either.
    if (next->view == record->view && std::fabs(next->value - value) < kFieldOfViewJump)
    {
        value += (next->value - value) * EventFraction();
    }
    DISP_DisplayContext* context = view->context;
    // An unchanged value skips both the view's update and the projection.
    if (value == context->camera.fieldOfView)
    {
        return;
    }
    context->camera.fieldOfView = value;
    if (view->update)
    {
        ENG_Journal_Note("view update");
        // The update runs before the projection is computed, so anything it changes in the camera
        // is included.
        view->update(view);
    }
    ENG_Journal_Note("DISP_Camera_ComputeProjection");
    DISP_Camera_ComputeProjection(&context->projection, &context->camera, context->screenWidth, context->screenHeight);
}

void ApplyTimeFactor(const EVE_TimeFactorRecord* record, OBJ_GameObject* object)
{
    if (record->factor == EVE_NO_TIME_FACTOR || !object->extended)
    {
        return;
    }
    // The factor is copied bit for bit, because the field holds the float's pattern and a plain
    // assignment could convert it as a number.
    std::memcpy(&object->extended->timeFactor, &record->factor, sizeof(float));
}
} // namespace

// Puts one record back on the context's target, choosing the handler by subtype; the casts rest on
// the subtype matching the record's layout. The event must be the context's current one, since the
// cursor time, the blend fraction and the next record are taken from the context.
void EVE_ApplyTypedEvent(EVE_Event* event)
{
    EVE_Context* context = EVE_GetContext();
    OBJ_GameObject* target = context->target;
    const EVE_RecordHeader* header = EVE_GetRecord(event);
    if (!header || !target)
    {
        return;
    }
    // State that goes on changing by itself is put back at the start of the event; doing it later
    // would overwrite what the target has done since.
    const bool atStart = CursorTime() <= EVE_RECORD_START_WINDOW;
    bool done = false;
    switch (header->subtype)
    {
    case EVE_REC_ACTION:
        EVE_ApplyActionRecord(reinterpret_cast<const EVE_ActionRecord*>(header), target, CursorTime() / TimeUnit());
        break;
    case EVE_REC_AI:
        if (atStart)
        {
            ApplyAI(reinterpret_cast<const EVE_AIRecord*>(header), target);
        }
        break;
    case EVE_REC_DYNAMICS:
        if (atStart)
        {
            ApplyDynamics(reinterpret_cast<const EVE_DynamicsRecord*>(header), target);
        }
        break;
    case EVE_REC_FATHER:
        // Left undone while the cursor is past the start, so that it is tried again.
        if (atStart)
        {
            ApplyFather(reinterpret_cast<const EVE_FatherRecord*>(header), target);
            done = true;
        }
        break;
    case EVE_REC_FATHER_ANY_TIME:
        ApplyFather(reinterpret_cast<const EVE_FatherRecord*>(header), target);
        done = true;
        break;
    case EVE_REC_STRAND:
        ApplyStrand(reinterpret_cast<const EVE_StrandRecord*>(header), target);
        done = true;
        break;
    case EVE_REC_LAYER_WEIGHTS:
        PrepareLayerWeights(reinterpret_cast<const EVE_LayerWeightsRecord*>(header));
        done = true;
        break;
    case EVE_REC_LAYER_ACTIONS:
        ApplyLayerActions(reinterpret_cast<const EVE_LayerActionsRecord*>(header), target);
        break;
    case EVE_REC_POSE_ENTRIES:
        ApplyPoseEntries(reinterpret_cast<const EVE_PoseRecord*>(header), target);
        break;
    case EVE_REC_FIELD_OF_VIEW:
        ApplyFieldOfView(reinterpret_cast<const EVE_FieldOfViewRecord*>(header));
        done = true;
        break;
    case EVE_REC_TIME_FACTOR:
        ApplyTimeFactor(reinterpret_cast<const EVE_TimeFactorRecord*>(header), target);
        break;
    default:
        break;
    }
    // Subtypes that leave done false, unknown ones included, do not get the flag from this call.
    if (done && context->runState)
    {
        context->runState->flags |= EVE_RF_DONE;
    }
}

// Puts the saved cursors back on the event tracks of the context's owner, not its target. Entries
// are matched to tracks by position.
void EVE_RestoreRunStates(EVE_Event* event)
{
    const auto* record = reinterpret_cast<const EVE_CursorRecord*>(EVE_GetRecord(event));
    OBJ_GameObject* owner = EVE_GetContext()->owner;
    EVE_TrackSet* set = owner && owner->extended ? owner->extended->eventTracks : nullptr;
    if (!record || record->header.subtype != EVE_REC_CURSORS || !set || !set->list || !set->runStates)
    {
        return;
    }
    // The record has no count of its own in use here; it follows from the size in the header. With
    // five entries and three tracks the first three are used; with three entries and five tracks
    // the last two tracks keep their state.
    const int stored = static_cast<int>((record->header.size - sizeof(EVE_CursorRecord)) / sizeof(EVE_CursorEntry));
    const int n = std::min(stored, static_cast<int>(set->list->trackCount));
    for (int i = 0; i < n; ++i)
    {
        EVE_RunState& state = set->runStates[i];
        state.time = record->entries[i].time;
        state.eventIndex = record->entries[i].eventIndex;
        state.flags = record->entries[i].flags;
    }
}

// Starts the recorded action afresh and walks it forward by the given seconds, so the pose depends
// on the cursor and not on the frames played before. A negative action in the record means there
// is nothing to put back.
void EVE_ApplyActionRecord(const EVE_ActionRecord* record, OBJ_GameObject* object, float seconds)
{
    ANI_AnimData* animation = ANI_Get(object);
    ANI_Player* first = FirstPlayer(object);
    if (record->action < 0 || !animation || !first)
    {
        return;
    }
    if (!animation->action)
    {
        // Without a current action the object is just animated by one frame. The absolute value
        // keeps the step forward when the frame time is negative.
        ANI_AnimateObject(object, animation, std::fabs(EVE_GetContext()->frameTime) / TimeUnit(), nullptr);
        return;
    }
    const bool transitions = ACT_TransitionsOn;
    // Transitions are switched off around the call so that the action begins directly, and the
    // global setting is then put back as it was found.
    ACT_TransitionsOn = false;
    ACT_SetAction(object, record->action, 1, nullptr);
    ACT_TransitionsOn = transitions;
    // Setting the action may change the player, so the pointer taken earlier is not used again.
    first = FirstPlayer(object);
    if (!first)
    {
        return;
    }
    ANI_SetPlayerTime(&first->controller, 0.0f);
    // A negative recorded speed leaves the speed the action has set.
    if (record->speed >= 0.0f && record->speed != first->controller.baseSpeed)
    {
        ANI_SetPlayerSpeed(&first->controller, record->speed);
    }
    // The walk starts from the item and plays left that the record holds and keeps what it reaches: put
    // back after the walk, they would hold the object on the recorded item for the whole event while its
    // layers play a later one.
    const ACT_Action* action = animation->action;
    // The recorded position is used only if it lies inside the action now set and has plays left;
    // otherwise the walk starts from what ACT_SetAction left.
    if (record->item >= 0 && record->item < action->itemCount && record->repeat > 0)
    {
        animation->item = static_cast<std::uint8_t>(record->item);
        animation->repeat = static_cast<std::uint8_t>(record->repeat);
    }
    EVE_StepActionFrames(object, animation, seconds);
    animation->passFlags |= ANI_PASS_STARTED;
}

void EVE_ApplyLayerWeights(ANI_Player* player)
{
    if (!g_weights.ready || !ANI_HasPlayer(player))
    {
        return;
    }
    const float f = g_weights.fraction;
    // The player may have more layers than a record holds; those beyond the arrays keep their
    // weights.
    const int layers = std::min(ANI_GetLayerCount(&player->controller), EVE_LAYER_WEIGHTS);
    for (int i = 0; i < layers; ++i)
    {
        // With a fraction of 0.75, a weight of 0.8 and a next one of 0.4 give 0.7.
        player->controller.layers[i].weight = f * g_weights.self[i] + (1.0f - f) * g_weights.next[i];
    }
}

void EVE_StepActionFrames(OBJ_GameObject* object, ANI_AnimData* animation, float seconds)
{
    ACT_Action* action = animation->action;
    ANI_Player* first = FirstPlayer(object);
    if (!action || action->itemCount == 0 || !first)
    {
        return;
    }
    const float factor = object->extended ? object->extended->timeFactor : 1.0f;
    float t = seconds * factor;
    // From the current item, less the plays it has already made.
    int index = animation->item < action->itemCount ? animation->item : 0;
    // The repeat field counts the plays left, so an item of three plays with one left has used
    // two. An item index out of range restarts at item 0 with none used.
    int used = index == animation->item ? std::max(0, std::max<int>(1, action->items[index].repeat) - animation->repeat)
                                        : 0; // plays of the item walked past
    // Each play consumed costs a pass, and so does each move to another item.
    for (int pass = 0; pass < kMaxItemPasses; ++pass)
    {
        const ACT_ActionItem& item = action->items[index];
        const float length = ItemLength(item);
        const int repeats = std::max<int>(1, item.repeat);
        // An item without length cannot be walked past: the walk stays on it.
        if (!(length > 0.0f) || !std::isfinite(length))
        {
            break;
        }
        if (used < repeats && t >= length)
        {
            t -= length;
            ++used;
            continue;
        }
        if (used < repeats)
        {
            break;
        }
        if (index + 1 < action->itemCount)
        {
            ++index;
            used = 0;
        }
        else if (action->loopItem == ACT_NO_ITEM || action->loopItem >= action->itemCount)
        {
            // An action that ends holds its last item, one play short, at the end of that play.
            used = repeats - 1;
            t = length;
            break;
        }
        else
        {
            index = action->loopItem;
            used = 0;
        }
    }
    const ACT_ActionItem& item = action->items[index];
    // The comparison tells the binding whether the item is unchanged, so it must be made before
    // animation->item is overwritten below.
    ANI_BindLayers(&first->controller, object, item.lists, false, index == animation->item, false);
    // The weights go on after the binding, so they land on the layers of the item reached, and
    // before the object is animated, so the pose uses them.
    if (object->extended && (object->extended->extendedFlags & kExtendedLayerWeights))
    {
        EVE_ApplyLayerWeights(first);
    }
    animation->item = static_cast<std::uint8_t>(index);
    if (item.channelMap)
    {
        ANI_SetChannelMap(object, item.channelMap);
    }
    // The remainder is divided by the factor again, undoing the scaling at the top: at factor 0.5,
    // a remainder of 0.25 is passed as 0.5. A factor of 0 passes 0 and avoids the division.
    ANI_AnimateObject(object, animation, factor != 0.0f ? t / factor : 0.0f, nullptr);
    // Written after the object is animated, so the count of plays left is the one the walk arrived
    // at.
    animation->repeat = static_cast<std::uint8_t>(std::max<int>(1, item.repeat) - used);
    if (DYN_DynamicsData* dynamics = DYN_RecordOf(object))
    {
        // A mode of 0x35 gives 3 in these bits, which is 0xC0000 in place; the other flags are
        // kept.
        dynamics->flags =
            (dynamics->flags & ~kDynamicsModeBits) | (std::uint32_t{(item.mode >> 4) & 0x7u} << kDynamicsModeShift);
    }
    first->flags = static_cast<std::uint8_t>((first->flags & ~ANI_PF_MODE) | (item.mode & ANI_PF_MODE));
}
