// The rewind recorder: while it records, every object that asks for it gets ring event tracks of its
// position and rotation ten times a second and typed snapshots of its other aspects twice a second or when
// they change; a rewind plays the tracks backwards, winds the game clock back with them and cuts every
// track where it stopped, so that recording goes on from there. Up to seven seconds can be rewound.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct EVE_Event;
struct EVE_TrackSet;

inline constexpr int VCR_STATE_IDLE = 0;
inline constexpr int VCR_STATE_RECORDING = 1;
inline constexpr int VCR_STATE_REWINDING = 3;
inline constexpr int VCR_STATE_STOP_REQUESTED = 4;
inline constexpr int VCR_STATE_ENDING = 5;
inline constexpr int VCR_STATE_PAUSED = 6;

inline constexpr int VCR_SAMPLE_SLOTS = 21;
inline constexpr std::int64_t VCR_MAX_BUDGET = 7000000;
inline constexpr std::int64_t VCR_SAMPLE_PERIOD = 500000;
inline constexpr std::int64_t VCR_OBJECT_SAMPLE_PERIOD = 100000;
inline constexpr int VCR_FIRST_RING = 126;
inline constexpr int VCR_FIRST_RING_WITH_VIEW = 166;
inline constexpr int VCR_SECOND_RING = 22;

// Aspects an entry records, one track each (in the order of VCR_ASPECT_ORDER).
inline constexpr std::uint32_t VCR_ASPECT_POSITION = 0x0001;
inline constexpr std::uint32_t VCR_ASPECT_ROTATION = 0x0002;
inline constexpr std::uint32_t VCR_ASPECT_ACTION = 0x0004;
inline constexpr std::uint32_t VCR_ASPECT_AI = 0x0008;
inline constexpr std::uint32_t VCR_ASPECT_DYNAMICS = 0x0010;
inline constexpr std::uint32_t VCR_ASPECT_FATHER_SAMPLE = 0x0020;
inline constexpr std::uint32_t VCR_ASPECT_CURSORS = 0x0040;
inline constexpr std::uint32_t VCR_ASPECT_DO_NOT_RECORD = 0x0080;
inline constexpr std::uint32_t VCR_ASPECT_STRAND = 0x0100;
inline constexpr std::uint32_t VCR_ASPECT_LAYER_WEIGHTS = 0x0400;
inline constexpr std::uint32_t VCR_ASPECT_LAYER_ACTIONS = 0x0800;
inline constexpr std::uint32_t VCR_ASPECT_FATHER_LINK = 0x1000;
inline constexpr std::uint32_t VCR_ASPECT_POSE_ENTRIES = 0x2000;
inline constexpr std::uint32_t VCR_ASPECT_FIELD_OF_VIEW = 0x4000;
inline constexpr std::uint32_t VCR_ASPECT_TIME_FACTOR = 0x8000;
inline constexpr int VCR_ASPECT_COUNT = 14;
// The first eight make the first group of tracks.
inline constexpr std::uint32_t VCR_ASPECT_ORDER[VCR_ASPECT_COUNT] = {
    VCR_ASPECT_ACTION,      VCR_ASPECT_LAYER_WEIGHTS, VCR_ASPECT_LAYER_ACTIONS,
    VCR_ASPECT_FATHER_LINK, VCR_ASPECT_FIELD_OF_VIEW, VCR_ASPECT_POSITION,
    VCR_ASPECT_ROTATION,    VCR_ASPECT_TIME_FACTOR,   VCR_ASPECT_AI,
    VCR_ASPECT_DYNAMICS,    VCR_ASPECT_FATHER_SAMPLE, VCR_ASPECT_CURSORS,
    VCR_ASPECT_STRAND,      VCR_ASPECT_POSE_ENTRIES};
inline constexpr int VCR_FIRST_GROUP = 8;

struct VCR_Entry
{
    std::int64_t clock; // recording held: grows while recording, shrinks while rewinding
    std::int64_t sampleStamp;
    std::int64_t actionStamp;
    std::int64_t layerActionsStamp;
    std::int64_t fatherStamp;
    std::int64_t viewStamp;
    OBJ_GameObject* object;
    EVE_TrackSet* tracks;
    std::uint32_t aspects;
    EVE_Event* lastAI; // the AI track's event the last rewind frame reached
    int force;
    std::int8_t track[VCR_ASPECT_COUNT]; // per aspect of VCR_ASPECT_ORDER its track, -1 without
};

struct VCR_Recorder
{
    // The game time of the last recorder-wide sample; during a rewind, the time playback has reached. The
    // AI clock follows it while the recorder plays back.
    std::int64_t sampleClock;
    std::int64_t stopTime;
    std::int32_t sampleLengths[VCR_SAMPLE_SLOTS]; // milliseconds
    int sampleIndex;
    std::int64_t sampleTimeLeft;
    float rewindSpeed;
    float backDating; // seconds
    std::int64_t rewindStep;
    std::int64_t budget; // 0 to VCR_MAX_BUDGET
    float timeUnit;
    std::int32_t millisecondFactor;
    int forceSample;
    int accumulate;
    int state;
    int stateBeforeRewind;
    VCR_Entry** entries;
    int entryCount;
    int entryCapacity;
    float sampleScales[VCR_SAMPLE_SLOTS];
};

// Lifetime and entries.
void VCR_Init(VCR_Recorder* recorder);
void VCR_Destroy(VCR_Recorder* recorder);
void VCR_AddObject(VCR_Recorder* recorder, OBJ_GameObject* object);
// Frees the object's entry; the last entry takes its place.
void VCR_RemoveObject(VCR_Recorder* recorder, OBJ_GameObject* object);
// Called for every removed object: the records of other entries that name it (as father, or in their
// captured AI variables) name no object from then on, so that no rewind brings it back.
void VCR_ForgetObject(VCR_Recorder* recorder, const OBJ_GameObject* object);
void VCR_ClearEntries(VCR_Recorder* recorder);
VCR_Entry* VCR_FindEntry(const VCR_Recorder* recorder, const OBJ_GameObject* object);
void VCR_MarkObject(VCR_Recorder* recorder, OBJ_GameObject* object);
void VCR_RecordActionChange(VCR_Recorder* recorder, OBJ_GameObject* object);
void VCR_RecordLayerActions(VCR_Recorder* recorder, OBJ_GameObject* object);
void VCR_RecordFieldOfView(VCR_Recorder* recorder, OBJ_GameObject* object, std::uint32_t view);

// States.
void VCR_StartRecording(VCR_Recorder* recorder);
void VCR_StopRecording(VCR_Recorder* recorder);
void VCR_Restart(VCR_Recorder* recorder);
void VCR_Pause(VCR_Recorder* recorder);
void VCR_Resume(VCR_Recorder* recorder);
void VCR_CloseSample(VCR_Recorder* recorder);
void VCR_StartRewind(VCR_Recorder* recorder);
void VCR_RequestRewindStop(VCR_Recorder* recorder);
void VCR_ResetBudget(VCR_Recorder* recorder);
void VCR_ConsumeBudget(VCR_Recorder* recorder, std::int64_t microseconds);
bool VCR_IsRecording(const VCR_Recorder* recorder);
// States 3 to 5.
bool VCR_IsPlayingBack(const VCR_Recorder* recorder);
bool VCR_IsPaused(const VCR_Recorder* recorder);

// Per frame.
void VCR_RecordStep(VCR_Recorder* recorder);
void VCR_RewindStep(VCR_Recorder* recorder);
// Plays every entry's tracks back by the (negative) seconds.
void VCR_ReplayEntries(VCR_Recorder* recorder, float seconds);
void VCR_EndRewind(VCR_Recorder* recorder);
void VCR_RestoreAfterRewind(VCR_Recorder* recorder);

// Set while no rewind plays; the music manager reads it.
extern int VCR_NotRewinding;
