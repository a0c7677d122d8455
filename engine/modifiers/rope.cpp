/*
 * Simulates a rope as a chain of points hanging from the owner's position, each point being a game
 * object's translation or a position kept in the segment. Apply runs the frame: it takes out the
 * owner's movement, places the held segment, gathers accelerations, integrates them, pulls the
 * links back to length and turns the segment objects along the rope. Velocity is not stored but is
 * the difference between a segment's position and its previous one, so moving either changes the
 * speed. While the recorder plays back the simulation pauses, and it resumes from the played
 * positions.
 */
#include "engine/modifiers/rope.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/vectorops.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engglobals.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "platform/addr32.h"

#include <cstring>

namespace
{
constexpr float kMaxStep = 0.033333335f;
constexpr int kChainPasses = 3;
constexpr int kSoundChannel = 2;
// The least a segment takes in the stream: its kind, with no index behind it.
constexpr std::uint64_t kStreamSegmentBytes = 4;
constexpr MATH_Vector kUp{0.0f, 0.0f, 1.0f};

MDF_RopeData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_RopeData*>(modifier->data);
}

// Views the matrix's fourth row as a vector, so writing through the pointer moves the object.
MATH_Vector* Translation(MATH_Matrix* matrix)
{
    return reinterpret_cast<MATH_Vector*>(&matrix->m[3][0]);
}

MATH_Vector Root(const MDF_RopeData* rope)
{
    const MATH_Matrix* m = rope->owner->matrices;
    return {m->m[3][0], m->m[3][1], m->m[3][2]};
}

bool PlayingBack()
{
    return ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder);
}

MDF_RopeSegment* AllocSegments(std::uint32_t count)
{
    if (count == 0)
    {
        return nullptr;
    }
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MDF_RopeSegment) * count);
    std::memset(block, 0, sizeof(MDF_RopeSegment) * count);
    return static_cast<MDF_RopeSegment*>(block);
}

void FreeSegments(MDF_RopeData* rope)
{
    if (rope->segments)
    {
        MEM_Free(rope->segments);
    }
    rope->segments = nullptr;
    rope->segmentCount = 0;
}

void SetDefaults(MDF_RopeData* rope)
{
    rope->reserveA = 10.0f;
    rope->reserveB = 0.5f;
    rope->freeDamping = 0.05f;
    rope->freeStiffness = 10.0f;
    // -1 means that no swing sound is being tracked.
    rope->soundHandle = -1;
    rope->swing.amplitude = 0.7853982f;
    rope->swing.period = 0.75f;
}

void Create(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData)
{
    auto* rope = static_cast<MDF_RopeData*>(MDF_AllocData(sizeof(MDF_RopeData)));
    modifier->data = rope;
    modifier->flags = MDF_FLAG_UPDATE;
    if (const auto* from = static_cast<const MDF_RopeData*>(templateData))
    {
        *rope = *from;
        // The struct copy still points at the template's segments; this record needs an array of
        // its own, since Destroy frees it.
        rope->segments = AllocSegments(from->segmentCount);
        for (std::uint32_t i = 0; i < from->segmentCount; ++i)
        {
            MDF_RopeSegment& segment = rope->segments[i];
            segment = from->segments[i];
            segment.holder = nullptr;
            segment.target = MATH_ZeroVector;
        }
    }
    else
    {
        SetDefaults(rope);
    }
    rope->owner = object;
    // Needs the owner set above, because a segment without an object takes its position from the
    // root.
    MDF_Rope_BindSegments(modifier);
    rope->driftCounter = 0;
    if (object)
    {
        rope->previousRoot = Root(rope);
    }
}

void Destroy(MDF_Modifier* modifier)
{
    if (MDF_RopeData* rope = DataOf(modifier))
    {
        FreeSegments(rope);
    }
    MDF_DestroyDataClear(modifier);
}

// Sets the plane used by CollidePlane, square to the owner's local y axis with its normal along
// negative y. For an unrotated owner at y = 5 and an offset of 2, the distance is -5 + 2 = -3, so
// points are kept at y of 3 or less.
void ComputeStopPlane(MDF_RopeData* rope)
{
    const MATH_Vector down{0.0f, -1.0f, 0.0f};
    MATH_Vector v;
    MATH_TransformVector(&v, rope->owner->matrices, &down);
    rope->planeDistance = MDF_Dot(v, Root(rope)) + rope->planeOffset;
    const float length = MDF_Length(v);
    rope->planeNormal = length > 0.0f ? v * (1.0f / length) : MATH_ZeroVector;
}

bool LoadSegments(MDF_RopeData* rope, LOA_Cursor* cursor)
{
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    // The count is checked against the bytes left before anything is allocated; the 64-bit product
    // cannot wrap for a huge count.
    if (cursor->overrun || std::uint64_t{count} * kStreamSegmentBytes > LOA_BytesLeft(cursor))
    {
        return false;
    }
    rope->segments = AllocSegments(count);
    rope->segmentCount = count;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        segment.kind = LOA_ReadInt(cursor, 0);
        // A segment that keeps its own position has no group object to name, so no index follows
        // its kind.
        if (segment.kind != MDF_RS_OWN)
        {
            segment.index = LOA_ReadInt(cursor, 0);
        }
    }
    return !cursor->overrun;
}

// Reads the fields that the version has and returns the bytes consumed. The version tests follow
// the order of the stream and cannot be rearranged. Fields that a version lacks get a default here
// or keep the value they had.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    const std::uint8_t* start = cursor->at;
    MDF_RopeData* rope = DataOf(modifier);
    FreeSegments(rope);
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    rope->planeOffset = version >= 7 ? LOA_ReadFloat(cursor, 0) : 0.0f;
    rope->driftSpeed = version >= 8 ? LOA_ReadFloat(cursor, 0) : 0.0005f;
    rope->forceScale = version >= 6 ? LOA_ReadFloat(cursor, 0) : 0.0f;
    if (version >= 4)
    {
        rope->swing.amplitude = LOA_ReadFloat(cursor, 0);
        rope->swing.period = LOA_ReadFloat(cursor, 0);
        if (version == 4)
        {
            // Version 4 stores a period that is read to stay in step and then replaced by the
            // default.
            rope->swing.period = 0.75f;
        }
    }
    if (version >= 3)
    {
        rope->freeDamping = LOA_ReadFloat(cursor, 0);
        rope->freeStiffness = LOA_ReadFloat(cursor, 0);
    }
    if (version >= 2)
    {
        rope->reserveA = LOA_ReadFloat(cursor, 0);
        rope->reserveB = LOA_ReadFloat(cursor, 0);
    }
    if (version >= 1)
    {
        rope->segmentLength = LOA_ReadFloat(cursor, 0);
        rope->gravity.x = LOA_ReadFloat(cursor, 0);
        rope->gravity.y = LOA_ReadFloat(cursor, 0);
        rope->gravity.z = LOA_ReadFloat(cursor, 0);
        rope->reserveC = LOA_ReadInt(cursor, 0);
        rope->reserveD = LOA_ReadInt(cursor, 0);
        rope->flags = LOA_ReadInt(cursor, 0);
        if (!LoadSegments(rope, cursor))
        {
            // A block that does not hold the segments it counts is refused whole.
            FreeSegments(rope);
            // The count check in LoadSegments does not set this itself, so the failure is marked
            // here for the caller.
            cursor->overrun = 1;
        }
    }
    rope->owner = modifier->owner;
    if (rope->owner)
    {
        ComputeStopPlane(rope);
    }
    rope->grabDistance = 0.0f;
    rope->heldPlaced = 0;
    return static_cast<std::uint32_t>(cursor->at - start);
}

// Puts the rope at rest where its objects now stand: previous positions match current ones, held
// segments become free and the swing starts over. Detaching the objects is left to the next Apply
// through the flag.
void Reinit(MDF_Modifier* modifier)
{
    MDF_RopeData* rope = DataOf(modifier);
    if (!rope || !rope->owner)
    {
        return;
    }
    MDF_Rope_BindSegments(modifier);
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        if (segment.kind == MDF_RS_OWN_LOADED)
        {
            segment.kind = MDF_RS_OWN;
        }
        if (segment.object)
        {
            segment.previous = *Translation(segment.object->matrices);
        }
        segment.acceleration = MATH_ZeroVector;
        segment.holder = segment.kind == MDF_RS_FIXED ? nullptr : rope->owner;
        if (segment.kind & MDF_RS_HELD)
        {
            segment.kind = MDF_RS_FREE;
        }
    }
    rope->previousRoot = Root(rope);
    rope->afterPlayback = 0;
    rope->flags = (rope->flags & ~(MDF_ROPE_SPIN | MDF_ROPE_FROZEN)) | MDF_ROPE_DETACH;
    rope->swing.Reset();
}

// Moves the owner slowly along y, rests, then turns round. The counter goes up twice a frame, so
// from 0 it moves for 200 frames, rests for 100, and on the 301st reverses the speed, takes one
// larger step and starts again.
void Drift(MDF_RopeData* rope, float dt)
{
    float& y = rope->owner->matrices->m[3][1];
    if (rope->driftCounter++ < 400)
    {
        y += rope->driftSpeed / 50.0f * (dt < kMaxStep ? dt * 30.0f : 1.0f);
    }
    if (rope->driftCounter++ > 600)
    {
        rope->driftSpeed = -rope->driftSpeed;
        y += rope->driftSpeed * (dt < kMaxStep ? dt * 240.0f : 8.0f);
        rope->driftCounter = 0;
    }
}

// Subtracts the owner's movement since the last simulated frame from each segment's position but
// not from its previous one. Drift's change in this frame is included, as Drift runs first.
void CancelOwnerMotion(MDF_RopeData* rope)
{
    const MATH_Vector d = Root(rope) - rope->previousRoot;
    if (MDF_Dot(d, d) <= 0.0f)
    {
        return;
    }
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MATH_Vector* p = MDF_Rope_Position(&rope->segments[i]);
        *p = *p - d;
    }
}

// A swinging rope sounds once per pass through the middle: the event starts while the value is
// changing and within 0.08 of 0, and the handle is forgotten at the turn so that the next pass can
// start another. A free rope starts nothing new and fades the sound once it settles.
void PlaySounds(MDF_RopeData* rope)
{
    if (rope->flags & MDF_ROPE_FREE)
    {
        if (rope->soundHandle != -1 && MDF_Rope_IsSettled(rope, 0.1f))
        {
            SNDG_FadeOutSound(rope->soundHandle, 0.1f);
            rope->soundHandle = -1;
        }
    }
    else if (rope->soundHandle == -1)
    {
        const PhaseTrack& swing = rope->swing;
        if (!(rope->flags & MDF_ROPE_FROZEN) && swing.value != swing.previous &&
            (swing.value < 0.08f && swing.value > -0.08f))
        {
            rope->soundHandle = SNDG_PlayEventById(rope->owner, kSoundChannel, MDF_ROPE_SOUND_SWING, 0);
        }
    }
    else if (rope->swing.turned)
    {
        rope->soundHandle = -1;
    }
}

// Cuts the segment objects loose from their parents in the hierarchy. Clearing the flag makes this
// happen once per request.
void DetachSegmentObjects(MDF_RopeData* rope)
{
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        OBJ_GameObject* object = rope->segments[i].object;
        if (object && object->base && object->base->hierarchy)
        {
            object->base->hierarchy->father = nullptr;
        }
    }
    rope->flags &= ~MDF_ROPE_DETACH;
}

MATH_Vector Normalised(const MATH_Vector& v)
{
    const float length = MDF_Length(v);
    return length > 0.0f ? v * (1.0f / length) : MATH_ZeroVector;
}

MATH_Vector Cross(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Prepares the accelerations for Integrate. A free rope is drawn towards hanging straight below
// its holder; otherwise segments get gravity and the force field, plus a pull that differs before
// and after the held segment. The loop must run from the root down, since the held segment has to
// be met before those below it.
void ApplyForces(MDF_RopeData* rope, float dt)
{
    MDF_RopeSegment* held = MDF_Rope_FindHeld(rope);
    OBJ_GameObject* owner = rope->owner;
    ForceFieldManager* manager = ENG_GetForceFieldManager();
    const bool free = (rope->flags & MDF_ROPE_FREE) != 0;
    MDF_RopeSegment* passed = nullptr;
    float weight = 0.0f;
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        if (segment.kind == MDF_RS_FIXED)
        {
            continue;
        }
        MATH_Vector& p = *MDF_Rope_Position(&segment);
        if (free)
        {
            if (held && !held->object)
            {
                continue;
            }
            OBJ_GameObject* reference = held ? held->object : segment.holder;
            if (!reference)
            {
                continue;
            }
            const MATH_Vector t = *Translation(reference->matrices);
            const float d = MDF_Length(t - p);
            // The goal is the point straight below the reference at the present distance. With the
            // reference at (0, 0, 10) and p at (3, 0, 6), d is 5, the goal is (0, 0, 5) and a
            // stiffness of 10 adds (-30, 0, -10).
            segment.acceleration = segment.acceleration + (MATH_Vector{t.x, t.y, t.z - d} - p) * rope->freeStiffness;
            segment.acceleration = segment.acceleration + rope->gravity;
            // Moving the previous position towards the current one removes that share of the
            // velocity: 0.05 takes off 5 percent a step.
            segment.previous = segment.previous + (p - segment.previous) * rope->freeDamping;
            continue;
        }
        if (segment.kind == MDF_RS_HELD)
        {
            passed = &segment;
            weight = static_cast<float>(rope->segmentCount - 1 - i) * dt;
            continue;
        }
        segment.acceleration = rope->gravity;
        MATH_Vector field{};
        if (manager && manager->ComputeForce(owner, owner->extended ? owner->extended->forceReceiver : nullptr, &field))
        {
            segment.acceleration =
                segment.acceleration + field * (PlayingBack() ? -rope->forceScale : rope->forceScale);
        }
        if (passed)
        {
            const float n = static_cast<float>(&segment - passed);
            // Segments after the held one are pulled down until they hang 85 percent of the rope
            // length between them below it. With n = 2 and length 1, b is 1.7; at 0.85 below, the
            // factor is 1 - 0.5 = 0.5, and level with or above the held point it is 1.
            const float b = n * rope->segmentLength * 0.85f;
            const float c = p.z - MDF_Rope_Position(passed)->z;
            if (-b < c)
            {
                const float pull = 960.0f * weight * (c <= 0.0f && b != 0.0f ? 1.0f + c / b : 1.0f);
                segment.acceleration = segment.acceleration - kUp * pull;
            }
        }
        else if (held && &segment < held && segment.holder)
        {
            // The pull runs along the line between the held point and the holder; a negative
            // gravity.z makes it point from the holder towards the held point.
            const MATH_Vector toHolder = *Translation(segment.holder->matrices) - *MDF_Rope_Position(held);
            segment.acceleration = segment.acceleration + Normalised(toHolder) * rope->gravity.z;
        }
    }
}

// Makes a Verlet step: the new position repeats the last move and adds acceleration times the step
// squared. From previous 0.9 and current 1.0 without acceleration, a point goes to 1.1. The step
// is capped at a thirtieth of a second, so a long frame cannot throw the points far.
void Integrate(MDF_RopeData* rope, float dt)
{
    const float h = dt < kMaxStep ? dt : kMaxStep;
    const bool first = (rope->flags & MDF_ROPE_FIRST_STEP) != 0;
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        if (!MDF_Rope_IsMovable(rope, &segment))
        {
            continue;
        }
        MATH_Vector& p = *MDF_Rope_Position(&segment);
        if (first)
        {
            // Binding may have left an older previous position, which would count as velocity;
            // making the two equal starts from rest.
            segment.previous = p;
        }
        const MATH_Vector now = p;
        p = now * 2.0f - segment.previous + segment.acceleration * (h * h);
        segment.previous = now;
        segment.acceleration = MATH_ZeroVector;
    }
    rope->flags &= ~MDF_ROPE_FIRST_STEP;
}

// Makes one pass from the root down that restores each link to segmentLength. Two movable ends
// share the error, a single movable end takes it whole, and the root never moves. With length 1
// and a gap of 1.2, e is 0.2 and each of two movable ends moves 0.1.
void SolveChain(MDF_RopeData* rope)
{
    MATH_Vector anchor = Root(rope);
    MATH_Vector* anchorSlot = nullptr;
    bool previousMovable = false;
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        MATH_Vector& p = *MDF_Rope_Position(&segment);
        const MATH_Vector d = anchor - p;
        const float length = MDF_Length(d);
        const float e = length - rope->segmentLength;
        const MATH_Vector u = length > 0.0f ? d * (1.0f / length) : MATH_ZeroVector;
        const bool movable = MDF_Rope_IsMovable(rope, &segment);
        if (anchorSlot && previousMovable)
        {
            if (!movable)
            {
                *anchorSlot = *anchorSlot - u * e;
            }
            else
            {
                *anchorSlot = *anchorSlot - u * (e * 0.5f);
                p = p + u * (e * 0.5f);
            }
        }
        else if (movable)
        {
            p = p + u * e;
        }
        anchor = p;
        // Kept as a pointer so that the next link can move this point too. That disturbs the link
        // just solved, which is why Apply runs several passes.
        anchorSlot = &p;
        previousMovable = movable;
    }
}

void CollidePlane(MDF_RopeData* rope)
{
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        if (!MDF_Rope_IsMovable(rope, &segment))
        {
            continue;
        }
        MATH_Vector& p = *MDF_Rope_Position(&segment);
        const float s = MDF_Dot(rope->planeNormal, p) - rope->planeDistance;
        if (s < 0.0f)
        {
            p = p + rope->planeNormal * (-s);
        }
    }
}

// Each segment object's z axis points from the point before it; segments without an object still serve
// as the point before the next one.
void OrientSegments(MDF_RopeData* rope)
{
    const MATH_Matrix* owner = rope->owner->matrices;
    const MATH_Vector ownerX{owner->m[0][0], owner->m[0][1], owner->m[0][2]};
    MATH_Vector before = Root(rope);
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        const MATH_Vector p = *MDF_Rope_Position(&segment);
        if (segment.object)
        {
            MATH_Matrix* m = segment.object->matrices;
            const MATH_Vector z = Normalised(p - before);
            // Square to both the rope and the owner's x axis, so the segments turn about the rope
            // together with the owner.
            const MATH_Vector y = Normalised(Cross(z, ownerX));
            const MATH_Vector x = Cross(y, z);
            const MATH_Vector rows[3] = {x, y, z};
            for (int r = 0; r < 3; ++r)
            {
                m->m[r][0] = rows[r].x;
                m->m[r][1] = rows[r].y;
                m->m[r][2] = rows[r].z;
            }
            m->flags |= MATH_MF_ROTATION;
        }
        before = p;
    }
}

// Runs one frame, and the order matters. Forces need the held segment in place, the chain passes
// repair the lengths that Integrate changed, and the plane comes after them because they can push
// a point behind it.
void Apply(MDF_Modifier* modifier, void*)
{
    MDF_RopeData* rope = DataOf(modifier);
    if ((modifier->flags & MDF_FLAG_FROZEN) || !rope || !rope->owner)
    {
        return;
    }
    const float dt = TIM_Clock.frameTime;
    if (rope->driftSpeed != 0.0f && !(rope->flags & MDF_ROPE_SWING_ABOUT_X))
    {
        Drift(rope, dt);
    }
    if (PlayingBack())
    {
        rope->afterPlayback = 1;
        for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
        {
            // Previous positions follow the played ones, so the first frame after playback starts
            // from the last one seen here.
            rope->segments[i].previous = *MDF_Rope_Position(&rope->segments[i]);
        }
        return;
    }
    if (rope->afterPlayback && !(rope->flags & MDF_ROPE_FREE))
    {
        MDF_Rope_RecomputeSwing(rope);
    }
    CancelOwnerMotion(rope);
    PlaySounds(rope);
    if (rope->flags & MDF_ROPE_DETACH)
    {
        DetachSegmentObjects(rope);
    }
    MDF_Rope_PositionHeld(rope, dt);
    rope->heldPlaced = 0;
    if (!rope->afterPlayback)
    {
        MDF_Rope_Spin(rope, dt);
    }
    ApplyForces(rope, dt);
    Integrate(rope, dt);
    for (int pass = 0; pass < kChainPasses; ++pass)
    {
        SolveChain(rope);
    }
    if (rope->flags & MDF_ROPE_PLANE)
    {
        CollidePlane(rope);
    }
    MDF_Rope_FollowTargets(rope);
    if (!rope->afterPlayback)
    {
        OrientSegments(rope);
    }
    // Taken after this frame's drift, so the next CancelOwnerMotion does not count that drift
    // again.
    rope->previousRoot = Root(rope);
    if (rope->afterPlayback)
    {
        rope->afterPlayback = 0;
        MDF_Rope_ResumeAfterPlayback(rope, dt);
    }
    if ((rope->flags & MDF_ROPE_HANG_STARTING) && rope->swing.stopped)
    {
        rope->flags &= ~MDF_ROPE_HANG_STARTING;
    }
}

// The recorder's twelve words, in the record's field order.
enum class Word
{
    // Captured as a 32-bit address and left alone by the restore, which is why the field table
    // does not list it.
    Owner,
    Flags,
    SegmentLength,
    GravityX,
    GravityY,
    GravityZ,
    ReserveA,
    ReserveB,
    FreeDamping,
    FreeStiffness,
    DriftSpeed,
    DriftCounter,
};

struct WordField
{
    Word word;
    std::size_t offset;
};

// Each entry is copied as 4 raw bytes, so a listed field must be 4 bytes wide, and gravity must
// keep its three floats side by side.
constexpr WordField kRecordFields[MDF_ROPE_RECORD_WORDS - 1] = {
    {Word::Flags, offsetof(MDF_RopeData, flags)},
    {Word::SegmentLength, offsetof(MDF_RopeData, segmentLength)},
    {Word::GravityX, offsetof(MDF_RopeData, gravity) + 0},
    {Word::GravityY, offsetof(MDF_RopeData, gravity) + 4},
    {Word::GravityZ, offsetof(MDF_RopeData, gravity) + 8},
    {Word::ReserveA, offsetof(MDF_RopeData, reserveA)},
    {Word::ReserveB, offsetof(MDF_RopeData, reserveB)},
    {Word::FreeDamping, offsetof(MDF_RopeData, freeDamping)},
    {Word::FreeStiffness, offsetof(MDF_RopeData, freeStiffness)},
    {Word::DriftSpeed, offsetof(MDF_RopeData, driftSpeed)},
    {Word::DriftCounter, offsetof(MDF_RopeData, driftCounter)},
};
} // namespace

void MDF_Rope_Register()
{
    MDF_RegisterType({MDF_TYPE_ROPE, Create, Destroy, Apply, MDF_EmptyOperation, Load, Reinit, nullptr});
}

// Gives the live position and not a copy: writing to it moves the object, or the segment's own
// point when it has no object.
MATH_Vector* MDF_Rope_Position(MDF_RopeSegment* segment)
{
    return segment->object ? Translation(segment->object->matrices) : &segment->own;
}

// Returns the first held segment from the root, or null when there is none.
MDF_RopeSegment* MDF_Rope_FindHeld(MDF_RopeData* rope)
{
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        if (rope->segments[i].kind == MDF_RS_HELD)
        {
            return &rope->segments[i];
        }
    }
    return nullptr;
}

// Tells whether Integrate and the solver may move the segment. A fixed one stays put, and a held
// one does too until the rope is free.
bool MDF_Rope_IsMovable(const MDF_RopeData* rope, const MDF_RopeSegment* segment)
{
    return (segment->kind != MDF_RS_FIXED && segment->kind != MDF_RS_HELD) ||
           (segment->kind == MDF_RS_HELD && (rope->flags & MDF_ROPE_FREE));
}

// Looks up each segment's object through the modifier's group and asks for a first step without
// velocity. When the rope has an owner, a segment whose object is not found becomes one with its
// own position, and later calls leave it that way.
void MDF_Rope_BindSegments(MDF_Modifier* modifier)
{
    MDF_RopeData* rope = DataOf(modifier);
    rope->flags |= MDF_ROPE_FIRST_STEP;
    const bool hasGroup = MDF_GetGroup(modifier) != nullptr;
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        if (segment.kind == MDF_RS_OWN_LOADED)
        {
            segment.kind = MDF_RS_OWN;
        }
        if (segment.kind == MDF_RS_OWN)
        {
            continue;
        }
        segment.object = hasGroup ? MDF_GetGroupObject(modifier, segment.index) : nullptr;
        if (segment.object)
        {
            segment.previous = *Translation(segment.object->matrices);
        }
        else if (rope->owner)
        {
            // No object to move: the segment keeps a position of its own, from the root.
            segment.kind = MDF_RS_OWN;
            segment.own = segment.previous = Root(rope);
        }
    }
}

// Turns the motion round after playback by exchanging current and previous values. With x equal to
// the frame time k is 1, so a swing with value 0.3 and previous 0.2 goes on from 0.2 with previous
// 0.3, heading the other way. Another x scales the speed, and 0 counts as a factor of 1.
void MDF_Rope_ResumeAfterPlayback(MDF_RopeData* rope, float x)
{
    const float k = x != 0.0f ? TIM_Clock.frameTime / x : 1.0f;
    PhaseTrack& swing = rope->swing;
    const float value = swing.value;
    const float previous = swing.previous;
    swing.value = previous;
    swing.previous = previous - (previous - value) * k;
    swing.PhaseFromValue();
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        MATH_Vector& p = *MDF_Rope_Position(&segment);
        // Copied first, because p is a reference and the next line overwrites it.
        const MATH_Vector position = p;
        p = segment.previous;
        segment.previous = segment.previous - (segment.previous - position) * k;
    }
}

// Copies the listed fields and as many segment kinds as fit both the caller's array and the rope.
// Segment positions are not captured.
void MDF_Rope_CaptureWords(const MDF_RopeData* rope, std::uint32_t* words, std::uint32_t* segmentKinds,
                           std::uint32_t segmentCapacity)
{
    words[static_cast<int>(Word::Owner)] = ADDR32_FromPtr(rope->owner);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rope);
    for (const WordField& field : kRecordFields)
    {
        std::memcpy(&words[static_cast<int>(field.word)], bytes + field.offset, 4);
    }
    for (std::uint32_t i = 0; i < segmentCapacity && i < rope->segmentCount; ++i)
    {
        segmentKinds[i] = rope->segments[i].kind;
    }
}

// Writes back what the capture took, except the owner. The segment count is not restored and no
// objects are bound again, so the rope must already have its segments.
void MDF_Rope_RestoreWords(MDF_RopeData* rope, const std::uint32_t* words, const std::uint32_t* segmentKinds,
                           std::uint32_t segmentCapacity)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(rope);
    for (const WordField& field : kRecordFields)
    {
        std::memcpy(bytes + field.offset, &words[static_cast<int>(field.word)], 4);
    }
    for (std::uint32_t i = 0; i < segmentCapacity && i < rope->segmentCount; ++i)
    {
        rope->segments[i].kind = segmentKinds[i];
    }
}
