// Applying a key event: the target or a bone placed from the key, interpolated toward the next key.
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/quaternion.h"
#include "engine/base/vec3.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/transformkeys.h"

#include <cmath>
#include <cstring>

// While set, an attached object with a father is placed through its father-relative matrix; when
// cleared, the key's values go straight into the object's own matrix.
bool EVE_HierarchySwitch = true;

namespace
{
// A key without positions zeroes the translation of bones from this index on and leaves that of
// lower bones as it was.
constexpr std::uint16_t kFirstLooseBone = 34;
constexpr std::uint32_t kSkipOutsideWorldPass = 0x80000000;

bool IsKey(const EVE_Event* event)
{
    return event && (event->flags & EVE_EF_KIND) == EVE_KIND_KEY;
}

// Reflects the rotation across the plane x = 0, to go with the negated x of mirrored positions:
// the x part of the axis stays, y and z change sign.
void Mirror(MATH_Quaternion* q)
{
    q->y = -q->y;
    q->z = -q->z;
}

// The key's rotation as a quaternion, from its matrix when it has one.
MATH_Quaternion KeyQuaternion(const EVE_Event* event, std::uint16_t format)
{
    MATH_Quaternion q{0.0f, 0.0f, 0.0f, 1.0f};
    if (format & EVE_KF_MATRIX)
    {
        if (const MATH_Matrix* m = EVE_GetKeyMatrix(event))
        {
            MATH_QuaternionFromMatrix(&q, m);
        }
    }
    else
    {
        EVE_GetKeyQuaternion(&q, event);
    }
    if (event->flags & EVE_EF_REFERENCE)
    {
        Mirror(&q);
    }
    return q;
}

void Capture(const MATH_Quaternion& q)
{
    if (MATH_Quaternion* capture = EVE_GetContext()->captureRotation)
    {
        *capture = q;
    }
}

// Float by float: the source was just written that way, and wider reads of it would wait for the stores.
void Copy3x3(MATH_Matrix* to, const MATH_Matrix* from)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            to->m[row][column] = from->m[row][column];
        }
    }
}

// A track of the list up to the current one that plays the same object and begins with a capture key.
bool TargetPlaysAgainstReference(const EVE_Context* context)
{
    const EVE_TrackList* list = context->list;
    if (!list || !context->referenceMatrix)
    {
        return false;
    }
    for (std::uint16_t i = 0; i < list->trackCount; ++i)
    {
        const EVE_Track& track = list->tracks[i];
        const OBJ_GameObject* target = track.target ? track.target : context->owner;
        if (target == context->target && track.eventCount && IsKey(&track.events[0]) &&
            (track.events[0].flags & EVE_EF_CAPTURE))
        {
            return true;
        }
        // The current track is the last one looked at, after its own first key was tested, so
        // later tracks have no say.
        if (&track == context->track)
        {
            break;
        }
    }
    return false;
}

// Blends from p[0] to q with the other points of p as control points; n is the number of vectors
// in the key: 1 gives a straight line, 2 a quadratic curve, 3 a cubic. The end point has its
// weight in w[3] whatever the degree, so the loop adds only control points. The weights sum to 1:
// for n = 2 and s = 0.5 they are 0.25, 0.5, 0 and 0.25.
MATH_Vector Bezier(const MATH_Vector* p, std::uint32_t n, const MATH_Vector& q, float s)
{
    const float u = 1.0f - s;
    float w[4];
    if (n == 1)
    {
        w[0] = u, w[1] = 0.0f, w[2] = 0.0f, w[3] = s;
    }
    else if (n == 2)
    {
        w[0] = u * u, w[1] = 2 * u * s, w[2] = 0.0f, w[3] = s * s;
    }
    else
    {
        w[0] = u * u * u, w[1] = 3 * u * u * s, w[2] = 3 * u * s * s, w[3] = s * s * s;
    }
    MATH_Vector out{p[0].x * w[0] + q.x * w[3], p[0].y * w[0] + q.y * w[3], p[0].z * w[0] + q.z * w[3]};
    for (std::uint32_t i = 1; i < n; ++i)
    {
        out.x += p[i].x * w[i];
        out.y += p[i].y * w[i];
        out.z += p[i].z * w[i];
    }
    return out;
}

// A key that places without interpolating moves the zone set's previous placement along too, so the
// collision pass sees no motion to sweep through. A hierarchical placement is relative to the father.
void PlaceCollisionMatrix(OBJ_GameObject* object, MATH_Vector position, const OBJ_GameObject* father)
{
    COL_ZoneSet* zones = COL_GetZoneSet(object);
    if (!zones || !zones->previous)
    {
        return;
    }
    // The previous placement is in world space, so a father-relative position is carried over
    // first.
    if (father && father->matrices)
    {
        MATH_TransformPoint(&position, father->matrices, &position);
    }
    zones->previous->m[3][0] = position.x;
    zones->previous->m[3][1] = position.y;
    zones->previous->m[3][2] = position.z;
}
} // namespace

// Sets the matrix to the key's rotation, or to its out value when asked, and captures the
// quaternion. A format without rotation, or a missing matrix or out value, leaves the matrix
// untouched. A matrix key overwrites the whole matrix, translation included, so a caller that must
// keep its translation passes a scratch matrix.
void EVE_ApplyKeyRotation(MATH_Matrix* matrix, const EVE_Event* event, int useOutValue)
{
    const std::uint16_t format = EVE_GetKeyFormat(event);
    if (format == EVE_KF_NONE || !(format & (EVE_KF_MATRIX | EVE_KF_ROTATION)))
    {
        return;
    }
    const bool mirrored = event->flags & EVE_EF_REFERENCE;
    MATH_Quaternion q;
    if (format & EVE_KF_MATRIX)
    {
        const auto* source =
            static_cast<const MATH_Matrix*>(useOutValue ? EVE_GetKeyOutValue(event) : EVE_GetKeyMatrix(event));
        if (!source)
        {
            return;
        }
        *matrix = *source;
        // Taken even without mirroring, because the capture at the end stores it.
        MATH_QuaternionFromMatrix(&q, matrix);
        if (mirrored)
        {
            Mirror(&q);
            MATH_MatrixFromQuaternion(matrix, &q);
        }
    }
    else
    {
        if (useOutValue)
        {
            const void* out = EVE_GetKeyOutValue(event);
            if (!out)
            {
                return;
            }
            std::memcpy(&q, out, sizeof q);
        }
        else
        {
            EVE_GetKeyQuaternion(&q, event);
        }
        if (mirrored)
        {
            Mirror(&q);
        }
        matrix->flags = 0;
        MATH_MatrixFromQuaternion(matrix, &q);
    }
    Capture(q);
}

namespace
{
// EVE_InterpolateKeyRotation with the formats of both keys already read (EVE_KF_NONE for a next event
// that is no key).
void InterpolateRotation(MATH_Matrix* matrix, const EVE_Event* event, std::uint16_t format, const EVE_Event* next,
                         std::uint16_t nextFormat, float t)
{
    if (format == EVE_KF_NONE || !(format & (EVE_KF_MATRIX | EVE_KF_ROTATION)))
    {
        return;
    }
    const bool out = format & EVE_KF_OUT_VALUE;
    const bool nextTurns = nextFormat != EVE_KF_NONE && (nextFormat & (EVE_KF_MATRIX | EVE_KF_ROTATION));
    const float d = event->duration / 60.0f;
    // The key's own rotation stands when there is nothing to turn toward, when the duration is 0,
    // and for collision keys, which jump.
    if (event->duration == 0 || (!out && !nextTurns) || (event->flags & EVE_EF_COLLISION))
    {
        EVE_ApplyKeyRotation(matrix, event, 0);
        return;
    }
    // From the end on, the final rotation is applied as it is. Without an out value, next is a
    // turning key here, since the test above has returned otherwise.
    if (t >= d)
    {
        out ? EVE_ApplyKeyRotation(matrix, event, 1) : EVE_ApplyKeyRotation(matrix, next, 0);
        return;
    }
    const MATH_Quaternion q1 = KeyQuaternion(event, format);
    MATH_Quaternion q2{0.0f, 0.0f, 0.0f, 1.0f};
    if (out)
    {
        const void* value = EVE_GetKeyOutValue(event);
        if (!value)
        {
            EVE_ApplyKeyRotation(matrix, event, 0);
            return;
        }
        std::memcpy(&q2, value, sizeof q2);
    }
    else
    {
        q2 = KeyQuaternion(next, nextFormat);
    }
    MATH_Quaternion q;
    // Here t is below d, so the fraction stays under 1: a duration of 30 gives d = 0.5, and t =
    // 0.125 then turns a quarter of the way.
    MATH_QuatSlerpShortest(&q, &q1, &q2, t / d);
    MATH_MatrixFromQuaternion(matrix, &q);
    Capture(q);
}
} // namespace

void EVE_InterpolateKeyRotation(MATH_Matrix* matrix, const EVE_Event* event, const EVE_Event* next, float t)
{
    InterpolateRotation(matrix, event, EVE_GetKeyFormat(event), next,
                        IsKey(next) ? EVE_GetKeyFormat(next) : EVE_KF_NONE, t);
}

namespace
{
// The object's world matrix from its chain of fathers; its own current matrix when it has no father.
MATH_Matrix WorldOf(OBJ_GameObject* object)
{
    MATH_Matrix world;
    if (!OBJ_ComputeHierarchyMatrix(object, &world, true))
    {
        world = *object->matrices;
    }
    return world;
}

// Gives the father the object was loaded with, not its present one, because HangChainEnd may have
// hung the bone under the target. Null passes through, so calls can be chained upward.
OBJ_GameObject* LoadedFather(OBJ_GameObject* object)
{
    const OBJ_HierarchyData* hierarchy = object && object->base ? object->base->hierarchy : nullptr;
    return hierarchy && (object->identityFlags & OBJ_ID_ATTACHED) ? hierarchy->initialFather : nullptr;
}

// The end of a two-bone chain hangs under the playing target while its keys say so, under the father
// it was loaded with otherwise; its father-relative matrix follows the change.
void HangChainEnd(OBJ_GameObject* bone, OBJ_GameObject* target, bool chainEnd)
{
    OBJ_HierarchyData* hierarchy = bone->base ? bone->base->hierarchy : nullptr;
    if (!(bone->identityFlags & OBJ_ID_ATTACHED) || !hierarchy || !hierarchy->father)
    {
        return;
    }
    OBJ_GameObject* wanted = chainEnd ? target : hierarchy->initialFather;
    if (!wanted || wanted == hierarchy->father)
    {
        return;
    }
    *bone->matrices = WorldOf(bone);
    // The world matrix was computed under the old father; the local one is now derived from it
    // under the new father, so the bone keeps its place in the world.
    hierarchy->father = wanted;
    OBJ_ComputeLocalMatrix(bone);
}

// The length of the initial translation, which serves the solver as the bone's length: (3, 4, 0)
// gives 5, and no initial matrix gives 0.
float InitialLength(OBJ_GameObject* object)
{
    const MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    if (!initial)
    {
        return 0.0f;
    }
    const MATH_Vector t{initial->m[3][0], initial->m[3][1], initial->m[3][2]};
    return MATH_Vec3Length(&t);
}

// The bone's loaded father and grandfather bend so that the bone is reached where its key put it.
void BendChain(OBJ_GameObject* bone)
{
    OBJ_GameObject* father = LoadedFather(bone);
    OBJ_GameObject* grandfather = LoadedFather(father);
    // Both joints that bend hang in the chain: the animated object itself never turns here.
    if (!father || !grandfather || !LoadedFather(grandfather))
    {
        return;
    }
    MATH_Matrix chain[3] = {WorldOf(grandfather), WorldOf(father), WorldOf(bone)};
    MDF_SolveTwoBoneIK(&chain[0], &chain[1], &chain[2], InitialLength(father), InitialLength(bone));
    OBJ_GameObject* objects[3] = {grandfather, father, bone};
    for (int i = 0; i < 3; ++i)
    {
        *objects[i]->matrices = chain[i];
    }
    // Runs after all three world matrices are written, so that no local matrix is derived against
    // a father still in its old pose.
    for (OBJ_GameObject* object : objects)
    {
        OBJ_ComputeLocalMatrix(object);
    }
}
} // namespace

// Places the current track's target or bone from the key. It picks the destination and the matrix
// to write, then the event to interpolate toward, then writes translation and rotation, and last
// bends the chain. An early return leaves the key's values unwritten, though by then the chain end
// may already hang under another father.
void EVE_ApplyTransformKey(EVE_Event* event)
{
    EVE_Context* context = EVE_GetContext();
    EVE_Track* track = context->track;
    EVE_RunState* state = context->runState;
    OBJ_GameObject* target = context->target;
    const std::uint16_t format = EVE_GetKeyFormat(event);
    if (!track || !state || !target || format == EVE_KF_NONE)
    {
        return;
    }
    const bool isBone = track->boneIndex != EVE_BONE_TARGET;
    OBJ_GameObject* destination = target;
    if (isBone)
    {
        const ANI_AnimData* animation =
            (target->identityFlags & OBJ_ID_ANIMATED) && target->base ? target->base->animation : nullptr;
        destination = animation ? ANI_GetChannel(animation->channelList, track->boneIndex) : nullptr;
        if (!destination || ((destination->secondFlags & kSkipOutsideWorldPass) && !context->worldPass))
        {
            return;
        }
    }
    OBJ_HierarchyData* hierarchy = destination->base ? destination->base->hierarchy : nullptr;
    if (isBone)
    {
        // Comes before the father is read below: both the choice of matrix and the reference test
        // depend on who the father is now.
        HangChainEnd(destination, target, format & EVE_KF_CHAIN_END);
    }
    const bool hierarchical =
        EVE_HierarchySwitch && (destination->identityFlags & OBJ_ID_ATTACHED) && hierarchy && hierarchy->father;
    MATH_Matrix* matrix = hierarchical ? OBJ_GetLocalMatrix(destination) : destination->matrices;
    if (!matrix)
    {
        return;
    }

    const int index = state->eventIndex;
    // The last key of a track that does not loop is its own next event; a looping track goes back
    // to event 0.
    const EVE_Event* next = event;
    if (index + 1 < track->eventCount)
    {
        next = EVE_GetEvent(track, state, index + 1);
    }
    else if (track->flags & EVE_TF_LOOP)
    {
        next = EVE_GetEvent(track, state, 0);
    }
    const std::uint16_t nextKind = next->flags & EVE_EF_KIND;
    // With any other kind of next event nothing is placed. A time event passes but offers no
    // values, so the key holds its own unless it has an out value.
    if (nextKind != EVE_KIND_TIME && nextKind != EVE_KIND_KEY)
    {
        return;
    }
    const std::uint16_t nextFormat = nextKind == EVE_KIND_KEY ? EVE_GetKeyFormat(next) : EVE_KF_NONE;
    if (nextKind == EVE_KIND_KEY && nextFormat == EVE_KF_NONE)
    {
        return;
    }
    const EVE_Event* nextKey = nextKind == EVE_KIND_KEY ? next : nullptr;

    float t = state->time;
    if (format & EVE_KF_WARP)
    {
        t = EVE_WarpTime(event, t);
    }

    // Bones under the playing target play against its reference: reference x inverse target matrix.
    const bool boneAgainstReference = isBone && hierarchy && hierarchy->father == target && context->referenceMatrix;
    MATH_Matrix boneReference = MATH_IdentityMatrix;
    if (boneAgainstReference)
    {
        MATH_Matrix inverse;
        const MATH_Matrix* targetMatrix = (target->identityFlags & OBJ_ID_ATTACHED) && OBJ_GetLocalMatrix(target)
                                              ? OBJ_GetLocalMatrix(target)
                                              : target->matrices;
        // If the target still stands at its reference, the product is the identity and the bone's
        // values pass through unchanged.
        MATH_MatrixInvert(&inverse, targetMatrix);
        MATH_MatrixMul(&boneReference, context->referenceMatrix, &inverse);
    }
    const bool targetAgainstReference = !isBone && TargetPlaysAgainstReference(context);

    // The masked bits are themselves the number of vectors, position first, and the local array
    // below has room for three.
    const std::uint32_t vectors = format & EVE_KF_VECTORS;
    if (vectors)
    {
        const MATH_Vector* p = EVE_GetKeyPosition(event);
        if (!p)
        {
            return;
        }
        MATH_Vector points[3];
        std::memcpy(points, p, sizeof(MATH_Vector) * vectors);
        if (event->flags & EVE_EF_REFERENCE)
        {
            points[0].x = -points[0].x;
        }
        MATH_Vector result = points[0];
        const MATH_Vector* q = nullptr;
        bool qMirrored = false;
        if (format & EVE_KF_OUT_VALUE)
        {
            q = static_cast<const MATH_Vector*>(EVE_GetKeyOutValue(event));
        }
        else if (nextKey && (nextFormat & EVE_KF_VECTORS))
        {
            q = EVE_GetKeyPosition(nextKey);
            qMirrored = nextKey->flags & EVE_EF_REFERENCE;
        }
        // Otherwise the key's first point stands: there is no end point, no duration, or the key
        // is a collision key.
        if (q && event->duration != 0 && !(event->flags & EVE_EF_COLLISION))
        {
            MATH_Vector end = *q;
            if (qMirrored)
            {
                end.x = -end.x;
            }
            const float d = event->duration / 60.0f;
            // With duration 30, d is 0.5, so t = 0.125 evaluates the curve at 0.25, and t = 0.5 or
            // later gives exactly the end point.
            result = t >= d ? end : Bezier(points, vectors, end, t / d);
        }
        if (boneAgainstReference)
        {
            MATH_TransformPoint(&result, &boneReference, &result);
        }
        else if (!isBone)
        {
            // Captured before the reference is applied, so it holds the value the track itself
            // gives.
            if (context->capturePosition)
            {
                *context->capturePosition = result;
            }
            if (targetAgainstReference)
            {
                MATH_TransformPoint(&result, context->referenceMatrix, &result);
            }
        }
        matrix->m[3][0] = result.x;
        matrix->m[3][1] = result.y;
        matrix->m[3][2] = result.z;
        matrix->flags |= MATH_MF_TRANSLATION;
        if ((event->flags & EVE_EF_COLLISION) && (destination->identityFlags & OBJ_ID_ZONE_SET_A))
        {
            // The father is passed only when the result is relative to it; a position already in
            // world space must not be transformed again.
            PlaceCollisionMatrix(destination, result, hierarchical ? hierarchy->father : nullptr);
        }
    }
    else if (isBone && track->boneIndex >= kFirstLooseBone)
    {
        matrix->m[3][0] = matrix->m[3][1] = matrix->m[3][2] = 0.0f;
    }

    if (format & (EVE_KF_MATRIX | EVE_KF_ROTATION))
    {
        // A scratch matrix takes the rotation, because a matrix key would overwrite the
        // translation just written; only the 3x3 part is copied over afterwards.
        MATH_Matrix rotation = MATH_IdentityMatrix;
        InterpolateRotation(&rotation, event, format, nextKey, nextFormat, t);
        const MATH_Matrix* against = boneAgainstReference     ? &boneReference
                                     : targetAgainstReference ? context->referenceMatrix
                                                              : nullptr;
        MATH_Matrix placed;
        if (against)
        {
            placed = rotation;
            MATH_MatrixMul3x3(&placed, &rotation, against, false);
        }
        Copy3x3(matrix, against ? &placed : &rotation);
        matrix->flags |= MATH_MF_ROTATION;
    }
    // The chain bends toward the place the key gave the bone, so this waits until translation and
    // rotation are written, and a key without positions bends nothing.
    if (isBone && (format & EVE_KF_CHAIN_END) && vectors)
    {
        BendChain(destination);
    }
}
