// Event tracks: the engine's timelines. A list of tracks, each a sequence of events lasting whole 1/60 s,
// shared by every object that plays it; a set is one object's cursors (run states) over a list. Playing
// moves a cursor through the events as time passes, forwards or backwards, and each event reached does
// one thing: place the target or a bone from a transform key, run AI nodes, jump, or apply a record.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;
struct MATH_Matrix;
struct MATH_Vector;
struct MATH_Quaternion;

// Track flags.
inline constexpr std::uint16_t EVE_TF_RUN_AFTER_RESET = 0x0001;
inline constexpr std::uint16_t EVE_TF_LOOP = 0x0002;
inline constexpr std::uint16_t EVE_TF_HOLD = 0x0004;
inline constexpr std::uint16_t EVE_TF_AI_UNRESTRICTED = 0x0008;
inline constexpr std::uint16_t EVE_TF_TO_RESOLVE = 0x0010;
inline constexpr std::uint16_t EVE_TF_RING = 0x0040;

// Event flags.
inline constexpr std::uint16_t EVE_EF_ONCE = 0x0001;
inline constexpr std::uint16_t EVE_EF_CAPTURE = 0x0004;
inline constexpr std::uint16_t EVE_EF_WAIT_NONZERO = 0x0008;
inline constexpr std::uint16_t EVE_EF_WAIT_ZERO = 0x0010;
inline constexpr std::uint16_t EVE_EF_REFERENCE = 0x0020; // in the file a reference; on keys, mirrored
inline constexpr std::uint16_t EVE_EF_COLLISION = 0x0800;
inline constexpr std::uint16_t EVE_EF_KIND = 0x17C0;
inline constexpr std::uint16_t EVE_EF_TAG = 0xF000;

// Kinds (event flags AND EVE_EF_KIND).
inline constexpr std::uint16_t EVE_KIND_TIME = 0x0000;
inline constexpr std::uint16_t EVE_KIND_AI = 0x0040;
inline constexpr std::uint16_t EVE_KIND_KEY = 0x0080;
inline constexpr std::uint16_t EVE_KIND_SNAPSHOT = 0x0100;
inline constexpr std::uint16_t EVE_KIND_GOTO = 0x0200;
inline constexpr std::uint16_t EVE_KIND_JUMP = 0x0400;
inline constexpr std::uint16_t EVE_KIND_TYPED = 0x1000;

// List flags.
inline constexpr std::uint16_t EVE_LF_NO_CAPTURE = 0x0001;
inline constexpr std::uint16_t EVE_LF_RESOLVED = 0x0002;

// Run flags.
inline constexpr std::uint16_t EVE_RF_RUNNING = 0x0001;
inline constexpr std::uint16_t EVE_RF_SUSPENDED = 0x0002;
inline constexpr std::uint16_t EVE_RF_DONE = 0x0004;

inline constexpr std::uint16_t EVE_BONE_TARGET = 0xFFFF;

struct EVE_Event
{
    std::uint16_t duration; // 1/60 s
    std::uint16_t flags;
    // A payload address (ADDR32), or a compact key's size code and format, or an inline packed key.
    std::uint32_t data;
};
static_assert(sizeof(EVE_Event) == 8);

struct EVE_Track
{
    OBJ_GameObject* target; // null: the owner of the set
    EVE_Event* events;
    std::uint8_t* keyBuffer; // the block holding the keys, then the events; null when the events stand alone
    std::uint16_t eventCount;
    std::uint16_t flags;
    std::uint16_t boneIndex;
    std::uint16_t keyFormat; // with 0x4000: every key's format, the key held in the event
};

struct EVE_TrackList
{
    EVE_Track* tracks;
    std::uint16_t trackCount;
    std::uint16_t flags;
    std::int32_t useCount;
};

struct EVE_RunState
{
    float time; // seconds within the current event
    std::uint16_t ringCapacity;
    std::uint16_t ringStart;
    std::uint16_t eventIndex;
    std::uint16_t flags;
};
static_assert(sizeof(EVE_RunState) == 12);

struct EVE_TrackSet
{
    EVE_TrackList* list;
    EVE_RunState* runStates;
    std::int16_t runStateCapacity;
};

// What is being played, read by the event handlers, the keys and the natives that AI-call events run.
struct EVE_Context
{
    OBJ_GameObject* owner;
    OBJ_GameObject* target;
    EVE_TrackSet* set;
    EVE_TrackList* list;
    EVE_Track* track;
    EVE_RunState* runState;
    EVE_Event* event;
    MATH_Matrix* referenceMatrix;
    float frameTime;    // seconds, negative backwards
    float timeConsumed; // by earlier events of this step
    int restart;        // set by a jump event
    int worldPass;
    int singleStep;
    MATH_Vector* capturePosition;
    MATH_Quaternion* captureRotation;
    // Set by the animation players.
    std::uint64_t suppressedBones;
    int aiRestricted;
    int captureEnabled;
};
EVE_Context* EVE_GetContext();
// Saved and restored around nested plays.
void EVE_SaveContext(EVE_Context* out);
void EVE_RestoreContext(const EVE_Context* saved);

// Loading and lifetime.
// Loader callback of event-track lists: null when the item is empty or malformed.
void* EVE_LoadTrackList(std::uint32_t position);
void EVE_ResolveListRefs(EVE_TrackList* list);
// Resolves the operands of an AI-call payload (a byte count, then the nodes).
void EVE_ResolveAICall(std::uint8_t* payload);
void EVE_AttachTrackSet(OBJ_GameObject* object, int addUse);
EVE_TrackSet* EVE_CreateEmptyTrackSet();
void EVE_InitRunStates(EVE_TrackSet* set, EVE_TrackList* list);
// A deep copy: its own run states and its own copy of the list, payload addresses rebased into it.
EVE_TrackSet* EVE_CloneTrackSet(const EVE_TrackSet* source);
void EVE_ReleaseTrackList(EVE_TrackList* list);
void EVE_FreeObjectTracks(OBJ_GameObject* object);

// Cursor control.
void EVE_ResetTrack(EVE_TrackSet* set, int i);
void EVE_ResetAllTracks(EVE_TrackSet* set);
void EVE_SetTrackRunning(EVE_RunState* state, int on);
void EVE_SetAllTracksRunning(EVE_TrackSet* set, int on);
void EVE_SetTrackSuspended(EVE_RunState* state, int on);
void EVE_SetAllTracksSuspended(EVE_TrackSet* set, int on);
void EVE_SetAllTracksTime(EVE_TrackSet* set, float seconds);
void EVE_SeekAllTracksToEnd(EVE_TrackSet* set);

// Queries.
std::uint16_t EVE_GetTrackDuration(const EVE_TrackSet* set, int i);
void EVE_GetTrackTimes(const EVE_TrackSet* set, int i, float* elapsed, float* total);
EVE_Event* EVE_GetEvent(const EVE_Track* track, const EVE_RunState* state, int i);
EVE_Event* EVE_AppendEvent(EVE_Track* track, EVE_RunState* state, int i);
int EVE_FindTaggedEvent(const EVE_Track* track, std::uint16_t tag, float* offset);
int EVE_FindEventAtTime(const EVE_Track* track, float* time);

// Playing.
int EventTrack_Advance(EVE_Track* track, EVE_RunState* state, int main, float* leftover);
int EVE_UpdateTrackSet(EVE_TrackSet* set, float* leftover);
void EVE_UpdateWorldTracks(WOR_World* world);
int EVE_PlayTrackStep(OBJ_GameObject* owner, EVE_TrackList* list, EVE_RunState* state, EVE_Track* track, float dt);
void EVE_JumpAllTracks(float time);
// Runs the event's AI nodes on the target (or its bone); returns the int they leave, 0 when none.
int Event_CallAI(EVE_Event* event);
// Stores the object's reference matrix, growing its matrix block by one when it has none yet.
void OBJ_SetReferenceMatrix(OBJ_GameObject* object, const MATH_Matrix* matrix);
