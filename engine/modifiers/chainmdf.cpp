/*
 * Makes a row of objects follow its first one by rewriting their matrices on each frame. Load
 * stores group indices and rates, and MDF_Chain_Resolve turns the indices into objects and
 * measures the rest lengths from where they stand. Apply then updates the head and places the
 * links from front to back, each from the position its predecessor has just been given. The head
 * pointer is the switch: while it is null, Apply does nothing.
 */
#include "engine/modifiers/chainmdf.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/quaternion.h"
#include "engine/base/vec3.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/matrixrows.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"

#include <algorithm>
#include <cstring>

namespace
{
MATH_Vector Sight(const OBJ_GameObject* object)
{
    MATH_Vector out;
    OBJ_GetSight(object, &out);
    return out;
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_ChainData*>(MDF_AllocData(sizeof(MDF_ChainData)));
    modifier->data = data;
    modifier->flags = MDF_FLAG_DISPLAY;
    // A copied record brings the template's links and head with it and is not resolved here;
    // MDF_Chain_Resolve replaces them when it runs.
    if (templateData)
    {
        std::memcpy(data, templateData, sizeof *data);
        return;
    }
    MDF_Chain_Resolve(modifier);
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_ChainData*>(modifier->data);
    const std::uint8_t* begin = cursor->at;
    // The value is dropped, but the read moves the cursor past a word that the compact form of the
    // data lacks.
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    // The record holds 20 links: a larger count is clamped to them.
    data->linkCount = std::min(static_cast<std::int32_t>(LOA_ReadInt(cursor, 0)), MDF_CHAIN_LINKS);
    data->turnRate = LOA_ReadFloat(cursor, 0);
    data->stretch = LOA_ReadFloat(cursor, 0);
    data->turnRateStep = LOA_ReadFloat(cursor, 0);
    // The stream holds all 20 keys whatever the link count, so all must be read to keep the cursor
    // right.
    for (std::uint32_t& key : data->keys)
    {
        key = LOA_ReadInt(cursor, 0);
    }
    return static_cast<std::uint32_t>(cursor->at - begin);
}

MATH_Vector Slerp(const MATH_Vector& a, const MATH_Vector& b, float t)
{
    MATH_Vector out;
    MATH_Vec3Slerp(&a, &b, t, &out, nullptr);
    return out;
}

// Needs i of at least 1 and link i - 1 already placed for this frame. The extra rate is carried
// from link to link.
void PlaceLink(MDF_ChainData* data, int i, float dt, float* extra)
{
    OBJ_GameObject* p = data->links[i - 1];
    OBJ_GameObject* c = data->links[i];
    const float rest = data->restLengths[i - 1];
    const MATH_Vector sight = Slerp(Sight(c), Sight(p), dt * data->turnRate);
    const MATH_Vector l = MDF_Sub(MDF_Row(&c->matrices[0], 3), MDF_Row(&p->matrices[0], 3));
    const float length = MATH_Vec3Length(&l);
    // The first link has no link before it, so row 2 of the head's matrix serves as its direction.
    const MATH_Vector reference =
        i == 1 ? MDF_Row(&p->matrices[0], 2)
               : MDF_Sub(MDF_Row(&p->matrices[0], 3), MDF_Row(&data->links[i - 2]->matrices[0], 3));
    MATH_Vector u;
    const bool bent = MDF_Normalised(reference, &u);
    MATH_Vec3ScaleInPlace(&u, rest);
    const float turn = (*extra + data->turnRate) * dt;
    *extra += data->turnRateStep;
    // Keeps the rate from going negative: turn rate 4 with step -1.5 gives 4, 2.5, 1, then 0 for
    // the remaining links. This comes before the early return, so a skipped link still passes its
    // step on.
    if (*extra + data->turnRate < 0.0f)
    {
        *extra = -data->turnRate;
    }
    MATH_Vector d;
    // A rest length of 0 or a link without a direction has nothing to bend toward.
    if (!(rest > 0.0f) || !bent || !MDF_Normalised(Slerp(l, u, turn), &d))
    {
        return;
    }
    const float s = std::clamp(dt * data->stretch, 0.0f, 1.0f);
    // Stretch 0 keeps the link at its rest length, and higher values let it keep more of its
    // present length: rest 10, length 14 and s 0.25 give 11.
    const float newLength = (1.0f - s) * rest + s * length;
    OBJ_SetUpAndSight(c, &d, &sight);
    MATH_Vector at = MDF_Row(&p->matrices[0], 3);
    MATH_Vector step = d;
    MATH_Vec3ScaleInPlace(&step, newLength);
    MATH_Vec3AddTo(&at, &step);
    MATH_SetTranslation(&c->matrices[0], &at);
    OBJ_GameObject* father =
        (c->identityFlags & OBJ_ID_ATTACHED) && c->base && c->base->hierarchy ? c->base->hierarchy->father : nullptr;
    // Only the object's own matrix was placed, so an attached object's local matrix is rebuilt
    // from it to agree.
    if (father)
    {
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, &father->matrices[0]);
        MATH_Matrix* local = &c->base->hierarchy->local;
        MATH_MatrixMul(local, &c->matrices[0], &inverse);
        MATH_MatrixOrthonormalizeKeepX(local);
    }
}

void Apply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_ChainData*>(modifier->data);
    if (!data->head)
    {
        return;
    }
    OBJ_ComputeHierarchyMatrix(data->head, &data->head->matrices[0], true);
    const float dt = TIM_Clock.frameTime;
    float extra = 0.0f;
    for (int i = 1; i < data->linkCount; ++i)
    {
        PlaceLink(data, i, dt, &extra);
    }
}
} // namespace

void MDF_Chain_Resolve(MDF_Modifier* modifier)
{
    auto* data = static_cast<MDF_ChainData*>(modifier->data);
    // Cleared first, so that any early return leaves the chain inactive even with some links
    // already filled in.
    data->head = nullptr;
    if (data->linkCount <= 1 || !MDF_GetGroup(modifier))
    {
        return;
    }
    for (int k = 0; k < data->linkCount; ++k)
    {
        data->links[k] = MDF_GetGroupObject(modifier, static_cast<std::int32_t>(data->keys[k]));
        if (!data->links[k])
        {
            return;
        }
        // Brings the matrices up to date before the gaps are measured from them.
        OBJ_UpdateMatrices(data->links[k]);
    }
    data->head = data->links[0];
    for (int k = 0; k + 1 < data->linkCount; ++k)
    {
        const MATH_Vector gap =
            MDF_Sub(MDF_Row(&data->links[k + 1]->matrices[0], 3), MDF_Row(&data->links[k]->matrices[0], 3));
        // Links at 0, 2 and 5 along a line give rest lengths 2 and 3. Resolving again measures the
        // present pose anew.
        data->restLengths[k] = MATH_Vec3Length(&gap);
    }
}

void MDF_Chain_Register()
{
    MDF_RegisterType(
        {MDF_TYPE_CHAIN, Create, MDF_DestroyData, Apply, MDF_EmptyOperation, Load, MDF_Chain_Resolve, nullptr});
}
