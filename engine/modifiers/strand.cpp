/*
 * Simulates linked points whose positions are the translations of bone or group object matrices,
 * so that every move of a point writes straight into the matrix. Each frame Apply inverts the
 * owner's matrix, derives a smoothed step, gathers wind and gravity, integrates from the last two
 * positions, and then relaxes the links against planes and nearby objects, all in the owner's
 * space. Points have to be bound to matrices before a step does anything: Create and Reinit do
 * this, while Load only fills the arrays. The modifier data owns its arrays, but the matrices the
 * points refer to belong to the objects.
 */
#include "engine/modifiers/strand.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/quaternion.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/restpositions.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/noise.h"
#include "engine/modifiers/strandcollide.h"
#include "engine/modifiers/stranddescent.h"
#include "engine/modifiers/vectorops.h"
#include "engine/world/animation.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/objload.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// An offset that passes this value is brought back by it, so that it stays small enough for a
// float to register the tiny advance of each step.
constexpr float kNoiseWrap = 512.0f;
// Smallest size of one record in the stream: a point is two integers and two floats, a link two
// integers and a float, a plane four floats. A track point of version 4 or later takes four bytes
// more, so the size check on points is a lower bound.
constexpr std::size_t kStreamPointBytes = 16;
constexpr std::size_t kStreamLinkBytes = 12;
constexpr std::size_t kStreamPlaneBytes = 16;
// Pass counts come from the stream: a damaged word must not make one frame run for hours.
constexpr std::uint32_t kMaxPasses = 64;

MDF_StrandData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_StrandData*>(modifier->data);
}

// Elements start as zero bytes and no constructor runs, so T has to be a plain type for which zero
// is a valid start, such as a null pointer or cleared flags. A count of zero yields null, which
// FreeArray accepts.
template <typename T> T* AllocArray(std::uint32_t count)
{
    if (count == 0)
    {
        return nullptr;
    }
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(T) * count);
    std::memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

void FreeArray(void* block)
{
    if (block)
    {
        MEM_Free(block);
    }
}

// Runs at the start of a load, again when that load is refused, and on destruction. Clearing each
// pointer and count after the frees makes a repeated call harmless and keeps loops over the counts
// from touching released memory.
void ReleaseArrays(MDF_StrandData* data)
{
    FreeArray(data->points);
    FreeArray(data->links);
    FreeArray(data->planes);
    FreeArray(data->descent.track);
    FreeArray(data->descent.pinned);
    data->descent.pinned = nullptr;
    data->descent.pinnedCount = 0;
    data->descent.next = data->descent.grab = nullptr;
    data->points = nullptr;
    data->links = nullptr;
    data->planes = nullptr;
    data->descent.track = nullptr;
    data->descent.trackCount = 0;
    data->descent.top = nullptr;
    data->pointCount = data->linkCount = data->planeCount = 0;
}

// The points with the two descent lists, whose entries are points.
void AllocPoints(MDF_StrandData* data)
{
    // Both lists get room for every point, so Reinit can append track points without a bounds
    // test. The point count has to be set before this call.
    data->points = AllocArray<MDF_StrandPoint>(data->pointCount);
    data->descent.track = AllocArray<MDF_StrandPoint*>(data->pointCount);
    data->descent.pinned = AllocArray<MDF_StrandPoint*>(data->pointCount);
}

void SetDescentConstants(MDF_StrandDescent* descent)
{
    descent->distance = 6.0f;
    descent->startSpeed = 1.5f;
    descent->acceleration = 3.0f;
    descent->swingAmplitude[0] = 20.0f;
    descent->swingAmplitude[1] = 1.5f;
    descent->sidewaysLimit = 1.5f;
}

// A stepSmoothing of 1 makes the smoothed step equal to the frame time, with no memory of earlier
// frames, until Reinit replaces it with 0.5. Having no target channel keeps FollowStep from
// running.
void SetDefaults(MDF_StrandData* data)
{
    data->relaxationPasses = 2;
    data->linkPasses = 2;
    data->gravity = {0.0f, 0.0f, -30.0f};
    data->stepSmoothing = 1.0f;
    data->noiseScale[0] = data->noiseScale[1] = 0.8f;
    data->noiseSpeed[0] = data->noiseSpeed[1] = 1.2f;
    data->slowDamping = 0.5f;
    data->slidingDamping = 0.95f;
    data->smoothedStep = MDF_STRAND_MAX_STEP;
    data->targetChannel = MDF_STRAND_NO_CHANNEL;
    SetDescentConstants(&data->descent);
}

// Carries a pointer over from the template's array to the same index in the copy's array: a
// pointer to element 3 of templatePoints becomes the address of data->points[3]. The pointer must
// be null or lie within templatePoints.
MDF_StrandPoint* PointAt(MDF_StrandData* data, const MDF_StrandPoint* templatePoints, const MDF_StrandPoint* p)
{
    return p ? &data->points[p - templatePoints] : nullptr;
}

// Makes a copy that shares no array with the template. Pointers between points are rebased by
// index, since copied as they are they would still lead into the template's array.
void CopyFrom(MDF_StrandData* data, const MDF_StrandData* from)
{
    data->pointCount = from->pointCount;
    data->linkCount = from->linkCount;
    data->planeCount = from->planeCount;
    data->relaxationPasses = from->relaxationPasses;
    data->linkPasses = from->linkPasses;
    // Needs the counts copied above, because it sizes the points and both descent lists from them.
    AllocPoints(data);
    data->links = AllocArray<MDF_StrandLink>(data->linkCount);
    data->planes = AllocArray<MDF_StrandPlane>(data->planeCount);
    if (data->pointCount)
    {
        std::memcpy(data->points, from->points, sizeof(MDF_StrandPoint) * data->pointCount);
    }
    if (data->linkCount)
    {
        std::memcpy(data->links, from->links, sizeof(MDF_StrandLink) * data->linkCount);
    }
    if (data->planeCount)
    {
        std::memcpy(data->planes, from->planes, sizeof(MDF_StrandPlane) * data->planeCount);
    }
    for (std::uint32_t i = 0; i < from->descent.trackCount; ++i)
    {
        data->descent.track[i] = PointAt(data, from->points, from->descent.track[i]);
    }
    data->descent.trackCount = from->descent.trackCount;
    data->descent.top = PointAt(data, from->points, from->descent.top);
    // The block copy brought along the template's pointers. The position is cleared, because it
    // refers to a matrix of the template's owner, and stays null until BindPoints finds this
    // owner's matrix; the partner is moved to the copy's array.
    for (std::uint32_t i = 0; i < data->pointCount; ++i)
    {
        MDF_StrandPoint& point = data->points[i];
        point.position = nullptr;
        point.partner = PointAt(data, from->points, from->points[i].partner);
    }
    data->gravity = from->gravity;
    data->stepSmoothing = from->stepSmoothing;
    data->windLow = from->windLow;
    data->windHigh = from->windHigh;
    std::memcpy(data->noiseScale, from->noiseScale, sizeof data->noiseScale);
    std::memcpy(data->noiseSpeed, from->noiseSpeed, sizeof data->noiseSpeed);
    data->slowDamping = from->slowDamping;
    data->slidingDamping = from->slidingDamping;
    data->descent.distance = from->descent.distance;
    data->descent.startSpeed = from->descent.startSpeed;
    data->descent.acceleration = from->descent.acceleration;
    data->descent.swingAmplitude[0] = from->descent.swingAmplitude[0];
    data->descent.swingAmplitude[1] = from->descent.swingAmplitude[1];
    data->descent.sidewaysLimit = from->descent.sidewaysLimit;
    data->target = from->target;
    data->targetChannel = from->targetChannel;
    data->maxStepDisplacement = from->maxStepDisplacement;
    data->followFactor = from->followFactor;
    // The smoothed step is running state, so the copy starts afresh instead of taking over the
    // template's timing.
    data->smoothedStep = MDF_STRAND_MAX_STEP;
}

void Create(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_StrandData*>(MDF_AllocData(sizeof(MDF_StrandData)));
    modifier->data = data;
    modifier->flags = MDF_FLAG_DISPLAY;
    if (templateData)
    {
        CopyFrom(data, static_cast<const MDF_StrandData*>(templateData));
    }
    else
    {
        SetDefaults(data);
    }
    // Binding reaches the data through the modifier and walks the points, so it has to follow both
    // the assignment of modifier->data and the copy of the template.
    MDF_Strand_BindPoints(modifier);
    data->owner = object;
    data->collidedObject = nullptr;
}

void Destroy(MDF_Modifier* modifier)
{
    // The arrays are separate allocations, so they go first, while the block that holds their
    // pointers still exists.
    if (MDF_StrandData* data = DataOf(modifier))
    {
        ReleaseArrays(data);
    }
    MDF_DestroyDataClear(modifier);
}

void ReadVector(LOA_Cursor* cursor, MATH_Vector* v)
{
    v->x = LOA_ReadFloat(cursor, 0);
    v->y = LOA_ReadFloat(cursor, 0);
    v->z = LOA_ReadFloat(cursor, 0);
}

// Counts read from the stream are checked against the bytes left before anything is allocated.
bool Fits(const LOA_Cursor* cursor, std::uint64_t count, std::uint64_t bytesEach)
{
    // The product is formed in 64 bits because a 32-bit one could wrap: 0x10000000 points of 16
    // bytes need 0x100000000 bytes, which would wrap to 0 and pass the test.
    return !cursor->overrun && count * bytesEach <= LOA_BytesLeft(cursor);
}

// Reads the points in stream order and then joins the track pairs. False means a partner index
// outside the array; the half-filled arrays are then left for Load to release.
bool LoadPoints(MDF_StrandData* data, LOA_Cursor* cursor, std::uint32_t version)
{
    AllocPoints(data);
    for (std::uint32_t i = 0; i < data->pointCount; ++i)
    {
        MDF_StrandPoint& point = data->points[i];
        point.flags = LOA_ReadInt(cursor, 0);
        point.driverIndex = LOA_ReadInt(cursor, 0);
        point.noise[0] = LOA_ReadFloat(cursor, 0);
        point.noise[1] = LOA_ReadFloat(cursor, 0);
        if (version >= 4 && (point.flags & MDF_SP_TRACK))
        {
            point.partnerIndex = LOA_ReadInt(cursor, 0);
            if (point.partnerIndex >= data->pointCount)
            {
                return false;
            }
            ++data->trackPointCount;
        }
    }
    if (version < 4)
    {
        return true;
    }
    // Joining one side of a pair sets both pointers. If points 2 and 5 name each other, point 2
    // makes the connection and point 5 is passed over because its partner is already set.
    for (std::uint32_t i = 0; i < data->pointCount; ++i)
    {
        MDF_StrandPoint& point = data->points[i];
        if ((point.flags & MDF_SP_TRACK) && !point.partner)
        {
            MDF_StrandPoint& other = data->points[point.partnerIndex];
            point.partner = &other;
            other.partner = &point;
        }
    }
    return true;
}

// Checks both ends of each link against the point count, which is why SolveLinks can index the
// points without a test. The point count must already be final here.
bool LoadLinksAndPlanes(MDF_StrandData* data, LOA_Cursor* cursor)
{
    if (!Fits(cursor, data->linkCount, kStreamLinkBytes))
    {
        return false;
    }
    data->links = AllocArray<MDF_StrandLink>(data->linkCount);
    for (std::uint32_t i = 0; i < data->linkCount; ++i)
    {
        MDF_StrandLink& link = data->links[i];
        link.first = LOA_ReadInt(cursor, 0);
        link.second = LOA_ReadInt(cursor, 0);
        link.rest = LOA_ReadFloat(cursor, 0);
        if (link.first >= data->pointCount || link.second >= data->pointCount)
        {
            return false;
        }
    }
    if (!Fits(cursor, data->planeCount, kStreamPlaneBytes))
    {
        return false;
    }
    data->planes = AllocArray<MDF_StrandPlane>(data->planeCount);
    for (std::uint32_t i = 0; i < data->planeCount; ++i)
    {
        MDF_StrandPlane& plane = data->planes[i];
        plane = {{0.0f, 0.0f, 1.0f}, 0.0f};
        ReadVector(cursor, &plane.normal);
        plane.distance = LOA_ReadFloat(cursor, 0);
    }
    return true;
}

// Reads the fields in their stream order, with version gates for those that came in later: damping
// from 2, flags from 3, partner indices from 4, the descent block from 5 and the target from 6. A
// read that is moved or dropped shifts everything after it.
bool LoadBody(MDF_StrandData* data, LOA_Cursor* cursor, std::uint32_t version)
{
    if (version >= 3)
    {
        data->flags = LOA_ReadInt(cursor, 0);
    }
    data->relaxationPasses = std::min(LOA_ReadInt(cursor, 0), kMaxPasses);
    data->linkPasses = std::min(LOA_ReadInt(cursor, 0), kMaxPasses);
    data->pointCount = LOA_ReadInt(cursor, 0);
    data->linkCount = LOA_ReadInt(cursor, 0);
    data->planeCount = LOA_ReadInt(cursor, 0);
    ReadVector(cursor, &data->gravity);
    data->stepSmoothing = LOA_ReadFloat(cursor, 0);
    ReadVector(cursor, &data->windLow);
    ReadVector(cursor, &data->windHigh);
    for (float* f : {&data->noiseScale[0], &data->noiseScale[1], &data->noiseSpeed[0], &data->noiseSpeed[1]})
    {
        *f = LOA_ReadFloat(cursor, 0);
    }
    if (version >= 2)
    {
        data->slowDamping = LOA_ReadFloat(cursor, 0);
        data->slidingDamping = LOA_ReadFloat(cursor, 0);
    }
    if (version >= 5)
    {
        // Nothing from these 24 bytes is kept; the descent takes its fixed constants instead. The
        // read has to stay, since the version 6 fields come after the block.
        LOA_ReadData(cursor, nullptr, 24, 0);
        SetDescentConstants(&data->descent);
    }
    if (version >= 6)
    {
        data->targetChannel = LOA_ReadInt(cursor, 0);
        const std::uint32_t key = LOA_ReadInt(cursor, 0);
        data->maxStepDisplacement = LOA_ReadFloat(cursor, 0);
        data->followFactor = LOA_ReadFloat(cursor, 0);
        // A key of 0 or 0xFFFFFFFF means that there is no target, and a key read past the end is
        // not used. The request gets the address of the target field to fill in.
        if (!cursor->overrun && key != 0 && key != 0xFFFFFFFF)
        {
            LOA_AddLoadRequest(key, reinterpret_cast<void**>(&data->target), OBJ_LoadGameObject, LOA_kReportMissingKey);
        }
    }
    // The size test comes first so that an oversized count never reaches the allocation. On
    // failure the counts may be set while the arrays are null, a state that lasts only until Load
    // releases everything.
    if (!Fits(cursor, data->pointCount, kStreamPointBytes) || !LoadPoints(data, cursor, version))
    {
        return false;
    }
    return LoadLinksAndPlanes(data, cursor);
}

// Can run over data that already holds arrays, so these are released first. A refused block leaves
// no points, links or planes and sets the cursor's overrun mark. The result is the number of bytes
// the cursor moved.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    const std::uint8_t* start = cursor->at;
    MDF_StrandData* data = DataOf(modifier);
    ReleaseArrays(data);
    // LoadPoints adds to this count and ReleaseArrays does not touch it, so without the reset a
    // second load would count on from the first.
    data->trackPointCount = 0;
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    if (version >= 1 && !cursor->overrun && !LoadBody(data, cursor, version))
    {
        // A block that does not hold what its counts say is refused whole.
        ReleaseArrays(data);
        cursor->overrun = 1;
    }
    data->owner = modifier->owner;
    return static_cast<std::uint32_t>(cursor->at - start);
}

// Views the first three floats of the fourth row as a vector, so that writing through the result
// changes the matrix itself.
MATH_Vector* Translation(MATH_Matrix* matrix)
{
    return reinterpret_cast<MATH_Vector*>(&matrix->m[3][0]);
}

// Finds the matrix a point drives: that of the group object with this index, or the owner's bone
// with this index. Null means that there is no such object or bone, or that OBJ_ID_BONE_LINKS is
// set and the entries cannot be read as matrices. For bones the caller must first have checked
// HasMatrixArray, because base and bones are followed without a test.
MATH_Matrix* DriverMatrix(MDF_Modifier* modifier, std::uint32_t index, bool fromGroup)
{
    if (fromGroup)
    {
        OBJ_GameObject* object = MDF_GetGroupObject(modifier, static_cast<std::int32_t>(index));
        return object ? object->matrices : nullptr;
    }
    const OBJ_BoneArray* bones = modifier->owner->base->bones;
    if (index >= bones->count || (modifier->owner->identityFlags & OBJ_ID_BONE_LINKS))
    {
        return nullptr;
    }
    return &static_cast<MATH_Matrix*>(bones->entries)[index];
}

bool HasMatrixArray(const OBJ_GameObject* owner)
{
    return owner && owner->base && owner->base->bones && owner->base->bones->entries;
}

// The bone matrices take the rest positions the visual's geometry carries, marked as translated, and
// every bone's translation is then turned round.
void SetRestPose(OBJ_GameObject* owner)
{
    const DISP_GraphicObject* visual = owner ? OBJ_GetGraphicObject(owner) : nullptr;
    // The type test has to pass before the visual is cast to a geometry, and the link test before
    // the bone entries are cast to matrices.
    if (!visual || visual->type != &DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY] ||
        (owner->identityFlags & OBJ_ID_BONE_LINKS) || !HasMatrixArray(owner))
    {
        return;
    }
    const std::vector<MATH_Vector> rest = DISP_GetRestPositions(reinterpret_cast<const DISP_Geometry*>(visual));
    if (rest.empty())
    {
        return;
    }
    const OBJ_BoneArray* bones = owner->base->bones;
    auto* matrices = static_cast<MATH_Matrix*>(bones->entries);
    for (std::uint32_t i = 0; i < bones->count; ++i)
    {
        // A bone with the rest position (1, 2, 3) ends at (-1, -2, -3). Repeated calls give the
        // same result for it, since the rest position is written again before the signs are
        // turned.
        MATH_Vector* translation = Translation(&matrices[i]);
        if (i < rest.size())
        {
            *translation = rest[i];
            matrices[i].flags |= MATH_MF_TRANSLATION;
        }
        *translation = {-translation->x, -translation->y, -translation->z};
    }
}

// Making the previous position equal to the current one takes away all velocity, which exists only
// as the difference between the two. Clearing MDF_SP_SEPARATED lets a track pair move as one
// again.
void ResetPoint(MDF_StrandPoint* point)
{
    point->flags &= ~MDF_SP_SEPARATED;
    if (point->position)
    {
        point->previous = *point->position;
    }
    point->acceleration = point->force = point->extra = MATH_ZeroVector;
}

void CopyToPartner(MDF_StrandPoint* point)
{
    MDF_StrandPoint* partner = point->partner;
    // Masking two bits and comparing with one means that the point must be on the track and not
    // separated. Such a pair shares one place, so a correction to one side has to reach the other.
    if ((point->flags & (MDF_SP_TRACK | MDF_SP_SEPARATED)) == MDF_SP_TRACK && partner && partner->position)
    {
        *partner->position = *point->position;
    }
}

// Moves noise from about -1..1 to 0..1, so that -0.5 gives 0.25. Each point samples at its own
// coordinates and the shared offsets slide with time, so points with close coordinates feel
// similar wind.
float NoiseAt(const MDF_StrandData* data, const MDF_StrandPoint& point)
{
    const float x = data->noiseOffset[0] + data->noiseScale[0] * point.noise[0];
    const float y = data->noiseOffset[1] + data->noiseScale[1] * point.noise[1];
    return (MDF_GradientNoise2D(x, y) + 1.0f) * 0.5f;
}

// Adds wind to the points that are not fixed. A force field, if there is one, replaces the
// strand's own wind: it is turned into the owner's space and windLow then acts as a scale on it.
// Relies on the inverse owner matrix that Apply computes beforehand.
void ApplyForces(MDF_StrandData* data, float h)
{
    OBJ_GameObject* owner = data->owner;
    ForceFieldManager* manager = ENG_GetForceFieldManager();
    MATH_Vector field{};
    const bool hasField =
        manager && owner &&
        manager->ComputeForce(owner, owner->extended ? owner->extended->forceReceiver : nullptr, &field);
    if (hasField)
    {
        MATH_Vector local;
        MATH_TransformVector(&local, &data->inverseOwner, &field);
        local = MDF_Mul(local, data->windLow);
        for (std::uint32_t i = 0; i < data->pointCount; ++i)
        {
            MDF_StrandPoint& point = data->points[i];
            if (!(point.flags & MDF_SP_FIXED))
            {
                point.force = point.force + local * NoiseAt(data, point);
            }
        }
    }
    else
    {
        const MATH_Vector span = data->windHigh - data->windLow;
        if (span.x == 0.0f && span.y == 0.0f && span.z == 0.0f)
        {
            return;
        }
        // Noise picks a wind between the two bounds on each axis: with a low of 2, a high of 6 and
        // noise of 0.25 the point gets 3.
        for (std::uint32_t i = 0; i < data->pointCount; ++i)
        {
            MDF_StrandPoint& point = data->points[i];
            if (!(point.flags & MDF_SP_FIXED))
            {
                point.force = point.force + data->windLow + span * NoiseAt(data, point);
            }
        }
    }
    // The offsets advance after use, by step times speed: a step of 0.02 at speed 1.2 adds 0.024.
    for (int axis = 0; axis < 2; ++axis)
    {
        data->noiseOffset[axis] += h * data->noiseSpeed[axis];
        if (data->noiseOffset[axis] > kNoiseWrap)
        {
            data->noiseOffset[axis] -= kNoiseWrap;
        }
    }
}

// Lets free points lag behind the owner's motion. They are placed in the world by a matrix lying
// followFactor of the way from the owner's last matrix to the present one, then brought back into
// the owner's space. A factor of 1 makes them ride along fully. If the owner slides 10 units and
// the factor is 0.25, they fall back by 7.5.
void FollowStep(MDF_StrandData* data)
{
    const MATH_Matrix* ownerMatrix = data->owner->matrices;
    // After a Reinit the stored matrix may be out of date and would look like a sudden jump;
    // taking the present one makes the first movement zero.
    if (data->resyncMatrix)
    {
        data->previousOwner = *ownerMatrix;
        data->resyncMatrix = 0;
    }
    MATH_Matrix blend;
    MATH_MatrixSlerp(&blend, &data->previousOwner, ownerMatrix, data->followFactor, true);
    const float f = data->followFactor;
    // The translation is blended linearly by hand, replacing whatever the rotation blend left in
    // that row; the flags are then brought up to date with the values written.
    for (int c = 0; c < 3; ++c)
    {
        const float p = data->previousOwner.m[3][c];
        blend.m[3][c] = p + f * (ownerMatrix->m[3][c] - p);
    }
    blend.m[3][3] = 1.0f;
    MATH_MatrixUpdateFlags(&blend);
    const float limit = data->maxStepDisplacement * data->maxStepDisplacement;
    for (std::uint32_t i = 0; i < data->pointCount; ++i)
    {
        MDF_StrandPoint& point = data->points[i];
        if (!MDF_Strand_IsFreePoint(point))
        {
            continue;
        }
        MATH_Vector world;
        // Position and previous position go through the same change of space, so the shift itself
        // does not add a false velocity.
        MATH_TransformPoint(&world, &blend, point.position);
        MATH_TransformPoint(point.position, &data->inverseOwner, &world);
        MATH_TransformPoint(&world, &blend, &point.previous);
        MATH_TransformPoint(&point.previous, &data->inverseOwner, &world);
        const MATH_Vector d = *point.position - point.previous;
        const float length2 = MDF_Dot(d, d);
        if (length2 > limit)
        {
            point.previous = point.previous + d * ((length2 - limit) / length2);
        }
    }
    data->previousOwner = *ownerMatrix;
}

// Turns the frame's forces into accelerations. Gravity is given in world space and is rotated into
// the owner's, so it keeps its direction as the owner turns.
void Accumulate(MDF_StrandData* data)
{
    MATH_Vector gravity;
    MATH_TransformVector(&gravity, &data->inverseOwner, &data->gravity);
    for (std::uint32_t i = 0; i < data->pointCount; ++i)
    {
        MDF_StrandPoint& point = data->points[i];
        if (!(point.flags & MDF_SP_FIXED))
        {
            point.acceleration = gravity + point.force + point.extra;
            // Forces count for one step only; without the reset they would pile up from frame to
            // frame.
            point.force = point.extra = MATH_ZeroVector;
        }
    }
    if (data->target && data->targetChannel != MDF_STRAND_NO_CHANNEL)
    {
        FollowStep(data);
    }
}

OBJ_HierarchyData* HierarchyOf(const OBJ_GameObject* object)
{
    return object && object->base ? object->base->hierarchy : nullptr;
}

// Where the reference father would carry the owner, in the owner's space; false when there is no father.
bool FatherDelta(MDF_StrandData* data, MATH_Matrix* delta)
{
    // Returns false when the strand is itself attached to a target, so that the fixed points are
    // not carried twice.
    OBJ_GameObject* owner = data->owner;
    OBJ_HierarchyData* hierarchy = HierarchyOf(owner);
    if ((data->flags & MDF_STRAND_ATTACHED) || !(owner->identityFlags & OBJ_ID_ATTACHED) || !hierarchy ||
        !hierarchy->initialFather)
    {
        return false;
    }
    MATH_Matrix world;
    // The owner's local matrix times the father's gives the place in the world, and the owner's
    // inverse brings that into its own space. If the owner already stands where the father puts
    // it, the result is the identity.
    MATH_MatrixMul(&world, OBJ_GetLocalMatrix(owner), hierarchy->initialFather->matrices);
    MATH_MatrixMul(delta, &world, &data->inverseOwner);
    MATH_MatrixOrthonormalizeKeepX(delta);
    // Only the current father is dropped; initialFather stays as the reference for later steps. If
    // a target is set, Apply sees the empty father on its next run and attaches again.
    hierarchy->father = nullptr;
    return true;
}

// Verlet step: the next position is twice the present one, less the previous one, plus
// acceleration times the step squared. With 5 now, 4 before, an acceleration of 10 and a step of
// 0.1 it gives 10 - 4 + 0.1 = 6.1.
void Integrate(MDF_StrandData* data, float h)
{
    MATH_Matrix delta;
    const bool carried = FatherDelta(data, &delta);
    const bool first = (data->flags & MDF_STRAND_FIRST_STEP) != 0;
    const float h2 = h * h;
    for (std::uint32_t i = 0; i < data->pointCount; ++i)
    {
        MDF_StrandPoint& point = data->points[i];
        if (!point.position)
        {
            continue;
        }
        // For a carried fixed point, previous holds its place from the first step and is not
        // changed afterwards. Applying the delta to that place, and not to the last result, keeps
        // the movement from adding up.
        if (point.flags & MDF_SP_FIXED)
        {
            if (carried)
            {
                if (first)
                {
                    point.previous = *point.position;
                }
                MATH_TransformPoint(point.position, &delta, &point.previous);
            }
            continue;
        }
        // This point already received its place from its partner earlier in the loop; integrating
        // it as well would move the pair twice in one step.
        if (point.flags & MDF_SP_TOOK_PARTNER)
        {
            continue;
        }
        if (first)
        {
            point.previous = *point.position;
        }
        const MATH_Vector now = *point.position;
        *point.position = now * 2.0f - point.previous + point.acceleration * h2;
        point.previous = now;
        MDF_StrandPoint* partner = point.partner;
        if ((point.flags & (MDF_SP_TRACK | MDF_SP_SEPARATED)) == MDF_SP_TRACK && partner && partner->position)
        {
            // The previous position is handed over too, so both sides of the pair keep the same
            // velocity.
            partner->previous = point.previous;
            *partner->position = *point.position;
            partner->flags |= MDF_SP_TOOK_PARTNER;
        }
    }
    // Cleared after the loop, because every point has to see the flag during the first step.
    data->flags &= ~MDF_STRAND_FIRST_STEP;
}

// Moves the ends of each link along their connecting line towards the rest length, whether it is
// stretched or squeezed. Correcting one link disturbs its neighbours, so several passes bring them
// closer to agreement.
void SolveLinks(MDF_StrandData* data)
{
    for (std::uint32_t pass = 0; pass < data->linkPasses; ++pass)
    {
        for (std::uint32_t i = 0; i < data->linkCount; ++i)
        {
            const MDF_StrandLink& link = data->links[i];
            MDF_StrandPoint& a = data->points[link.first];
            MDF_StrandPoint& b = data->points[link.second];
            if (!a.position || !b.position)
            {
                continue;
            }
            const MATH_Vector d = *b.position - *a.position;
            const float length = MDF_Length(d);
            // Two points in the same place give no direction to move in, and the division below
            // would be by zero.
            if (length <= 0.0f)
            {
                continue;
            }
            // Share of the distance to correct: a length of 5 with a rest length of 4 gives 0.2.
            // Two free ends each move 0.5 units; a free end linked to a fixed one moves the full
            // unit.
            const float excess = (length - link.rest) / length;
            if (a.flags & MDF_SP_FIXED)
            {
                *b.position = *b.position - d * excess;
            }
            else if (b.flags & MDF_SP_FIXED)
            {
                *a.position = *a.position + d * excess;
            }
            else
            {
                *a.position = *a.position + d * (0.5f * excess);
                *b.position = *b.position - d * (0.5f * excess);
            }
            // Partners are updated after each link and not after the pass, so the next link that
            // uses a partner starts from the corrected place.
            CopyToPartner(&a);
            CopyToPartner(&b);
        }
    }
}

void CollidePlanes(MDF_StrandData* data)
{
    for (std::uint32_t k = 0; k < data->planeCount; ++k)
    {
        const MDF_StrandPlane& plane = data->planes[k];
        for (std::uint32_t i = 0; i < data->pointCount; ++i)
        {
            MDF_StrandPoint& point = data->points[i];
            if (!MDF_Strand_IsFreePoint(point))
            {
                continue;
            }
            // Signed distance from the plane, negative behind it. With normal (0, 0, 1), distance
            // 2 and a point at height 1.5 it is -0.5, and the point is lifted to 2. This is exact
            // only for normals of unit length, and the loader does not normalize them.
            const float s = MDF_Dot(plane.normal, *point.position) - plane.distance;
            if (s < 0.0f)
            {
                *point.position = *point.position + plane.normal * (-s);
                // Follows the push, since the response measures velocity from the corrected
                // position.
                MDF_Strand_ContactResponse(data, &point, &plane.normal);
            }
        }
    }
}

void CollideObjects(MDF_StrandData* data)
{
    if (!(data->flags & MDF_STRAND_NO_OBJECTS))
    {
        MDF_Strand_CollideNearbyObjects(data);
    }
}

// Links are solved last within a pass and can pull points back into an obstacle, so both
// collisions run once more after the loop. The planes come last and have the final word. With zero
// passes the collisions still run once.
void Relax(MDF_StrandData* data)
{
    for (std::uint32_t pass = 0; pass < data->relaxationPasses; ++pass)
    {
        CollidePlanes(data);
        CollideObjects(data);
        SolveLinks(data);
    }
    CollideObjects(data);
    CollidePlanes(data);
}

OBJ_GameObject* TargetChannelObject(const MDF_StrandData* data)
{
    return ANI_GetChannelObject(data->target, static_cast<int>(data->targetChannel & 0xFF));
}

// Marks the owner as attached and makes the target's channel object its father, so a target must
// be set. Reinit replaces the initial father too; Apply passes false to keep that reference while
// it restores the current father.
void Attach(MDF_StrandData* data, bool bothFathers)
{
    OBJ_GameObject* owner = data->owner;
    OBJ_ChangeIdentityFlags(owner, owner->identityFlags | OBJ_ID_ATTACHED, OBJ_CURRENT_FLAGS);
    data->flags |= MDF_STRAND_ATTACHED;
    if (OBJ_HierarchyData* hierarchy = HierarchyOf(owner))
    {
        OBJ_GameObject* father = TargetChannelObject(data);
        hierarchy->father = father;
        if (bothFathers)
        {
            hierarchy->initialFather = father;
        }
    }
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_StrandData* data = DataOf(modifier);
    if ((modifier->flags & MDF_FLAG_FROZEN) || !data || !data->owner || !data->bound)
    {
        return;
    }
    // Cleared at the start of each step, so a contact from an earlier frame is not reported as a
    // new one. A frozen strand returns above and keeps its last value.
    data->collidedObject = nullptr;
    const OBJ_HierarchyData* hierarchy = HierarchyOf(data->owner);
    if (data->target && (!hierarchy || !hierarchy->father))
    {
        Attach(data, false);
    }
    float dt = TIM_Clock.frameTime;
    // Keeps very short and very long frames from producing extreme steps.
    dt = dt < MDF_STRAND_MIN_FRAME ? MDF_STRAND_MIN_FRAME : (dt > MDF_STRAND_MAX_FRAME ? MDF_STRAND_MAX_FRAME : dt);
    // Has to come before everything below, since wind, gravity, following and the father's delta
    // all use this inverse to reach the owner's space.
    MATH_MatrixInvert(&data->inverseOwner, data->owner->matrices);
    if (data->descent.active)
    {
        // The descent runs on the limited frame time, not on the smoothed step of the points.
        data->descent.stepTime = dt;
        data->descent.elapsed += dt;
        MDF_Strand_StepDescent(data);
    }
    const float k = data->stepSmoothing;
    // Blends the old step with the new frame time: with a factor of 0.5, an old step of 0.02 and a
    // frame of 0.04 give 0.03. Velocity is stored as a distance per step, so abrupt changes in
    // step length would show up as changes in speed.
    data->smoothedStep = (1.0f - k) * data->smoothedStep + k * dt;
    const float h = data->smoothedStep < MDF_STRAND_MAX_STEP ? data->smoothedStep : MDF_STRAND_MAX_STEP;
    ApplyForces(data, h);
    Accumulate(data);
    Integrate(data, h);
    Relax(data);
    if (data->descent.active)
    {
        // Placed after the relaxation, so the solver cannot move this point again in the same
        // frame.
        MDF_Strand_PlaceNextPoint(data);
    }
    // The mark is valid for one step; left set, it would keep the point from being integrated in
    // the next frame.
    for (std::uint32_t i = 0; i < data->pointCount; ++i)
    {
        if (data->points[i].flags & MDF_SP_TRACK)
        {
            data->points[i].flags &= ~MDF_SP_TOOK_PARTNER;
        }
    }
}

MDF_Modifier* FirstStrand(const OBJ_GameObject* object)
{
    return object && object->extended ? MDF_FindModifier(object, MDF_TYPE_STRAND, 1, 0) : nullptr;
}
} // namespace

void MDF_Strand_Register()
{
    MDF_RegisterType({MDF_TYPE_STRAND, Create, Destroy, Apply, MDF_EmptyOperation, Load, MDF_Strand_Reinit, nullptr});
}

// Points each position at the translation of its driver's matrix, with a group taking precedence
// over the owner's bones. The pointers go stale if those matrices move in memory, so the strand
// must then be bound again. False means there is nothing to bind to and leaves the data unchanged;
// true can still leave single points without a position, which the solver skips.
bool MDF_Strand_BindPoints(MDF_Modifier* modifier)
{
    MDF_StrandData* data = DataOf(modifier);
    const bool fromGroup = MDF_GetGroup(modifier) != nullptr;
    if (!fromGroup && !HasMatrixArray(modifier->owner))
    {
        return false;
    }
    data->bound = 1;
    data->flags |= MDF_STRAND_FIRST_STEP;
    for (std::uint32_t i = 0; i < data->pointCount; ++i)
    {
        MDF_StrandPoint& point = data->points[i];
        MATH_Matrix* matrix = DriverMatrix(modifier, point.driverIndex, fromGroup);
        point.position = matrix ? Translation(matrix) : nullptr;
        ResetPoint(&point);
    }
    return true;
}

// Brings the strand to its starting state: it binds the points, rebuilds the track list, restores
// the rest pose, and then settles the attachment. Needed after Load, which binds nothing itself.
void MDF_Strand_Reinit(MDF_Modifier* modifier)
{
    MDF_StrandData* data = DataOf(modifier);
    if (!data)
    {
        return;
    }
    data->owner = modifier->owner;
    if (MDF_Strand_BindPoints(modifier))
    {
        MDF_StrandDescent& descent = data->descent;
        descent.trackCount = 0;
        // Assigning the flags, instead of adding one, strips every other mark from the top pair.
        // It comes before the loop so that the pair is collected as track points.
        if (descent.top)
        {
            descent.top->flags = MDF_SP_TRACK;
            if (descent.top->partner)
            {
                descent.top->partner->flags = MDF_SP_TRACK;
            }
        }
        for (std::uint32_t i = 0; i < data->pointCount; ++i)
        {
            MDF_StrandPoint& point = data->points[i];
            ResetPoint(&point);
            // Track points without a matrix stay off the track: the descent writes its points.
            if ((point.flags & MDF_SP_TRACK) && point.position)
            {
                descent.track[descent.trackCount++] = &point;
                data->hasTrackPoints = 1;
            }
        }
    }
    data->noiseOffset[0] = data->noiseOffset[1] = 0.0f;
    data->smoothedStep = MDF_STRAND_MAX_STEP;
    // From here on each smoothed step is the mean of the last one and the frame time, whatever
    // value was set before.
    data->stepSmoothing = 0.5f;
    // Moves points bound to bones as well, as their positions are these translations. Their
    // previous positions are brought in line by the first integration step.
    SetRestPose(modifier->owner);
    if (data->trackPointCount != 0)
    {
        MDF_Strand_ResetDescent(data);
    }
    if (data->target && data->owner)
    {
        Attach(data, true);
        data->resyncMatrix = 1;
    }
    // Undoes an attachment made by SetTarget on an earlier call. It stands after the attach block,
    // so the detached state wins when both apply.
    if (data->detachPending && data->owner)
    {
        OBJ_ChangeIdentityFlags(data->owner, data->owner->identityFlags & ~OBJ_ID_ATTACHED, OBJ_CURRENT_FLAGS);
        data->flags &= ~MDF_STRAND_ATTACHED;
        data->detachPending = 0;
        data->target = nullptr;
    }
}

// Damps a point after a contact. The part of its last movement along the surface decides the
// factor: above 0.01 units a step, whose square is 0.0001, slidingDamping applies, otherwise
// slowDamping. The position must already be corrected.
void MDF_Strand_ContactResponse(const MDF_StrandData* strand, MDF_StrandPoint* point, const MATH_Vector* normal)
{
    const MATH_Vector v = *point->position - point->previous;
    const MATH_Vector t = v - *normal * MDF_Dot(v, *normal);
    const float k = MDF_Dot(t, t) > 0.0001f ? strand->slidingDamping : strand->slowDamping;
    // Moving the previous position towards the present one scales the whole velocity, not just the
    // part along the surface. With a factor of 0.5, a point at 1 that came from 0 gets 0.5 as its
    // previous position and keeps half its speed.
    point->previous = *point->position + (point->previous - *point->position) * k;
}

MDF_StrandData* MDF_Strand_FindData(const OBJ_GameObject* object)
{
    const MDF_Modifier* modifier = FirstStrand(object);
    return modifier ? DataOf(modifier) : nullptr;
}

OBJ_GameObject* MDF_Strand_GetCollidedObject(const OBJ_GameObject* object)
{
    const MDF_StrandData* data = MDF_Strand_FindData(object);
    return data ? data->collidedObject : nullptr;
}

// Averages the last step's movement over the free points and divides by the frame time squared, so
// 0.02 units in a frame of 0.1 gives 2. It uses the raw frame time, not the limited one, hence the
// test for zero. Without a strand or free points the result is 0.
float MDF_Strands_GetMeanDisplacement(const OBJ_GameObject* object)
{
    const MDF_StrandData* data = MDF_Strand_FindData(object);
    const float dt = TIM_Clock.frameTime;
    if (!data || dt == 0.0f)
    {
        return 0.0f;
    }
    float sum = 0.0f;
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < data->pointCount; ++i)
    {
        const MDF_StrandPoint& point = data->points[i];
        if (MDF_Strand_IsFreePoint(point))
        {
            sum += MDF_Length(*point.position - point.previous);
            ++count;
        }
    }
    return count ? sum / static_cast<float>(count) / (dt * dt) : 0.0f;
}

// Takes effect at the next step. While a force field acts on the owner, only low matters, as the
// scale on that field. Does nothing if the object has no strand.
void MDF_Strand_SetWind(const OBJ_GameObject* object, const MATH_Vector* low, const MATH_Vector* high)
{
    if (MDF_StrandData* data = MDF_Strand_FindData(object))
    {
        data->windLow = *low;
        data->windHigh = *high;
    }
}

// Stores the target before Reinit, which attaches the owner to it and restarts the points. A null
// target is accepted and leaves the strand without one.
void MDF_Strand_SetTarget(MDF_Modifier* modifier, OBJ_GameObject* target)
{
    MDF_StrandData* data = DataOf(modifier);
    if (!data)
    {
        return;
    }
    data->target = target;
    MDF_Strand_Reinit(modifier);
    // Raised only after Reinit; set before it, the same call would detach the owner and drop the
    // new target at once. The next Reinit acts on it.
    if (target)
    {
        data->detachPending = 1;
    }
}
