// The segmented rope modifier (type 20): a chain of segments hanging from the owner (the root), moved by
// Verlet integration and kept at the segment length, that a character grabs, hangs on and swings. A
// segment's position is the world translation of its group object, or a position of its own.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/world/phasetrack.h"

#include <cstdint>

struct OBJ_GameObject;
struct MDF_Modifier;

inline constexpr std::uint32_t MDF_TYPE_ROPE = 20;

// Segment kinds.
inline constexpr std::uint32_t MDF_RS_FREE = 0;
inline constexpr std::uint32_t MDF_RS_FIXED = 1;
inline constexpr std::uint32_t MDF_RS_HELD = 2;
inline constexpr std::uint32_t MDF_RS_OWN_LOADED = 4;
inline constexpr std::uint32_t MDF_RS_OWN = 8;
inline constexpr std::uint32_t MDF_RS_FOLLOWER = 18;

// Rope flags.
inline constexpr std::uint32_t MDF_ROPE_FIRST_STEP = 0x1;
inline constexpr std::uint32_t MDF_ROPE_SWING_ABOUT_Y = 0x2;
inline constexpr std::uint32_t MDF_ROPE_SWING_ABOUT_X = 0x4;
inline constexpr std::uint32_t MDF_ROPE_REVERSED = 0x8;
inline constexpr std::uint32_t MDF_ROPE_SPIN = 0x10;
inline constexpr std::uint32_t MDF_ROPE_FREE = 0x20;
inline constexpr std::uint32_t MDF_ROPE_FROZEN = 0x40;
inline constexpr std::uint32_t MDF_ROPE_DETACH = 0x80;
inline constexpr std::uint32_t MDF_ROPE_PLANE = 0x100;
inline constexpr std::uint32_t MDF_ROPE_EXACT_FOLLOW = 0x200;
inline constexpr std::uint32_t MDF_ROPE_HANG_STARTING = 0x400;

// Sound events of the rope.
inline constexpr std::uint32_t MDF_ROPE_SOUND_SWING = 393334;
inline constexpr std::uint32_t MDF_ROPE_SOUND_START = 393332;
inline constexpr std::uint32_t MDF_ROPE_SOUND_HANG = 393336;

struct MDF_RopeSegment
{
    std::uint32_t kind;
    // Kinds 4 and 8 (and segments that found no object): the segment's own position.
    MATH_Vector own;
    std::uint32_t index;
    OBJ_GameObject* object;
    MATH_Vector target;
    MATH_Vector previous;
    MATH_Vector acceleration;
    OBJ_GameObject* holder;
};

struct MDF_RopeData
{
    OBJ_GameObject* owner;
    std::uint32_t flags;
    float segmentLength;
    MATH_Vector gravity;
    float reserveA;
    float reserveB;
    float freeDamping;
    float freeStiffness;
    float driftSpeed;
    std::uint32_t driftCounter;
    std::uint32_t reserveC;
    std::uint32_t reserveD;
    float forceScale;
    float planeOffset;
    std::uint32_t segmentCount;
    MDF_RopeSegment* segments;
    MATH_Vector previousRoot;
    std::uint32_t afterPlayback;
    float spinSpeed;
    float spinAcceleration;
    float spinLimit;
    float spinGain;
    float spinAngle;
    std::int32_t soundHandle;
    PhaseTrack swing;
    MATH_Vector planeNormal;
    float planeDistance;
    MATH_Vector pivot;
    float grabDistance;
    std::uint32_t heldPlaced;
};

void MDF_Rope_Register();

// The segment's position: its object's world translation, or its own.
MATH_Vector* MDF_Rope_Position(MDF_RopeSegment* segment);
// The first held segment (kind 2), null when none.
MDF_RopeSegment* MDF_Rope_FindHeld(MDF_RopeData* rope);
bool MDF_Rope_IsMovable(const MDF_RopeData* rope, const MDF_RopeSegment* segment);
void MDF_Rope_BindSegments(MDF_Modifier* modifier);
// The rope's motion continues reversed after a rewind playback; k = frame time / x, 1 for x = 0.
void MDF_Rope_ResumeAfterPlayback(MDF_RopeData* rope, float x);

// The rewind recorder's record of a rope: twelve words of the record's first fields and the kinds of its
// first segments. The owner is recorded but never written back.
inline constexpr int MDF_ROPE_RECORD_WORDS = 12;
void MDF_Rope_CaptureWords(const MDF_RopeData* rope, std::uint32_t* words, std::uint32_t* segmentKinds,
                           std::uint32_t segmentCapacity);
void MDF_Rope_RestoreWords(MDF_RopeData* rope, const std::uint32_t* words, const std::uint32_t* segmentKinds,
                           std::uint32_t segmentCapacity);

// Hanging and swinging.
void MDF_Rope_Grab(MDF_RopeData* rope, const OBJ_GameObject* object, const MATH_Vector* direction);
void MDF_Rope_ProjectAndGrab(MDF_RopeData* rope, const MATH_Vector* point, const MATH_Vector* direction);
void MDF_Rope_Hang(MDF_RopeData* rope, float rate);
void MDF_Rope_Release(MDF_RopeData* rope);
void MDF_Rope_Reset(MDF_RopeData* rope);
void MDF_Rope_StartSwing(MDF_RopeData* rope, int direction, float rampTime, float initialRamp, float quarterPeriod);
void MDF_Rope_EaseSwing(MDF_RopeData* rope, float x);
void MDF_Rope_SetupPush(MDF_RopeData* rope, const MATH_Vector* direction, float total, float push);
void MDF_Rope_SetFrozen(MDF_RopeData* rope, int on);
MATH_Vector MDF_Rope_GetHangPoint(MDF_RopeData* rope, float dt);
void MDF_Rope_SetPivotBelowRoot(MDF_RopeData* rope, float x);
bool MDF_Rope_IsSettled(MDF_RopeData* rope, float x);
void MDF_Rope_Spin(MDF_RopeData* rope, float dt);
void MDF_Rope_PositionHeld(MDF_RopeData* rope, float dt);
void MDF_Rope_FollowTargets(MDF_RopeData* rope);
void MDF_Rope_RecomputeSwing(MDF_RopeData* rope);

// A value is mirrored when exactly one of the about-y and reversed flags is set.
float MDF_Rope_BySignRule(const MDF_RopeData* rope, float s);
// The natives' accessors. Segment indices come from scripts: an index at or past the count does nothing.
float MDF_Rope_GetSwingRate(const MDF_RopeData* rope);
int MDF_Rope_IsPushActive(const MDF_RopeData* rope);
void MDF_Rope_SetSpinGain(MDF_RopeData* rope, float gain);
float MDF_Rope_GetSpinSpeed(const MDF_RopeData* rope);
void MDF_Rope_AddAcceleration(MDF_RopeData* rope, const OBJ_GameObject* object, const MATH_Vector* v);
OBJ_GameObject* MDF_Rope_FindHolder(MDF_RopeData* rope, const OBJ_GameObject* object, std::uint32_t* index);
int MDF_Rope_FindFixedBelow(const MDF_RopeData* rope, const OBJ_GameObject* object);
void MDF_Rope_SetSegmentKindBits(MDF_RopeData* rope, std::uint32_t index, std::uint32_t bits, int on);
void MDF_Rope_SetSegmentPosition(MDF_RopeData* rope, std::uint32_t index, const MATH_Vector* point);
MATH_Vector MDF_Rope_SegmentMotion(MDF_RopeSegment* segment);
float MDF_Rope_HolderDistance(MDF_RopeData* rope, std::uint32_t index);
