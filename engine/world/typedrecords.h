// Typed event records: snapshots of one aspect of a game object (its action, AI, dynamics, father link,
// modifiers, layers, time factor, a view's field of view) or of its own tracks' cursors, held by the events
// of the rewind recorder's tracks. Each record can be captured from an object and applied back to it.
#pragma once

#include "engine/ai/aitypes.h"
#include "engine/base/mathtypes.h"
#include "engine/modifiers/modifierentries.h"

#include <cstdint>

struct OBJ_GameObject;
struct ANI_AnimData;
struct ANI_Player;
struct EVE_Event;
struct EVE_Track;
struct EVE_TrackSet;
struct EVE_RunState;

// Markers of an empty field.
inline constexpr std::uint32_t EVE_NO_OBJECT = 0xDEADBABE;
inline constexpr std::uint32_t EVE_NO_TIME_FACTOR = 0x4F5EADBB;

// Subtypes.
inline constexpr std::uint16_t EVE_REC_ACTION = 1;
inline constexpr std::uint16_t EVE_REC_AI = 2;
inline constexpr std::uint16_t EVE_REC_DYNAMICS = 3;
inline constexpr std::uint16_t EVE_REC_FATHER = 4;
inline constexpr std::uint16_t EVE_REC_STRAND = 5;
inline constexpr std::uint16_t EVE_REC_LAYER_WEIGHTS = 7;
inline constexpr std::uint16_t EVE_REC_LAYER_ACTIONS = 8;
inline constexpr std::uint16_t EVE_REC_FATHER_ANY_TIME = 9;
inline constexpr std::uint16_t EVE_REC_POSE_ENTRIES = 16;
inline constexpr std::uint16_t EVE_REC_FIELD_OF_VIEW = 17;
inline constexpr std::uint16_t EVE_REC_TIME_FACTOR = 18;
// The cursor snapshot carries the kind in its subtype field.
inline constexpr std::uint16_t EVE_REC_CURSORS = 0x0100;

// Records of subtypes 2, 3 and 4 apply only while the cursor's time in the event is at most this.
inline constexpr float EVE_RECORD_START_WINDOW = 0.001f;
inline constexpr int EVE_STRAND_WORDS = 12;
inline constexpr int EVE_STRAND_SEGMENTS = 20;
inline constexpr int EVE_POSE_ENTRIES = 10;
inline constexpr int EVE_LAYER_WEIGHTS = 8;

struct EVE_RecordHeader
{
    std::uint16_t size; // bytes, header included
    std::uint16_t subtype;
};

struct EVE_ActionRecord
{
    EVE_RecordHeader header;
    std::int32_t action; // -1: none
    std::int32_t item;
    std::int32_t repeat;
    float speed;
};
static_assert(sizeof(EVE_ActionRecord) == 20);

struct EVE_AIRecord
{
    EVE_RecordHeader header;
    // The instance and model captured: the record applies only while the object still runs them.
    AI_Instance* instance;
    AI_Model* model;
    AI_Word cursors[AI_kTrackCount];
    AI_Function* functions[AI_kTrackCount];
    EVE_ActionRecord action; // the object's last action record
    float actionAge;         // seconds since the recorder last stamped the object's action
    std::uint8_t* variables; // made at the first capture, of the model's variable-block size
    std::uint32_t variableSize;
};

// Whether the AI record was captured from the instance, still running the same model.
inline bool EVE_AIRecordFits(const EVE_AIRecord* record, const AI_Instance* instance)
{
    return instance && instance->model && record->instance == instance && record->model == instance->model;
}

struct EVE_DynamicsRecord
{
    EVE_RecordHeader header;
    MATH_Vector momentum;
    MATH_Vector acceleration;
    MATH_Vector friction; // with the force record
    MATH_Vector gravity;  // with the force record
    MATH_Vector angular;  // with the rotation record
    float auxValue2;
    MATH_Vector auxVector2;
    std::uint32_t flags;
    std::uint16_t zoneMask;
    std::uint16_t materialMask;
    std::uint8_t mapFlags;
    std::uint8_t rotationFlags;
};

struct EVE_FatherRecord
{
    EVE_RecordHeader header;
    std::uint32_t father; // ADDR32 of the father, or EVE_NO_OBJECT
    MATH_Matrix local;
};

struct EVE_StrandRecord
{
    EVE_RecordHeader header;
    std::uint32_t words[EVE_STRAND_WORDS];
    std::uint32_t segments[EVE_STRAND_SEGMENTS];
};
static_assert(sizeof(EVE_StrandRecord) == 132);

struct EVE_LayerWeightsRecord
{
    EVE_RecordHeader header;
    float weights[EVE_LAYER_WEIGHTS];
};
static_assert(sizeof(EVE_LayerWeightsRecord) == 36);

struct EVE_LayerActionsRecord
{
    EVE_RecordHeader header;
    std::int32_t slots[2]; // -1: the slot is idle
};
static_assert(sizeof(EVE_LayerActionsRecord) == 12);

struct EVE_PoseRecord
{
    EVE_RecordHeader header;
    std::uint32_t count;
    MDF_Entry entries[EVE_POSE_ENTRIES];
};

struct EVE_FieldOfViewRecord
{
    EVE_RecordHeader header;
    std::uint32_t view; // index in the current world's views, or EVE_NO_OBJECT
    float value;
};
static_assert(sizeof(EVE_FieldOfViewRecord) == 12);

struct EVE_TimeFactorRecord
{
    EVE_RecordHeader header;
    std::uint32_t factor; // the float's bits, or EVE_NO_TIME_FACTOR
};
static_assert(sizeof(EVE_TimeFactorRecord) == 8);

struct EVE_CursorEntry
{
    float time;
    std::uint16_t eventIndex;
    std::uint16_t flags;
};

struct EVE_CursorRecord
{
    EVE_RecordHeader header;
    EVE_CursorEntry* entries; // follow the record in its block
};

// The record an event carries; null when it has none.
EVE_RecordHeader* EVE_GetRecord(const EVE_Event* event);
// The block size of one record of the subtype (cursor snapshots: for that many tracks).
std::uint32_t EVE_RecordSize(std::uint16_t subtype, int trackCount);

// Creating records for a track's events.
void Event_DispatchByType(EVE_Track* track, EVE_Event* events, std::uint16_t subtype, OBJ_GameObject* object);
void EVE_InitTrackEvents(EVE_Track* track, EVE_Event* events, std::uint16_t kind, std::uint16_t subtypeOrFormat,
                         OBJ_GameObject* object);
// A set of first + second ring tracks with a list of its own; the records and keys are made per track by
// EVE_InitTrackEvents. Every track starts filled to its capacity.
EVE_TrackSet* EVE_CreateRecordingTracks(int firstCount, int firstCapacity, int secondCount, int secondCapacity);
void EVE_FreeRecordingTracks(EVE_TrackSet* set);

// Captures.
void EVE_ResetAction(EVE_ActionRecord* record);
void EVE_CaptureAction(EVE_ActionRecord* record, OBJ_GameObject* object);
void EVE_CaptureAI(EVE_AIRecord* record, OBJ_GameObject* object, const EVE_ActionRecord* lastAction, float actionAge);
void EVE_CaptureDynamics(EVE_DynamicsRecord* record, OBJ_GameObject* object);
void EVE_CaptureFatherLink(EVE_FatherRecord* record, OBJ_GameObject* object);
void EVE_CaptureStrand(EVE_StrandRecord* record, OBJ_GameObject* object);
void EVE_CaptureLayerWeights(EVE_LayerWeightsRecord* record, OBJ_GameObject* object);
void EVE_CaptureLayerActions(EVE_LayerActionsRecord* record, OBJ_GameObject* object);
void EVE_CapturePoseEntries(EVE_PoseRecord* record, OBJ_GameObject* object);
void EVE_CaptureFieldOfView(EVE_FieldOfViewRecord* record, std::uint32_t view);
void EVE_CaptureTimeFactor(EVE_TimeFactorRecord* record, OBJ_GameObject* object);
void EVE_CaptureRunStates(EVE_CursorRecord* record, OBJ_GameObject* object);

// Rewrites every mention of a removed object in a record of a track of the owner, whose AI instance is
// given (null without one), to "no object": a father becomes none, and object words of an AI record's
// variables (objects, and messages' sender and object) become 0.
void EVE_ForgetObject(EVE_RecordHeader* header, const AI_Instance* ownerInstance, const OBJ_GameObject* removed);

// The father an object has for the records: its hierarchy's father while attached, else null.
OBJ_GameObject* EVE_RecordedFather(OBJ_GameObject* object);

// Applying, to the event-track context's target with its run state.
void EVE_ApplyTypedEvent(EVE_Event* event);
void EVE_RestoreRunStates(EVE_Event* event);
// Applies a record outside a track: the action copy of an AI record at a time in seconds.
void EVE_ApplyActionRecord(const EVE_ActionRecord* record, OBJ_GameObject* object, float seconds);
// The layer-weight interpolation prepared by the last weights record, applied to the player's layers.
void EVE_ApplyLayerWeights(ANI_Player* player);
// Walks the current action's items by the time (seconds), from the current item and the plays it has left,
// and sets the item reached on the first player.
void EVE_StepActionFrames(OBJ_GameObject* object, ANI_AnimData* animation, float seconds);

// Recorder tracks count milliseconds; the player divides durations by 60: seconds = time / this.
inline constexpr float EVE_RECORDER_TIME_UNIT = 16.666666f;
