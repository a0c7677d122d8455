// The strand modifier (type 18): mass points that are the translations of matrices of the owner's group
// or matrix array, moved by Verlet integration under gravity and wind, held by distance links, kept above
// planes and written straight back into those matrices. The simulation runs in the owner's local space.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct MDF_Modifier;

inline constexpr std::uint32_t MDF_TYPE_STRAND = 18;

// Strand flags.
inline constexpr std::uint32_t MDF_STRAND_FIRST_STEP = 0x1;
inline constexpr std::uint32_t MDF_STRAND_ATTACHED = 0x2;
inline constexpr std::uint32_t MDF_STRAND_NO_OBJECTS = 0x4;

// Point flags.
inline constexpr std::uint32_t MDF_SP_FIXED = 0x1;
inline constexpr std::uint32_t MDF_SP_TRACK = 0x2;
inline constexpr std::uint32_t MDF_SP_SEPARATED = 0x4;
inline constexpr std::uint32_t MDF_SP_TOOK_PARTNER = 0x8;

inline constexpr std::uint32_t MDF_STRAND_NO_CHANNEL = 0xFFFFFFFF;
// The float nearest 1/30, and the float just below it that bounds a frame step.
inline constexpr float MDF_STRAND_MAX_STEP = 0.033333335f;
inline constexpr float MDF_STRAND_MAX_FRAME = 0.033333302f;
inline constexpr float MDF_STRAND_MIN_FRAME = 0.005f;

struct MDF_StrandPoint
{
    std::uint32_t flags;
    std::uint32_t driverIndex;
    // The driving matrix's translation; null when the driver index names no matrix: the point is then
    // treated as fixed and nothing is ever written through it.
    MATH_Vector* position;
    MDF_StrandPoint* partner;
    MATH_Vector previous;
    MATH_Vector acceleration;
    MATH_Vector force;
    MATH_Vector extra;
    float noise[2];
    std::uint32_t partnerIndex;
    float restHeight;
};

struct MDF_StrandLink
{
    std::uint32_t first;
    std::uint32_t second;
    float rest;
};

struct MDF_StrandPlane
{
    MATH_Vector normal;
    float distance;
};

// Descent modes.
inline constexpr std::uint32_t MDF_DESCENT_STRAIGHT = 1;
inline constexpr std::uint32_t MDF_DESCENT_SWING_NEGATIVE_X = 2;
inline constexpr std::uint32_t MDF_DESCENT_SWING_POSITIVE_X = 4;

struct MDF_StrandDescent
{
    std::uint32_t active;
    // The track points sorted by rest height, lowest first, and the points the current step pinned, top
    // first; both have the point count as capacity, so a step allocates nothing.
    MDF_StrandPoint** track;
    std::uint32_t trackCount;
    MDF_StrandPoint** pinned;
    std::uint32_t pinnedCount;
    MDF_StrandPoint* next;
    MDF_StrandPoint* grab;
    MDF_StrandPoint* top;
    float swingAmplitude[2]; // degrees
    float swingLimit[2];     // radians
    float swingAngle;
    float speedFactor;
    float sidewaysLimit;
    float elapsed;
    float distance;
    float startSpeed;
    float speed;
    float acceleration;
    float stepTime;
    float travelled;
    float lengthBelowTop;
    MATH_Vector point;
    MATH_Vector pointWorld;
    std::uint32_t mode;
};

struct MDF_StrandData
{
    std::uint32_t flags;
    OBJ_GameObject* owner;
    std::uint32_t relaxationPasses;
    std::uint32_t linkPasses;
    std::uint32_t pointCount;
    std::uint32_t linkCount;
    std::uint32_t planeCount;
    MDF_StrandPoint* points;
    MDF_StrandLink* links;
    MDF_StrandPlane* planes;
    MATH_Vector gravity;
    float stepSmoothing;
    MATH_Vector windLow;
    MATH_Vector windHigh;
    float noiseScale[2];
    float noiseSpeed[2];
    float slowDamping;
    float slidingDamping;
    float smoothedStep;
    float noiseOffset[2];
    OBJ_GameObject* collidedObject;
    MATH_Matrix inverseOwner;
    std::uint32_t hasTrackPoints;
    MDF_StrandDescent descent;
    std::uint32_t trackPointCount;
    OBJ_GameObject* target;
    std::uint32_t targetChannel;
    MATH_Matrix previousOwner;
    float maxStepDisplacement;
    float followFactor;
    std::uint32_t resyncMatrix;
    std::uint32_t detachPending;
    // A strand that never bound has nothing to move and is not applied.
    std::uint32_t bound;
};

// Fixed points, and points without a matrix, are never integrated or pushed.
inline bool MDF_Strand_IsFreePoint(const MDF_StrandPoint& point)
{
    return !(point.flags & MDF_SP_FIXED) && point.position;
}

void MDF_Strand_Register();

// Connects every point to its matrix; false (and nothing changed) when the owner has neither a group nor
// a matrix array.
bool MDF_Strand_BindPoints(MDF_Modifier* modifier);
void MDF_Strand_Reinit(MDF_Modifier* modifier);
void MDF_Strand_ContactResponse(const MDF_StrandData* strand, MDF_StrandPoint* point, const MATH_Vector* normal);

// The operations the strand natives call; each looks at the object's first type-18 modifier.
MDF_StrandData* MDF_Strand_FindData(const OBJ_GameObject* object);
OBJ_GameObject* MDF_Strand_GetCollidedObject(const OBJ_GameObject* object);
float MDF_Strands_GetMeanDisplacement(const OBJ_GameObject* object);
void MDF_Strand_SetWind(const OBJ_GameObject* object, const MATH_Vector* low, const MATH_Vector* high);
void MDF_Strand_SetTarget(MDF_Modifier* modifier, OBJ_GameObject* target);
