#include "engine/world/hierarchy.h"

#include "engine/base/d3dxmath.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"
#include "engine/collision/volume.h"
#include "engine/world/animation.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/world.h"

#include <cmath>

// Beside the hierarchy pass, which asks it of every attached object twice a frame: here it goes in line.
bool OBJ_HasFather(const OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_ATTACHED) && object->base && object->base->hierarchy &&
           object->base->hierarchy->father;
}

namespace
{
constexpr std::uint8_t kHierarchyDone = 0x80;

OBJ_GameObject* CurrentFather(const OBJ_GameObject* object)
{
    return OBJ_HasFather(object) ? object->base->hierarchy->father : nullptr;
}

OBJ_GameObject* InitialFather(const OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_ATTACHED) && object->base && object->base->hierarchy
               ? object->base->hierarchy->initialFather
               : nullptr;
}

// The father's world matrix: its current matrix, or through the whole chain when it is attached.
void FatherWorld(OBJ_GameObject* father, MATH_Matrix* out)
{
    if (!OBJ_ComputeHierarchyMatrix(father, out, true))
    {
        *out = father->matrices[0];
    }
}

bool Near(float value, float target)
{
    return std::fabs(value - target) <= 0.001f;
}

bool Done(const OBJ_GameObject* object, std::uint32_t parity)
{
    return ((object->passBits & kHierarchyDone) != 0) == (parity == 0);
}

void MarkDone(OBJ_GameObject* object, std::uint32_t parity)
{
    object->passBits = parity == 0 ? static_cast<std::uint8_t>(object->passBits | kHierarchyDone)
                                   : static_cast<std::uint8_t>(object->passBits & ~kHierarchyDone);
}

void AfterScaleChange(OBJ_GameObject* object)
{
    COL_ComputeBoundingVolume(object, 0, COL_VOLUME_KEEP);
}
} // namespace

MATH_Matrix* OBJ_GetLocalMatrix(OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_ATTACHED) && object->base && object->base->hierarchy
               ? &object->base->hierarchy->local
               : nullptr;
}

bool OBJ_ComputeHierarchyMatrix(OBJ_GameObject* object, MATH_Matrix* out, bool withRoot)
{
    if (!CurrentFather(object))
    {
        return false;
    }
    *out = MATH_IdentityMatrix;
    OBJ_GameObject* current = object;
    for (int depth = 0; CurrentFather(current) && depth < OBJ_MAX_CHAIN; ++depth)
    {
        MATH_MatrixMul(out, out, &current->base->hierarchy->local);
        current = current->base->hierarchy->father;
    }
    if (withRoot)
    {
        MATH_MatrixMul(out, out, current->matrices);
    }
    return true;
}

namespace
{
void GlobalFromFather(OBJ_GameObject* object, const OBJ_GameObject* father)
{
    if (father->identityFlags & OBJ_ID_CHANNEL)
    {
        MATH_Matrix world;
        OBJ_ComputeHierarchyMatrix(object, &world, true);
        object->matrices[0] = world;
    }
    else
    {
        MATH_MatrixMul(object->matrices, &object->base->hierarchy->local, father->matrices);
    }
}
} // namespace

void OBJ_ComputeGlobalMatrix(OBJ_GameObject* object)
{
    if (const OBJ_GameObject* father = CurrentFather(object))
    {
        GlobalFromFather(object, father);
    }
}

void OBJ_ComputeGlobalMatrixChain(OBJ_GameObject* object)
{
    OBJ_GameObject* chain[OBJ_MAX_CHAIN];
    int depth = 0;
    for (OBJ_GameObject* o = object; o && depth < OBJ_MAX_CHAIN; o = InitialFather(o))
    {
        chain[depth++] = o;
        if (InitialFather(o) == object)
        {
            break;
        }
    }
    while (depth > 0)
    {
        OBJ_ComputeGlobalMatrix(chain[--depth]);
    }
}

void OBJ_ComputeLocalMatrix(OBJ_GameObject* object)
{
    OBJ_GameObject* father = CurrentFather(object);
    if (!father)
    {
        return;
    }
    MATH_Matrix fatherWorld;
    FatherWorld(father, &fatherWorld);
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &fatherWorld);
    OBJ_ComputeLocalMatrixFrom(object, &inverse);
}

void OBJ_ComputeLocalMatrixFrom(OBJ_GameObject* object, const MATH_Matrix* fatherInverse)
{
    if (!CurrentFather(object))
    {
        return;
    }
    MATH_Matrix& local = object->base->hierarchy->local;
    MATH_MatrixMul(&local, object->matrices, fatherInverse);
    if (local.flags & MATH_MF_SCALE)
    {
        const bool unit = Near(local.m[0][3], 1.0f) && Near(local.m[1][3], 1.0f) && Near(local.m[2][3], 1.0f);
        const bool zero = Near(local.m[0][3], 0.0f) && Near(local.m[1][3], 0.0f) && Near(local.m[2][3], 0.0f);
        if (unit || zero)
        {
            local.m[0][3] = local.m[1][3] = local.m[2][3] = 0.0f;
            local.flags &= ~MATH_MF_SCALE;
        }
        MATH_MatrixOrthonormalizeKeepX(&local);
    }
}

void OBJ_UpdateMatrices(OBJ_GameObject* object)
{
    MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    OBJ_GameObject* initialFather = InitialFather(object);
    const MATH_Matrix* used = nullptr;
    if (initialFather)
    {
        MATH_Matrix& local = object->base->hierarchy->local;
        if (initial)
        {
            local = *initial;
        }
        MATH_MatrixMul(object->matrices, &local, initialFather->matrices);
        used = &local;
    }
    else if (initial)
    {
        object->matrices[0] = *initial;
        used = object->matrices;
    }
    if (used && (object->identityFlags & OBJ_ID_ANIMATED))
    {
        OBJ_SetReferenceMatrix(object, used);
    }
}

void OBJ_SetInitialMatrix(OBJ_GameObject* object, const MATH_Matrix* matrix)
{
    MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    if (!initial)
    {
        return;
    }
    *initial = *matrix;
    if (MATH_Matrix* reference = OBJ_GetReferenceMatrix(object))
    {
        *reference = *matrix;
    }
    if (OBJ_GameObject* father = InitialFather(object))
    {
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, father->matrices);
        MATH_MatrixMul(initial, initial, &inverse);
    }
}

void OBJ_SetInitialPosition(OBJ_GameObject* object, const MATH_Vector* position)
{
    MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    MATH_SetTranslation(initial ? initial : object->matrices, position);
    OBJ_GameObject* father = CurrentFather(object);
    if (initial && father)
    {
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, father->matrices);
        MATH_MatrixMul(initial, initial, &inverse);
    }
}

void OBJ_SetMatrixTranslation(OBJ_GameObject* object, const MATH_Vector* position)
{
    MATH_SetTranslation(object->matrices, position);
}

void OBJ_SetMatrix(OBJ_GameObject* object, const MATH_Matrix* matrix)
{
    MATH_MatrixCopy(object->matrices, matrix);
}

void OBJ_GetMatrix(OBJ_GameObject* object, MATH_Matrix* matrix)
{
    MATH_MatrixCopy(matrix, object->matrices);
}

void OBJ_MatrixPairSet(MATH_Matrix* pair, const MATH_Matrix* source, bool positionOnly)
{
    pair[1] = pair[0];
    if (positionOnly)
    {
        const MATH_Vector translation{source->m[3][0], source->m[3][1], source->m[3][2]};
        MATH_SetTranslation(pair, &translation);
    }
    else
    {
        pair[0] = *source;
    }
}

void OBJ_SetScale(OBJ_GameObject* object, const MATH_Vector* scale)
{
    MATH_MatrixSetScale(object->matrices, scale);
    AfterScaleChange(object);
}

void OBJ_SetUniformScale(OBJ_GameObject* object, float scale)
{
    MATH_Matrix* m = object->matrices;
    if (std::fabs(scale - 1.0f) <= 0.0001f)
    {
        m->m[0][3] = m->m[1][3] = m->m[2][3] = 0.0f;
        m->flags &= ~MATH_MF_SCALE;
    }
    else
    {
        m->m[0][3] = m->m[1][3] = m->m[2][3] = scale;
        m->flags |= MATH_MF_SCALE;
    }
    AfterScaleChange(object);
}

void OBJ_SetSight(OBJ_GameObject* object, const MATH_Vector* sight)
{
    MATH_SetSight(object->matrices, sight, nullptr);
}

void OBJ_SetUp(OBJ_GameObject* object, const MATH_Vector* up)
{
    MATH_SetUp(object->matrices, nullptr, up);
}

void OBJ_SetSightAndUp(OBJ_GameObject* object, const MATH_Vector* sight, const MATH_Vector* up)
{
    MATH_SetSight(object->matrices, sight, up);
}

void OBJ_SetUpAndSight(OBJ_GameObject* object, const MATH_Vector* up, const MATH_Vector* sight)
{
    MATH_SetUp(object->matrices, sight, up);
}

void OBJ_GetSight(const OBJ_GameObject* object, MATH_Vector* out)
{
    const MATH_Matrix* m = object->matrices;
    *out = {-m->m[1][0], -m->m[1][1], -m->m[1][2]};
}

void OBJ_GetInitialSight(OBJ_GameObject* object, MATH_Vector* out)
{
    if (const MATH_Matrix* m = OBJ_GetInitialMatrix(object))
    {
        *out = {-m->m[1][0], -m->m[1][1], -m->m[1][2]};
    }
}

void OBJ_GetAxisZ(const OBJ_GameObject* object, MATH_Vector* out)
{
    const MATH_Vector axis{object->matrices->m[2][0], object->matrices->m[2][1], object->matrices->m[2][2]};
    D3DXVec3Normalize(out, &axis);
}

void OBJ_GetAxisX(const OBJ_GameObject* object, MATH_Vector* out)
{
    const MATH_Vector axis{object->matrices->m[0][0], object->matrices->m[0][1], object->matrices->m[0][2]};
    D3DXVec3Normalize(out, &axis);
}

OBJ_GameObject* OBJ_GetChannelRoot(OBJ_GameObject* object)
{
    for (int depth = 0; depth < OBJ_MAX_CHAIN; ++depth)
    {
        const bool attachedChannel =
            (object->identityFlags & (OBJ_ID_ATTACHED | OBJ_ID_CHANNEL)) == (OBJ_ID_ATTACHED | OBJ_ID_CHANNEL);
        OBJ_GameObject* father = attachedChannel ? CurrentFather(object) : nullptr;
        if (!father)
        {
            break;
        }
        object = father;
    }
    return object;
}

void OBJ_UpdateHierarchyPass(WOR_World* world)
{
    const std::uint32_t parity = world->passCounters[WOR_PASS_HIERARCHY] & 1;
    OBJ_GameObject* chain[OBJ_MAX_CHAIN];
    OBJ_GameObject* fathers[OBJ_MAX_CHAIN];
    WOR_Table_ForEach(&world->attached,
                      [&](OBJ_GameObject* object)
                      {
                          if (!(object->secondFlags & OBJ_SF_PRESENT) || Done(object, parity))
                          {
                              return;
                          }
                          // The object and its undone ancestors, gathered in one climb, then done topmost
                          // first; a chain that comes back to the object, or goes on too long, is a cycle
                          // of fathers and ends there.
                          int count = 0;
                          for (OBJ_GameObject* o = object; count < OBJ_MAX_CHAIN;)
                          {
                              OBJ_GameObject* father = CurrentFather(o);
                              chain[count] = o;
                              fathers[count++] = father;
                              if (!father || Done(father, parity) || father == object)
                              {
                                  break;
                              }
                              o = father;
                          }
                          while (count > 0)
                          {
                              --count;
                              MarkDone(chain[count], parity);
                              if (fathers[count])
                              {
                                  GlobalFromFather(chain[count], fathers[count]);
                              }
                          }
                      });
    ++world->passCounters[WOR_PASS_HIERARCHY];
}

void OBJ_UpdateChannelAttachedPass(WOR_World* world)
{
    WOR_Table_ForEach(&world->attachedUnderChannel, [](OBJ_GameObject* object) { OBJ_ComputeGlobalMatrix(object); });
}
