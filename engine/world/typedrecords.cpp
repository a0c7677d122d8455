// Typed records: their blocks, the recording track set and the captures.
#include "engine/world/typedrecords.h"

#include "engine/ai/aiinstance.h"
#include "engine/display/displaycontext.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/rope.h"
#include "engine/world/anilayered.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/transformkeys.h"
#include "engine/world/world.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
// A zero size still yields a one-byte block, so a recording set with no tracks or a zero capacity
// gets real pointers. The zero fill matters to the records: a capture that skips a field leaves 0
// there, and an AI record starts with no variable buffer.
void* AllocZeroed(std::size_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size ? size : 1);
    std::memset(block, 0, size ? size : 1);
    return block;
}

// Records of these subtypes apply once per visit of their event.
bool AppliesOnce(std::uint16_t subtype)
{
    return subtype != EVE_REC_ACTION && subtype != EVE_REC_LAYER_ACTIONS && subtype != EVE_REC_POSE_ENTRIES;
}

// Expects memory that is already zeroed and writes the header plus just those fields whose empty
// value is not 0. A subtype without a branch here starts with every field after its header at 0.
void InitRecord(EVE_RecordHeader* header, std::uint16_t subtype, std::uint32_t size)
{
    header->size = static_cast<std::uint16_t>(size);
    header->subtype = subtype;
    if (subtype == EVE_REC_ACTION)
    {
        EVE_ResetAction(reinterpret_cast<EVE_ActionRecord*>(header));
    }
    else if (subtype == EVE_REC_LAYER_ACTIONS)
    {
        auto* record = reinterpret_cast<EVE_LayerActionsRecord*>(header);
        record->slots[0] = record->slots[1] = -1;
    }
    else if (subtype == EVE_REC_FATHER || subtype == EVE_REC_FATHER_ANY_TIME)
    {
        auto* record = reinterpret_cast<EVE_FatherRecord*>(header);
        record->father = EVE_NO_OBJECT;
        record->local = MATH_IdentityMatrix;
    }
    else if (subtype == EVE_REC_FIELD_OF_VIEW)
    {
        reinterpret_cast<EVE_FieldOfViewRecord*>(header)->view = EVE_NO_OBJECT;
    }
    else if (subtype == EVE_REC_TIME_FACTOR)
    {
        reinterpret_cast<EVE_TimeFactorRecord*>(header)->factor = EVE_NO_TIME_FACTOR;
    }
}

// Both the list and the run states must exist, because the count bounds reads of runStates in
// EVE_CaptureRunStates. A missing link anywhere in the chain counts as no tracks.
int OwnTrackCount(const OBJ_GameObject* object)
{
    const EVE_TrackSet* set = object && object->extended ? object->extended->eventTracks : nullptr;
    return set && set->list && set->runStates ? set->list->trackCount : 0;
}

ANI_Player* FirstPlayer(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    return animation && ANI_HasPlayer(animation->players[0]) ? animation->players[0] : nullptr;
}

// Copies the bit pattern and does not convert the number, so 1.0f becomes 0x3F800000. That lets
// one integer field hold either a factor or its empty marker.
std::uint32_t WordsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

// The data word is read as a record address for typed and snapshot events alone. For other kinds,
// such as keys, the answer is null, which lets EVE_FreeRecordingTracks walk every track the same
// way.
EVE_RecordHeader* EVE_GetRecord(const EVE_Event* event)
{
    if ((event->flags & EVE_EF_KIND) != EVE_KIND_TYPED && (event->flags & EVE_EF_KIND) != EVE_KIND_SNAPSHOT)
    {
        return nullptr;
    }
    return ADDR32_ToPtrAs<EVE_RecordHeader>(event->data);
}

// An unknown subtype gives 0, which Event_DispatchByType takes as nothing to create. The result is
// the exact size, before any rounding for alignment.
std::uint32_t EVE_RecordSize(std::uint16_t subtype, int trackCount)
{
    switch (subtype)
    {
    case EVE_REC_ACTION:
        return sizeof(EVE_ActionRecord);
    case EVE_REC_AI:
        return sizeof(EVE_AIRecord);
    case EVE_REC_DYNAMICS:
        return sizeof(EVE_DynamicsRecord);
    case EVE_REC_FATHER:
    case EVE_REC_FATHER_ANY_TIME:
        return sizeof(EVE_FatherRecord);
    case EVE_REC_STRAND:
        return sizeof(EVE_StrandRecord);
    case EVE_REC_LAYER_WEIGHTS:
        return sizeof(EVE_LayerWeightsRecord);
    case EVE_REC_LAYER_ACTIONS:
        return sizeof(EVE_LayerActionsRecord);
    case EVE_REC_POSE_ENTRIES:
        return sizeof(EVE_PoseRecord);
    case EVE_REC_FIELD_OF_VIEW:
        return sizeof(EVE_FieldOfViewRecord);
    case EVE_REC_TIME_FACTOR:
        return sizeof(EVE_TimeFactorRecord);
    case EVE_REC_CURSORS:
        // Each cursor entry takes 8 bytes (a float and two 16-bit words), so three tracks add 24
        // bytes after the fixed part.
        return static_cast<std::uint32_t>(sizeof(EVE_CursorRecord) + sizeof(EVE_CursorEntry) * trackCount);
    default:
        return 0;
    }
}

// Makes the records of all the track's events in one zeroed block and points each event at its
// own. The object is needed for two subtypes: cursor snapshots are sized by its track count, and
// AI records note its variable-block size.
void Event_DispatchByType(EVE_Track* track, EVE_Event* events, std::uint16_t subtype, OBJ_GameObject* object)
{
    const int tracks = subtype == EVE_REC_CURSORS ? OwnTrackCount(object) : 0;
    const std::uint32_t size = EVE_RecordSize(subtype, tracks);
    // Leaving here keeps the events and the track's keyBuffer as they were.
    if (size == 0 || track->eventCount == 0)
    {
        return;
    }
    // Records hold pointers: each starts on an 8-byte boundary.
    const std::size_t stride = (size + 7u) & ~std::size_t{7};
    // A 20-byte action record gives a stride of (20 + 7) & ~7 = 24, so ten events take 240 bytes
    // and the record of event 3 starts at byte 72.
    auto* block = static_cast<std::uint8_t*>(AllocZeroed(stride * track->eventCount));
    // The track now owns the block: EVE_FreeRecordingTracks releases it through this pointer, and
    // the records in it are not freed one by one.
    track->keyBuffer = block;
    const std::uint16_t kind = subtype == EVE_REC_CURSORS ? EVE_KIND_SNAPSHOT : EVE_KIND_TYPED;
    const std::uint16_t flags = static_cast<std::uint16_t>(kind | (AppliesOnce(subtype) ? EVE_EF_ONCE : 0));
    for (std::uint16_t i = 0; i < track->eventCount; ++i)
    {
        auto* header = reinterpret_cast<EVE_RecordHeader*>(block + stride * i);
        // The header receives the exact size and not the stride. EVE_CaptureRunStates works out
        // its entry count from it, so rounding padding must not be counted in.
        InitRecord(header, subtype, size);
        if (subtype == EVE_REC_CURSORS)
        {
            auto* record = reinterpret_cast<EVE_CursorRecord*>(header);
            // Points into the same block, right behind the record, and so must not be freed by
            // itself.
            record->entries = reinterpret_cast<EVE_CursorEntry*>(record + 1);
        }
        if (subtype == EVE_REC_AI && object && object->extended && object->extended->ai &&
            object->extended->ai->model && object->extended->ai->model->variables)
        {
            // Notes just the expected size; the buffer itself stays null until EVE_CaptureAI first
            // needs it. That is why the capture tests the pointer as well as the size.
            reinterpret_cast<EVE_AIRecord*>(header)->variableSize = object->extended->ai->model->variables->blockSize;
        }
        // The flags are replaced and not merged, so bits the event carried before are gone.
        events[i].flags = flags;
        events[i].data = ADDR32_FromPtr(header);
    }
}

// The fourth argument is a record subtype for typed events and a key format for key events; for
// snapshots it is ignored, since they have a single layout. Any other kind leaves the track
// untouched.
void EVE_InitTrackEvents(EVE_Track* track, EVE_Event* events, std::uint16_t kind, std::uint16_t subtypeOrFormat,
                         OBJ_GameObject* object)
{
    if (kind == EVE_KIND_TYPED)
    {
        Event_DispatchByType(track, events, subtypeOrFormat, object);
    }
    else if (kind == EVE_KIND_KEY)
    {
        EVE_CreateKeyStorage(track, events, kind, subtypeOrFormat);
    }
    else if (kind == EVE_KIND_SNAPSHOT)
    {
        Event_DispatchByType(track, events, EVE_REC_CURSORS, object);
    }
}

// The first group takes the lower indexes: with 2 tracks of 100 and 1 of 30, tracks 0 and 1 hold
// 100 events and track 2 holds 30. The caller owns the set and releases it with
// EVE_FreeRecordingTracks.
EVE_TrackSet* EVE_CreateRecordingTracks(int firstCount, int firstCapacity, int secondCount, int secondCapacity)
{
    auto* set = static_cast<EVE_TrackSet*>(AllocZeroed(sizeof(EVE_TrackSet)));
    auto* list = static_cast<EVE_TrackList*>(AllocZeroed(sizeof(EVE_TrackList)));
    const int count = firstCount + secondCount;
    list->trackCount = static_cast<std::uint16_t>(count);
    list->useCount = 1;
    list->tracks = static_cast<EVE_Track*>(AllocZeroed(sizeof(EVE_Track) * count));
    set->list = list;
    set->runStates = static_cast<EVE_RunState*>(AllocZeroed(sizeof(EVE_RunState) * count));
    set->runStateCapacity = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i)
    {
        const int capacity = i < firstCount ? firstCapacity : secondCapacity;
        EVE_Track& track = list->tracks[i];
        track.events = static_cast<EVE_Event*>(AllocZeroed(sizeof(EVE_Event) * capacity));
        // The count starts at the full capacity because EVE_InitTrackEvents makes records for
        // eventCount events; a lower count would leave ring slots without one.
        track.eventCount = static_cast<std::uint16_t>(capacity);
        track.flags = EVE_TF_RING;
        track.boneIndex = EVE_BONE_TARGET;
        // Kept apart from eventCount so that the number of allocated slots stays known however
        // many of them are in use.
        set->runStates[i].ringCapacity = static_cast<std::uint16_t>(capacity);
    }
    return set;
}

// Frees from the inside out: variable buffers of AI records, record block, events, then the track
// array, list, run states and set. The run states have to outlive the loop, which reads the ring
// capacities from them.
void EVE_FreeRecordingTracks(EVE_TrackSet* set)
{
    if (!set)
    {
        return;
    }
    EVE_TrackList* list = set->list;
    for (int i = 0; list && i < list->trackCount; ++i)
    {
        EVE_Track& track = list->tracks[i];
        const int capacity = set->runStates ? set->runStates[i].ringCapacity : track.eventCount;
        // Every slot of a ring keeps its record, used or not.
        for (int e = 0; e < capacity && track.keyBuffer; ++e)
        {
            // The records lie inside keyBuffer, so the buffers they own must be found before that
            // block is freed. Events without a record give null and are passed over.
            const EVE_RecordHeader* header = EVE_GetRecord(&track.events[e]);
            if (header && header->subtype == EVE_REC_AI)
            {
                MEM_Free(reinterpret_cast<const EVE_AIRecord*>(header)->variables);
            }
        }
        MEM_Free(track.keyBuffer);
        MEM_Free(track.events);
    }
    if (list)
    {
        MEM_Free(list->tracks);
        MEM_Free(list);
    }
    MEM_Free(set->runStates);
    MEM_Free(set);
}

// Resets the values and leaves the header alone, so a record that has no header yet must be given
// one by its caller.
void EVE_ResetAction(EVE_ActionRecord* record)
{
    record->action = -1;
    record->item = -1;
    record->repeat = -1;
    record->speed = -1.0f;
}

void EVE_CaptureAction(EVE_ActionRecord* record, OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    // ACT_NONE is turned into -1, the record's own mark for no action, so readers of the record
    // need to test for one value.
    record->action = animation->actionId == ACT_NONE ? -1 : animation->actionId;
    record->item = animation->item;
    record->repeat = animation->repeat;
    ANI_Player* first = FirstPlayer(object);
    // Without a usable first player the speed gets the same -1 that EVE_ResetAction writes.
    record->speed = first ? first->controller.baseSpeed : -1.0f;
}

// Takes the AI's identity, its track cursors and functions, a copy of its live variables and the
// action that went with them. Without an AI instance the record stays unchanged.
void EVE_CaptureAI(EVE_AIRecord* record, OBJ_GameObject* object, const EVE_ActionRecord* lastAction, float actionAge)
{
    AI_Instance* instance = object->extended ? object->extended->ai : nullptr;
    if (!instance)
    {
        return;
    }
    // These two pointers are what EVE_AIRecordFits compares later, so they must describe the same
    // moment as the cursors and variables below.
    record->instance = instance;
    record->model = instance->model;
    for (int i = 0; i < AI_kTrackCount; ++i)
    {
        record->cursors[i] = instance->tracks[i].cursor;
        record->functions[i] = instance->tracks[i].function;
    }
    const std::uint32_t size =
        instance->model && instance->model->variables ? instance->model->variables->blockSize : 0;
    if (instance->live && size)
    {
        // Made once, then reused by every later capture into this record.
        if (!record->variables || record->variableSize < size)
        {
            // The old contents need not be carried over, since the copy below overwrites them. The
            // buffer grows and is not shrunk: after 256 bytes, a 128-byte block reuses it and
            // variableSize stays 256.
            MEM_Free(record->variables);
            record->variables = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(size));
            record->variableSize = size;
        }
        std::memcpy(record->variables, instance->live, size);
    }
    if (ANI_Get(object) && lastAction)
    {
        // Copies the header too, so the nested record is a complete action record that can be
        // applied without a track.
        record->action = *lastAction;
        record->actionAge = actionAge;
    }
    else
    {
        EVE_ResetAction(&record->action);
        // EVE_ResetAction leaves headers alone and InitRecord fills just the outer one, so the
        // nested header has to be written here.
        record->action.header = {sizeof(EVE_ActionRecord), EVE_REC_ACTION};
        record->actionAge = 0.0f;
    }
}

// Copies each part that the object has and leaves the fields of absent parts as they were. The
// dynamics flags are stored along with the values and tell which optional parts were marked
// present.
void EVE_CaptureDynamics(EVE_DynamicsRecord* record, OBJ_GameObject* object)
{
    const DYN_DynamicsData* dynamics =
        (object->identityFlags & OBJ_ID_DYNAMIC) && object->base ? object->base->dynamics : nullptr;
    if (dynamics)
    {
        record->momentum = dynamics->momentum;
        record->acceleration = dynamics->acceleration;
        // The flag and the pointer must both be set before the force record is read; the rotation
        // record below follows the same rule.
        if ((dynamics->flags & DYN_F_FORCE) && dynamics->force)
        {
            record->friction = dynamics->force->friction;
            record->gravity = dynamics->force->vectors[0];
        }
        if ((dynamics->flags & DYN_F_ROTATION) && dynamics->rotation)
        {
            record->angular = dynamics->rotation->angular;
            record->rotationFlags = static_cast<std::uint8_t>(dynamics->rotation->flags);
        }
        record->auxValue2 = dynamics->auxValue2;
        record->auxVector2 = dynamics->auxVector2;
        record->flags = dynamics->flags;
    }
    // The collision masks are taken independently of the dynamics, so an object without dynamics
    // still gets them recorded.
    const OBJ_CollisionRecord* collision = object->extended ? object->extended->collision : nullptr;
    if (collision && collision->zones)
    {
        record->zoneMask = collision->zones->zoneMask;
        record->materialMask = collision->zones->materialMask;
    }
    if (collision && collision->map)
    {
        record->mapFlags = collision->map->activeMask;
    }
}

OBJ_GameObject* EVE_RecordedFather(OBJ_GameObject* object)
{
    // The path through base and hierarchy is followed without further checks, relying on
    // OBJ_HasFather having answered true.
    return OBJ_HasFather(object) ? object->base->hierarchy->father : nullptr;
}

void EVE_CaptureFatherLink(EVE_FatherRecord* record, OBJ_GameObject* object)
{
    OBJ_GameObject* father = EVE_RecordedFather(object);
    if (!father)
    {
        // The marker alone says there is no father; the matrix is not touched and has no meaning
        // beside it.
        record->father = EVE_NO_OBJECT;
        return;
    }
    // Stored as a 32-bit address, the form in which EVE_ForgetObject looks for a removed father.
    record->father = ADDR32_FromPtr(father);
    record->local = object->base->hierarchy->local;
}

// MDF_Rope_CaptureWords is given a limit for the segments but none for the words, so the two word
// counts have to agree at compile time.
static_assert(MDF_ROPE_RECORD_WORDS == EVE_STRAND_WORDS);

void EVE_CaptureStrand(EVE_StrandRecord* record, OBJ_GameObject* object)
{
    const MDF_Modifier* modifier = MDF_FindModifier(object, MDF_TYPE_ROPE, 1, 0);
    const auto* data = modifier ? static_cast<const MDF_RopeData*>(modifier->data) : nullptr;
    if (data)
    {
        MDF_Rope_CaptureWords(data, record->words, record->segments, EVE_STRAND_SEGMENTS);
    }
}

void EVE_CaptureLayerWeights(EVE_LayerWeightsRecord* record, OBJ_GameObject* object)
{
    ANI_Player* first = FirstPlayer(object);
    if (!first)
    {
        return;
    }
    const int layers = ANI_GetLayerCount(&first->controller);
    // Bounded on both sides: of ten layers the first eight are saved, and with three layers
    // weights 3 to 7 keep their earlier values.
    for (int i = 0; i < layers && i < EVE_LAYER_WEIGHTS; ++i)
    {
        record->weights[i] = first->controller.layers[i].weight;
    }
}

void EVE_CaptureLayerActions(EVE_LayerActionsRecord* record, OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    const ANI_LayeredController* controller = animation ? animation->controller : nullptr;
    for (int s = 0; s < 2; ++s)
    {
        // A slot whose player has finished counts as idle, and without a layered controller both
        // slots do.
        const bool idle = !controller || (controller->slots[s].player.flags & ANI_PF_FINISHED);
        record->slots[s] = idle ? -1 : controller->slots[s].action;
    }
}

void EVE_CapturePoseEntries(EVE_PoseRecord* record, OBJ_GameObject* object)
{
    const MDF_Modifier* modifier = MDF_FindModifier(object, MDF_TYPE_LINK, 1, 0);
    const auto* data = modifier ? static_cast<const MDF_EntryData*>(modifier->data) : nullptr;
    if (!data)
    {
        return;
    }
    // The count is stored uncut while the copy stops at EVE_POSE_ENTRIES: with 14 entries the
    // record says 14 but holds the first 10. Whoever walks the entries has to apply the same
    // limit.
    record->count = data->count;
    const std::uint32_t n = std::min<std::uint32_t>(data->count, EVE_POSE_ENTRIES);
    if (data->entries)
    {
        std::memcpy(record->entries, data->entries, sizeof(MDF_Entry) * n);
    }
}

void EVE_CaptureFieldOfView(EVE_FieldOfViewRecord* record, std::uint32_t view)
{
    record->view = view;
    const WOR_World* world = WOR_CurrentWorld;
    if (view == EVE_NO_OBJECT || !world || view >= world->viewCount || !world->views[view].context)
    {
        // An index out of range or a view without a context is recorded as no view, and the value
        // field is then left unset by this capture.
        record->view = EVE_NO_OBJECT;
        return;
    }
    record->value = world->views[view].context->camera.fieldOfView;
}

void EVE_CaptureTimeFactor(EVE_TimeFactorRecord* record, OBJ_GameObject* object)
{
    record->factor = object->extended ? WordsOf(object->extended->timeFactor) : EVE_NO_TIME_FACTOR;
}

void EVE_CaptureRunStates(EVE_CursorRecord* record, OBJ_GameObject* object)
{
    // Recovers the number of entries the block was made for. With a 16-byte fixed part, a size of
    // 40 gives (40 - 16) / 8 = 3.
    const int stored = static_cast<int>((record->header.size - sizeof(EVE_CursorRecord)) / sizeof(EVE_CursorEntry));
    // The object's track count may differ from the one at creation. The smaller number keeps
    // writes inside the block and reads inside the run states; a result above 0 also proves that
    // the pointers followed in the loop exist.
    const int n = std::min(stored, OwnTrackCount(object));
    for (int i = 0; i < n; ++i)
    {
        const EVE_RunState& state = object->extended->eventTracks->runStates[i];
        record->entries[i] = {state.time, state.eventIndex, state.flags};
    }
}

namespace
{
// Goes through memcpy because the captured variables are plain bytes with no typed object behind
// them. A word that differs from the removed address is left alone.
void ClearWord(std::uint8_t* at, std::uint32_t removed)
{
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    if (word == removed)
    {
        std::memset(at, 0, 4);
    }
}

// The object words of the captured variables, laid out by the descriptions of the model they came from.
void ForgetInVariables(EVE_AIRecord* record, const AI_Instance* instance, std::uint32_t removed)
{
    // Reads the model unchecked: the caller must have passed EVE_AIRecordFits first, which also
    // ensures that these descriptions match the captured bytes.
    const AI_Variables* v = instance->model->variables;
    if (!record->variables || !v || !instance->model->linked)
    {
        return;
    }
    for (std::uint32_t i = 0; i < v->descCount; ++i)
    {
        const AI_VarDesc& desc = v->descs[i];
        if (desc.type != AI_kTypeObject && desc.type != AI_kTypeMessage)
        {
            continue;
        }
        const std::uint32_t size = AI_TypeSize(desc.type);
        // The elements start behind one 4-byte word per dimension: an offset of 32 with two
        // dimensions puts the first at 40. The 64-bit sum cannot wrap, so the loop's test against
        // variableSize holds for large offsets too.
        const std::uint64_t first = std::uint64_t{desc.offset} + 4 * AI_ShapeDims(desc.shape);
        for (std::uint64_t at = first, e = 0; e < AI_ShapeCount(desc.shape) && at + size <= record->variableSize;
             ++e, at += size)
        {
            // For an object variable this is the whole value; for a message it is the leading
            // word, and the message's object word is cleared separately below.
            ClearWord(record->variables + at, removed);
            if (desc.type == AI_kTypeMessage)
            {
                ClearWord(record->variables + at + offsetof(AI_Message, object), removed);
            }
        }
    }
}
} // namespace

// Looks through father links and AI variables; records of other subtypes pass unchanged. The match
// is by address alone, so it has to run before that address can belong to a new object.
void EVE_ForgetObject(EVE_RecordHeader* header, const AI_Instance* ownerInstance, const OBJ_GameObject* removed)
{
    const std::uint32_t word = ADDR32_FromPtr(removed);
    if (!header)
    {
        return;
    }
    if (header->subtype == EVE_REC_FATHER || header->subtype == EVE_REC_FATHER_ANY_TIME)
    {
        auto* record = reinterpret_cast<EVE_FatherRecord*>(header);
        if (record->father == word)
        {
            record->father = EVE_NO_OBJECT;
        }
    }
    else if (header->subtype == EVE_REC_AI)
    {
        auto* record = reinterpret_cast<EVE_AIRecord*>(header);
        // A record of another instance or model is never applied, so its words are left as they are.
        if (EVE_AIRecordFits(record, ownerInstance))
        {
            ForgetInVariables(record, ownerInstance, word);
        }
    }
}
