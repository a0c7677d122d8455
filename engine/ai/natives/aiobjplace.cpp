/*
 * Reads and changes where game objects are, how they are turned and how large they are, on behalf
 * of scripts. The handlers in the table at the end work on an object's world matrix. An object
 * attached to a father also has a father-relative matrix that must agree with the world one, so
 * many setters refresh the world matrix, change it and then derive the relative matrix from it,
 * often through ChangeWorldMatrix. Translations and turns about the fixed axes are multiplied by
 * AI_Obj_MovementFactor; setters of absolute values are not. Some objects also carry a reference
 * matrix, which is turned or rebased along with the world matrix.
 */
#include "engine/ai/natives/aiobjplace.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/world/anistep.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/transitionzones.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t kDynamicsMoved = 0x800000;
constexpr int kExtraMatrixParts = 3;
// Compared with squared lengths, so it corresponds to a length of 1e-6.
constexpr float kTinySq = 1e-12f;

// Guards matrices[0] against a null object and against one that has no matrices. Refresh and
// TurnScaled use the matrices without a check of their own and rely on this test having passed.
bool Placed(const OBJ_GameObject* object)
{
    return object && object->matrices;
}

bool Zero(const MATH_Vector& v)
{
    // Written as a negated >= so that a NaN length counts as zero too; a plain < would let it
    // through. (1e-7, 0, 0) has squared length 1e-14 and is zero, (1e-5, 0, 0) with 1e-10 is not.
    return !(MATH_Vec3LengthSq(&v) >= kTinySq);
}

// Rows 0, 1 and 2 are the object's X, Y and Z axes, row 3 is the translation, and the sight is row
// 1 negated. The result is a copy, so it stays valid when the matrix is rewritten afterwards.
MATH_Vector Row(const MATH_Matrix& m, int row)
{
    return {m.m[row][0], m.m[row][1], m.m[row][2]};
}

MATH_Vector Negated(const MATH_Vector& v)
{
    return {-v.x, -v.y, -v.z};
}

// Gives the zero vector for an input too short to have a direction, instead of dividing by a
// length near zero.
MATH_Vector Normalised(MATH_Vector v)
{
    if (Zero(v))
    {
        return {};
    }
    MATH_Vec3Normalize(&v);
    return v;
}

void SetTranslation(MATH_Matrix* m, const MATH_Vector& t)
{
    m->m[3][0] = t.x;
    m->m[3][1] = t.y;
    m->m[3][2] = t.z;
    // The flags record which parts the matrix has, so the translation bit is raised together with
    // the row.
    m->flags |= MATH_MF_TRANSLATION;
}

void MarkMoved(OBJ_GameObject* object)
{
    // An object without dynamics is passed over silently. Callers run this after writing a new
    // position; the rotating and sight-setting handlers do not call it.
    if ((object->identityFlags & OBJ_ID_DYNAMIC) && object->base && object->base->dynamics)
    {
        object->base->dynamics->flags |= kDynamicsMoved;
    }
}

bool Attached(const OBJ_GameObject* object)
{
    // A father alone is not enough: there must also be a father-relative matrix to keep in step.
    // The cast only serves the non-const parameter, as the result is merely tested.
    return OBJ_HasFather(object) && OBJ_GetLocalMatrix(const_cast<OBJ_GameObject*>(object));
}

// Brings an attached object's world matrix up to date from its whole father chain.
void Refresh(OBJ_GameObject* object)
{
    // Computed into a temporary, so the stored world matrix stays as it was when the chain gives
    // no result.
    MATH_Matrix world;
    if (OBJ_ComputeHierarchyMatrix(object, &world, true))
    {
        object->matrices[0] = world;
    }
}

// Callers run this once the world and relative matrices are final. TurnScaled and
// AI_Obj_RotateAroundAxis do without it because they apply the same turn to the reference matrix
// directly.
void ReevaluateExtra(OBJ_GameObject* object)
{
    if (OBJ_GetReferenceMatrix(object))
    {
        ANI_RebaseReference(object, kExtraMatrixParts);
    }
}

enum class Local
{
    Keep,    // the father-relative translation saved and put back
    Compute, // only recomputed from the new world matrix
};

// Runs the change on the world matrix of an object; an attached one is refreshed first (unless raw) and
// its father-relative matrix follows the change.
template <typename Change> void ChangeWorldMatrix(OBJ_GameObject* object, Local local, bool refresh, Change change)
{
    MATH_Matrix* relative = Attached(object) ? OBJ_GetLocalMatrix(object) : nullptr;
    // Without a father-relative matrix there is nothing to refresh from or to update, so the
    // change alone is enough.
    if (!relative)
    {
        change();
        return;
    }
    // Copied now because OBJ_ComputeLocalMatrix below rewrites the relative matrix.
    const MATH_Vector saved = Row(*relative, 3);
    // The order is fixed: a refresh after the change would overwrite it from the father chain, and
    // deriving the relative matrix before the change would miss it.
    if (refresh)
    {
        Refresh(object);
    }
    change();
    OBJ_ComputeLocalMatrix(object);
    // The exact old translation goes back, because the trip through the world matrix can round it:
    // a saved (0, 0, 2) that returns as (0, 0, 2.0000002) is (0, 0, 2) again. Without the refresh
    // it also keeps an outdated world position out of the relative matrix.
    if (local == Local::Keep)
    {
        relative->m[3][0] = saved.x;
        relative->m[3][1] = saved.y;
        relative->m[3][2] = saved.z;
    }
}

using Rotation = void (*)(MATH_Matrix*, float);
// Indexed by axis, 0 for X, 1 for Y and 2 for Z, like the angles in TurnScaled; both tables must
// keep that order.
constexpr Rotation kLocalTurns[3] = {MATH_MatrixRotateLocalX, MATH_MatrixRotateLocalY, MATH_MatrixRotateLocalZ};
constexpr Rotation kGlobalTurns[3] = {MATH_MatrixRotateGlobalX, MATH_MatrixRotateGlobalY, MATH_MatrixRotateGlobalZ};

// Expects a placed object and angles already multiplied by the movement factor. The turns run in
// the order X, Y, Z, each on the result of the one before; rotations about different axes do not
// commute, so changing the order changes the outcome.
void TurnScaled(OBJ_GameObject* object, const float angles[3], bool global)
{
    const Rotation* turns = global ? kGlobalTurns : kLocalTurns;
    // Turns about the object's own axes put the father-relative position back; global turns accept
    // the one recomputed from the new world matrix.
    ChangeWorldMatrix(object, global ? Local::Compute : Local::Keep, true,
                      [&]
                      {
                          MATH_Matrix* extra = OBJ_GetReferenceMatrix(object);
                          for (int axis = 0; axis < 3; ++axis)
                          {
                              if (angles[axis] == 0.0f)
                              {
                                  continue;
                              }
                              turns[axis](object->matrices, angles[axis]);
                              // The reference matrix takes the same turn in the same step, so both
                              // matrices go through an identical sequence.
                              if (extra)
                              {
                                  turns[axis](extra, angles[axis]);
                              }
                          }
                      });
}

void RotateAxis(OBJ_GameObject* object, float angle, int axis, bool global)
{
    if (!Placed(object) || angle == 0.0f)
    {
        return;
    }
    float angles[3] = {};
    // Fills only the slot of the chosen axis: angle 0.5 about axis 1 with a factor of 0.5 gives
    // {0, 0.25, 0}, and TurnScaled skips the zeros.
    angles[axis] = angle * AI_Obj_MovementFactor();
    // A factor of 0 can bring a non-zero angle down to 0; the refresh and the recomputation are
    // then skipped as well.
    if (angles[axis] != 0.0f)
    {
        TurnScaled(object, angles, global);
    }
}

void RotateVector(OBJ_GameObject* object, const MATH_Vector& v, bool global)
{
    if (!Placed(object))
    {
        return;
    }
    const float factor = AI_Obj_MovementFactor();
    const float angles[3] = {v.x * factor, v.y * factor, v.z * factor};
    TurnScaled(object, angles, global);
}

enum class Orient
{
    Sight,
    SightAndUp,
    Up,
    UpAndSight,
};

// Common path of the sight and up setters. The vectors are checked before anything is written, so
// a refused call leaves the matrices untouched, the refresh included.
void Orientate(OBJ_GameObject* object, Orient kind, const MATH_Vector& sight, const MATH_Vector& up, bool raw)
{
    if (!Placed(object))
    {
        return;
    }
    const bool usesSight = kind != Orient::Up;
    const bool usesUp = kind != Orient::Sight;
    // Only the vectors this kind uses are tested. The callers for Sight and Up pass {} for the
    // other one, and testing it too would make them return without effect.
    if ((usesSight && Zero(sight)) || (usesUp && Zero(up)))
    {
        return;
    }
    ChangeWorldMatrix(object, Local::Keep, !raw,
                      [&]
                      {
                          switch (kind)
                          {
                          case Orient::Sight:
                          {
                              // The current up as the reference, with the nudge of a given up when the
                              // sight runs along it.
                              const MATH_Vector current = Row(object->matrices[0], 2);
                              // The up handed over is a copy, since the call rewrites the row it
                              // was read from.
                              OBJ_SetSightAndUp(object, &sight, &current);
                              break;
                          }
                          case Orient::SightAndUp:
                              OBJ_SetSightAndUp(object, &sight, &up);
                              break;
                          case Orient::Up:
                              OBJ_SetUp(object, &up);
                              break;
                          // Callers give sight and up in the same order for both two-vector kinds;
                          // only this call swaps them.
                          case Orient::UpAndSight:
                              OBJ_SetUpAndSight(object, &up, &sight);
                              break;
                          }
                      });
    if (!raw)
    {
        ReevaluateExtra(object);
    }
}

// A bone's world matrix: the local matrices up to its channel owner, times the owner's matrix. False when
// the object is no bone with a chain.
bool BoneMatrix(OBJ_GameObject* object, MATH_Matrix* out)
{
    if (!(object->identityFlags & OBJ_ID_CHANNEL))
    {
        return false;
    }
    // Grows from the bone outwards: after two steps it is the bone's local matrix times its
    // father's, and the owner's world matrix is multiplied on last.
    MATH_Matrix product = MATH_IdentityMatrix;
    OBJ_GameObject* current = object;
    for (int depth = 0; current && (current->identityFlags & OBJ_ID_CHANNEL); ++depth)
    {
        const MATH_Matrix* local = OBJ_GetLocalMatrix(current);
        // The depth limit ends the walk on a chain that is too long or loops back on itself, and
        // the father test comes before base->hierarchy is followed below.
        if (!local || !OBJ_HasFather(current) || depth >= OBJ_MAX_CHAIN)
        {
            return false;
        }
        // The multiplication writes to a separate matrix because product is one of its inputs.
        MATH_Matrix next;
        MATH_MatrixMul(&next, &product, local);
        product = next;
        current = current->base->hierarchy->father;
    }
    // The walk ends at the first object without the channel bit, and that one has to supply the
    // world matrix.
    if (!current || !current->matrices)
    {
        return false;
    }
    MATH_MatrixMul(out, &product, current->matrices);
    return true;
}

void CopyFrom(OBJ_GameObject* object, OBJ_GameObject* other, bool rotation)
{
    if (!Placed(object) || !Placed(other))
    {
        return;
    }
    const bool attached = Attached(object);
    if (attached)
    {
        OBJ_ComputeGlobalMatrix(other);
    }
    if (rotation)
    {
        MATH_MatrixCopyRotation(object->matrices, other->matrices);
    }
    const MATH_Vector position = Row(other->matrices[0], 3);
    OBJ_SetMatrixTranslation(object, &position);
    // Derived only after rotation and translation are both in place; any earlier, the relative
    // matrix would miss part of the copy.
    if (attached)
    {
        OBJ_ComputeLocalMatrix(object);
    }
    ReevaluateExtra(object);
    if (rotation)
    {
        MarkMoved(object);
    }
}

// Works on the world matrices as stored, without a refresh. An offset of (3, 4, 12) gives 169, or
// 25 without Z. The 0 for a missing object or matrix cannot be told from two objects in the same
// place.
float DistanceSq(OBJ_GameObject* object, OBJ_GameObject* other, bool withZ)
{
    if (!Placed(object) || !Placed(other))
    {
        return 0.0f;
    }
    MATH_Vector d = Row(other->matrices[0], 3);
    const MATH_Vector p = Row(object->matrices[0], 3);
    MATH_Vec3Sub(&d, &d, &p);
    if (!withZ)
    {
        d.z = 0.0f;
    }
    return MATH_Vec3LengthSq(&d);
}

void LocalRow(OBJ_GameObject* object, int row, bool negate, bool normalise, MATH_Vector* out)
{
    *out = {};
    // Placed is tested first, so Attached is not reached with a null object.
    const MATH_Matrix* local = Placed(object) && Attached(object) ? OBJ_GetLocalMatrix(object) : nullptr;
    if (!local)
    {
        return;
    }
    MATH_Vector v = Row(*local, row);
    v = negate ? Negated(v) : v;
    *out = normalise ? Normalised(v) : v;
}

// The refresh lets the axis follow a father that has moved since the last update. Normalising
// takes the object's scale out, and an axis scaled down to nothing comes back as the zero vector.
void WorldAxis(OBJ_GameObject* object, int row, MATH_Vector* out)
{
    *out = {};
    if (!Placed(object))
    {
        return;
    }
    Refresh(object);
    *out = Normalised(Row(object->matrices[0], row));
}

void UpdateMatrices(OBJ_GameObject* object)
{
    if (Placed(object))
    {
        OBJ_UpdateMatrices(object);
    }
}

void InitialSight(OBJ_GameObject* object, MATH_Vector* out)
{
    *out = {};
    if (!Placed(object))
    {
        return;
    }
    Refresh(object);
    // Without an initial matrix the current world matrix stands in, and the refresh above has just
    // brought that up to date.
    const MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    *out = Negated(Row(initial ? *initial : object->matrices[0], 1));
}

void LocalPosition(OBJ_GameObject* object, MATH_Vector* out)
{
    LocalRow(object, 3, false, false, out);
}

void LocalSight(OBJ_GameObject* object, MATH_Vector* out)
{
    LocalRow(object, 1, true, false, out);
}

void LocalAxisX(OBJ_GameObject* object, MATH_Vector* out)
{
    LocalRow(object, 0, false, true, out);
}

void LocalAxisZ(OBJ_GameObject* object, MATH_Vector* out)
{
    LocalRow(object, 2, false, true, out);
}

void SetScale(OBJ_GameObject* object, const MATH_Vector& scale)
{
    if (Placed(object))
    {
        OBJ_SetScale(object, &scale);
    }
}

void GetScale(OBJ_GameObject* object, MATH_Vector* out)
{
    *out = {};
    if (Placed(object))
    {
        MATH_MatrixGetScale(out, object->matrices);
    }
}

// The scale goes onto a freshly computed world matrix and is then carried into the relative one;
// otherwise the next recomputation from the father would lose it.
void SetUniformScale(OBJ_GameObject* object, float scale)
{
    if (!Placed(object))
    {
        return;
    }
    const bool attached = Attached(object);
    if (attached)
    {
        OBJ_ComputeGlobalMatrix(object);
    }
    OBJ_SetUniformScale(object, scale);
    if (attached)
    {
        OBJ_ComputeLocalMatrix(object);
    }
}

float GetMaxScale(OBJ_GameObject* object)
{
    MATH_Vector scale;
    GetScale(object, &scale);
    return Placed(object) ? std::max({scale.x, scale.y, scale.z}) : 0.0f;
}
} // namespace

void AI_Obj_Translate(OBJ_GameObject* object, const MATH_Vector& v)
{
    if (!Placed(object))
    {
        return;
    }
    // With a factor of 0.5, v = (4, 0, 0) moves the object by 2 along world X.
    const float factor = AI_Obj_MovementFactor();
    MATH_Vector* t = OBJ_TranslationOf(object->matrices);
    t->x += v.x * factor;
    t->y += v.y * factor;
    t->z += v.z * factor;
    MarkMoved(object);
}

void AI_Obj_TranslateLocal(OBJ_GameObject* object, const MATH_Vector& v)
{
    if (!Placed(object))
    {
        return;
    }
    MATH_Vector scaled;
    MATH_Vec3Scale(&scaled, &v, AI_Obj_MovementFactor());
    MATH_Matrix* m = object->matrices;
    const MATH_Vector t = Row(*m, 3);
    MATH_Vector inside;
    // The position is expressed in the object's axes, shifted there and turned back. With a factor
    // of 1, an object at (5, 0, 0) whose X axis points along world Y has the inner position (0,
    // -5, 0); adding (2, 0, 0) gives (2, -5, 0), which turns back to (5, 2, 0).
    MATH_InverseRotateVector(&inside, m, &t);
    MATH_Vec3Add(&inside, &inside, &scaled);
    MATH_Vector back;
    MATH_RotateVector(&back, m, &inside);
    SetTranslation(m, back);
    MarkMoved(object);
}

void AI_Obj_GetPosition(OBJ_GameObject* object, MATH_Vector* out)
{
    *out = {};
    if (!Placed(object))
    {
        return;
    }
    // A bone's result stays in this temporary, so this path does not update the object's stored
    // world matrix.
    MATH_Matrix bone;
    if (BoneMatrix(object, &bone))
    {
        *out = Row(bone, 3);
        return;
    }
    OBJ_ComputeGlobalMatrix(object);
    *out = Row(object->matrices[0], 3);
}

void AI_Obj_GetInitialPosition(OBJ_GameObject* object, MATH_Vector* out)
{
    *out = {};
    if (Placed(object))
    {
        const MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
        *out = Row(initial ? *initial : object->matrices[0], 3);
    }
}

OBJ_GameObject* AI_Obj_GetCurrent()
{
    return AI_CurObject;
}

// Hands out the matrix itself, not a copy, so writes through the pointer change it. Expects a
// placed object, as the fallback uses its matrices untested.
MATH_Matrix* AI_Obj_GetLastMatrix(OBJ_GameObject* object)
{
    MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    return initial ? initial : &object->matrices[0];
}

void AI_Obj_GetInverseSecondTranslation(OBJ_GameObject* object, MATH_Vector* out)
{
    if (!object)
    {
        return;
    }
    if (object->identityFlags & OBJ_ID_ATTACHED)
    {
        OBJ_ComputeGlobalMatrix(object);
    }
    if (const MATH_Matrix* initial = OBJ_GetInitialMatrix(object))
    {
        *out = {-initial->m[3][0], -initial->m[3][1], -initial->m[3][2]};
    }
}

void AI_Obj_SetPosition(OBJ_GameObject* object, const MATH_Vector& position)
{
    if (!Placed(object))
    {
        return;
    }
    // Placing the main actor directly also clears the pending transition zone; moving another
    // object leaves it alone.
    if (object == AI_GetMainActor())
    {
        WOR_ClearPendingTransitionZone();
    }
    const bool attached = Attached(object);
    // The world matrix is refreshed before its translation is replaced, so the relative matrix
    // derived afterwards has a current rotation.
    if (attached)
    {
        OBJ_ComputeGlobalMatrix(object);
    }
    OBJ_SetMatrixTranslation(object, &position);
    if (attached)
    {
        OBJ_ComputeLocalMatrix(object);
    }
    // During the event context's world pass the rebase is left out, while the position, the
    // relative matrix and the moved flag are still set.
    if (!EVE_GetContext()->worldPass)
    {
        ReevaluateExtra(object);
    }
    MarkMoved(object);
}

void AI_Obj_SetPositionFromObject(OBJ_GameObject* object, OBJ_GameObject* other)
{
    CopyFrom(object, other, false);
}

void AI_Obj_CopyPlacement(OBJ_GameObject* object, OBJ_GameObject* other)
{
    CopyFrom(object, other, true);
}

void AI_Obj_RotateLocal(OBJ_GameObject* object, const MATH_Vector& angles)
{
    RotateVector(object, angles, false);
}

void AI_Obj_RotateLocalX(OBJ_GameObject* object, float angle)
{
    RotateAxis(object, angle, 0, false);
}

void AI_Obj_RotateLocalY(OBJ_GameObject* object, float angle)
{
    RotateAxis(object, angle, 1, false);
}

void AI_Obj_RotateLocalZ(OBJ_GameObject* object, float angle)
{
    RotateAxis(object, angle, 2, false);
}

void AI_Obj_RotateGlobal(OBJ_GameObject* object, const MATH_Vector& angles)
{
    RotateVector(object, angles, true);
}

void AI_Obj_RotateGlobalX(OBJ_GameObject* object, float angle)
{
    RotateAxis(object, angle, 0, true);
}

void AI_Obj_RotateGlobalY(OBJ_GameObject* object, float angle)
{
    RotateAxis(object, angle, 1, true);
}

void AI_Obj_RotateGlobalZ(OBJ_GameObject* object, float angle)
{
    RotateAxis(object, angle, 2, true);
}

void AI_Obj_RotateAroundAxis(OBJ_GameObject* object, const MATH_Vector& axis, float angle)
{
    if (!Placed(object) || Zero(axis))
    {
        return;
    }
    const MATH_Vector unit = Normalised(axis);
    MATH_Matrix r;
    MATH_MatrixFromAxisAngle(&r, &unit, angle, nullptr, true);
    ChangeWorldMatrix(object, Local::Compute, true,
                      [&]
                      {
                          MATH_Matrix turned;
                          // With the turn as first factor it acts in the object's own axes.
                          // Swapping the factors would turn about the world axes and swing the
                          // position around the world origin.
                          MATH_MatrixMul(&turned, &r, object->matrices);
                          object->matrices[0] = turned;
                          // The temporary can be reused here because the turned world matrix has
                          // already been stored.
                          if (MATH_Matrix* extra = OBJ_GetReferenceMatrix(object))
                          {
                              MATH_MatrixMul(&turned, &r, extra);
                              *extra = turned;
                          }
                      });
}

void AI_Obj_SetSight(OBJ_GameObject* object, const MATH_Vector& sight)
{
    Orientate(object, Orient::Sight, sight, {}, false);
}

void AI_Obj_SetSightAndUp(OBJ_GameObject* object, const MATH_Vector& sight, const MATH_Vector& up)
{
    Orientate(object, Orient::SightAndUp, sight, up, false);
}

void AI_Obj_SetUp(OBJ_GameObject* object, const MATH_Vector& up)
{
    Orientate(object, Orient::Up, {}, up, false);
}

void AI_Obj_SetUpAndSight(OBJ_GameObject* object, const MATH_Vector& sight, const MATH_Vector& up)
{
    Orientate(object, Orient::UpAndSight, sight, up, false);
}

void AI_Obj_SetSightRaw(OBJ_GameObject* object, const MATH_Vector& sight)
{
    Orientate(object, Orient::Sight, sight, {}, true);
}

void AI_Obj_SetSightAndUpRaw(OBJ_GameObject* object, const MATH_Vector& sight, const MATH_Vector& up)
{
    Orientate(object, Orient::SightAndUp, sight, up, true);
}

void AI_Obj_SetUpAndSightRaw(OBJ_GameObject* object, const MATH_Vector& sight, const MATH_Vector& up)
{
    Orientate(object, Orient::UpAndSight, sight, up, true);
}

void AI_Obj_LookAtObject(OBJ_GameObject* object, OBJ_GameObject* other)
{
    if (!Placed(object) || !Placed(other))
    {
        return;
    }
    // Refreshed here because the direction depends on the object's own position; ChangeWorldMatrix
    // is therefore told not to refresh again.
    OBJ_ComputeGlobalMatrix(object);
    MATH_Vector sight = Row(other->matrices[0], 3);
    const MATH_Vector position = Row(object->matrices[0], 3);
    MATH_Vec3Sub(&sight, &sight, &position);
    if (Zero(sight))
    {
        return;
    }
    // World Z is the up direction. For an object at (1, 1, 0) and a target at (4, 5, 0), the sight
    // passed on is (3, 4, 0), not normalised.
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    ChangeWorldMatrix(object, Local::Keep, false, [&] { OBJ_SetSightAndUp(object, &sight, &up); });
    ReevaluateExtra(object);
}

void AI_Obj_GetSight(OBJ_GameObject* object, MATH_Vector* out)
{
    *out = {};
    if (!Placed(object))
    {
        return;
    }
    MATH_Matrix bone;
    if (BoneMatrix(object, &bone))
    {
        *out = Negated(Row(bone, 1));
        return;
    }
    Refresh(object);
    *out = Negated(Row(object->matrices[0], 1));
}

void AI_Obj_GetExtraSight(OBJ_GameObject* object, MATH_Vector* out)
{
    if (const MATH_Matrix* extra = object ? OBJ_GetReferenceMatrix(object) : nullptr)
    {
        *out = Negated(Row(*extra, 1));
    }
}

void AI_Obj_GetWorldAxisX(OBJ_GameObject* object, MATH_Vector* out)
{
    WorldAxis(object, 0, out);
}

void AI_Obj_GetWorldAxisZ(OBJ_GameObject* object, MATH_Vector* out)
{
    WorldAxis(object, 2, out);
}

void AI_Obj_SetLocalPlacement(OBJ_GameObject* object, const MATH_Vector& position, const MATH_Vector& axisX,
                              const MATH_Vector& sight, const MATH_Vector& up)
{
    MATH_Matrix* local = Placed(object) && Attached(object) ? OBJ_GetLocalMatrix(object) : nullptr;
    if (!local)
    {
        return;
    }
    // In row order X, Y, Z, translation. The sight is negated because it points against the Y
    // axis, which mirrors the negation in LocalSight.
    const MATH_Vector rows[4] = {axisX, Negated(sight), up, position};
    for (int row = 0; row < 4; ++row)
    {
        local->m[row][0] = rows[row].x;
        local->m[row][1] = rows[row].y;
        local->m[row][2] = rows[row].z;
    }
    local->flags |= MATH_MF_TRANSLATION;
    // The flags are matched to the new rows before the world matrix is computed from them.
    MATH_MatrixUpdateFlags(local);
    OBJ_ComputeGlobalMatrix(object);
    // The reference matrix receives the father-relative placement here, not the world one.
    if (MATH_Matrix* extra = OBJ_GetReferenceMatrix(object))
    {
        *extra = *local;
    }
}

float AI_Obj_GetDistanceSq(OBJ_GameObject* object, OBJ_GameObject* other)
{
    return DistanceSq(object, other, true);
}

float AI_Obj_GetDistanceSqXY(OBJ_GameObject* object, OBJ_GameObject* other)
{
    return DistanceSq(object, other, false);
}

float AI_Obj_GetDistanceInSightCone(OBJ_GameObject* object, const MATH_Vector& point, float cosine, float distance,
                                    std::int32_t flat)
{
    if (!Placed(object))
    {
        return 0.0f;
    }
    MATH_Vector d;
    const MATH_Vector position = Row(object->matrices[0], 3);
    MATH_Vec3Sub(&d, &point, &position);
    MATH_Vector s = Negated(Row(object->matrices[0], 1));
    // Flattening comes before the length is taken, so the distance limit applies to the flat
    // length as well: an offset of (3, 4, 12) counts as 5 instead of 13.
    if (flat)
    {
        d.z = 0.0f;
        s.z = 0.0f;
    }
    const float length = MATH_Vec3Length(&d);
    // A point at the object's own position has no direction and gives 0, the same result as a
    // point outside the cone.
    if (length > distance || Zero(d) || Zero(s))
    {
        return 0.0f;
    }
    MATH_Vec3Normalize(&d);
    MATH_Vec3Normalize(&s);
    // For a sight of (1, 0, 0) and an offset of (3, 4, 0) the dot product is 0.6: a cosine of 0.5
    // returns the length 5, a cosine of 0.7 returns 0.
    return MATH_Vec3Dot(&d, &s) > cosine ? length : 0.0f;
}

// Pairs each native number with its handler. Handlers that fill an output vector go through
// AI_Obj_VectorRow, the others through AI_Obj_Native, so a changed signature may need the other
// form.
const AI_NativeRow AI_ObjPlaceRows[] = {
    {8100, AI_Obj_Native<AI_Obj_Translate>},
    {8180, AI_Obj_Native<AI_Obj_TranslateLocal>},
    AI_Obj_VectorRow<AI_Obj_GetPosition>(8101),
    AI_Obj_VectorRow<AI_Obj_GetInitialPosition>(8120),
    {8102, AI_Obj_Native<AI_Obj_SetPosition>},
    {8154, AI_Obj_Native<AI_Obj_SetPositionFromObject>},
    {8155, AI_Obj_Native<AI_Obj_CopyPlacement>},
    {8172, AI_Obj_Native<UpdateMatrices>},
    {8104, AI_Obj_Native<AI_Obj_RotateLocal>},
    {8105, AI_Obj_Native<AI_Obj_RotateLocalX>},
    {8106, AI_Obj_Native<AI_Obj_RotateLocalY>},
    {8107, AI_Obj_Native<AI_Obj_RotateLocalZ>},
    {8108, AI_Obj_Native<AI_Obj_RotateGlobal>},
    {8109, AI_Obj_Native<AI_Obj_RotateGlobalX>},
    {8110, AI_Obj_Native<AI_Obj_RotateGlobalY>},
    {8111, AI_Obj_Native<AI_Obj_RotateGlobalZ>},
    {8164, AI_Obj_Native<AI_Obj_RotateAroundAxis>},
    {8118, AI_Obj_Native<AI_Obj_SetSight>},
    {8121, AI_Obj_Native<AI_Obj_SetSightAndUp>},
    {8124, AI_Obj_Native<AI_Obj_SetUp>},
    {8125, AI_Obj_Native<AI_Obj_SetUpAndSight>},
    {8200, AI_Obj_Native<AI_Obj_SetSightRaw>},
    {8198, AI_Obj_Native<AI_Obj_SetSightAndUpRaw>},
    {8199, AI_Obj_Native<AI_Obj_SetUpAndSightRaw>},
    {8151, AI_Obj_Native<AI_Obj_LookAtObject>},
    AI_Obj_VectorRow<AI_Obj_GetSight>(8119),
    AI_Obj_VectorRow<InitialSight>(8166),
    AI_Obj_VectorRow<AI_Obj_GetWorldAxisX>(8122),
    AI_Obj_VectorRow<AI_Obj_GetWorldAxisZ>(8123),
    {8181, AI_Obj_Native<AI_Obj_SetLocalPlacement>},
    AI_Obj_VectorRow<LocalPosition>(8182),
    AI_Obj_VectorRow<LocalSight>(8183),
    AI_Obj_VectorRow<LocalAxisX>(8184),
    AI_Obj_VectorRow<LocalAxisZ>(8185),
    {8126, AI_Obj_Native<SetScale>},
    AI_Obj_VectorRow<GetScale>(8127),
    {8128, AI_Obj_Native<SetUniformScale>},
    {8129, AI_Obj_Native<GetMaxScale>},
    {8168, AI_Obj_Native<AI_Obj_GetDistanceSq>},
    {8170, AI_Obj_Native<AI_Obj_GetDistanceSqXY>},
    {8165, AI_Obj_Native<AI_Obj_GetDistanceInSightCone>},
};
// Taken from the array itself, so it follows when rows are added or removed.
const std::size_t AI_ObjPlaceRowCount = sizeof AI_ObjPlaceRows / sizeof AI_ObjPlaceRows[0];
