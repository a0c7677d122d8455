/*
 * Deforms a geometry by its object's skeleton. SkinningMatrix joins a bone's bind matrix with the
 * matrix BoneMatrix finds for its channel, and both public skinning functions go through it.
 * DISP_Geometry_Skin sends the results to the renderer by bone number or blends vertices in the
 * work area, where the positions-replaced flag tells which array holds the input.
 * DISP_Geometry_BoneMatrices stores the same products by slot and touches neither renderer nor
 * work area.
 */
#include "engine/display/geometrybones.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/geometryskin.h"
#include "engine/world/gameobject.h"
#include "pc/render/renderstatecache.h"

#include <bit>
#include <cstring>

namespace
{
constexpr std::uint32_t kRenderFlagSkinning = 0x20000;
constexpr std::uint32_t kRenderFlagMirrored = 0x8000;
constexpr std::uint32_t kNoMatrixIndex = 0xFFFFFFFF;

MATH_Matrix Identity()
{
    MATH_Matrix m;
    MATH_MatrixSetIdentity(&m);
    return m;
}

// The skeleton's matrix for a channel inside it: the bone array's matrix, or for channel records the record's
// matrix, or its owner's matrix brought into the object's space (identity without an owner).
MATH_Matrix BoneMatrix(const OBJ_GameObject* object, std::uint32_t channel, std::uint32_t* slot)
{
    const OBJ_BoneArray* bones = object->base->bones;
    *slot = channel;
    // The flag decides how the untyped entries are read: plain matrices or OBJ_BoneLink records.
    // Reading one as the other would index with the wrong stride.
    if (!(object->identityFlags & OBJ_ID_BONE_LINKS))
    {
        return static_cast<const MATH_Matrix*>(bones->entries)[channel];
    }
    const OBJ_BoneLink& link = static_cast<const OBJ_BoneLink*>(bones->entries)[channel];
    if (link.matrix && link.boneIndex != kNoMatrixIndex)
    {
        *slot = link.boneIndex;
        return *link.matrix;
    }
    if (!link.owner || !link.owner->matrices)
    {
        return Identity();
    }
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &object->matrices[0]);
    MATH_Matrix m;
    MATH_MatrixMul(&m, &link.owner->matrices[0], &inverse);
    return m;
}

// A channel beyond the skeleton gives the identity.
MATH_Matrix SkinningMatrix(const OBJ_GameObject* object, const DISP_Bone& bone, bool mirrored, std::uint32_t* slot)
{
    // DISP_Geometry_BoneMatrices does not check for a bone array first, so a missing base or
    // skeleton is handled here. The slot is set on this path too.
    const OBJ_BoneArray* bones = object->base ? object->base->bones : nullptr;
    if (!bones || bone.channel >= bones->count)
    {
        *slot = bone.channel;
        return Identity();
    }
    const MATH_Matrix b = BoneMatrix(object, bone.channel, slot);
    MATH_Matrix out;
    if (mirrored)
    {
        DISP_MatrixMulMirrored(&out, &bone.bind, &b);
    }
    else
    {
        MATH_MatrixMul(&out, &bone.bind, &b);
    }
    return out;
}

bool HasBoneArray(const OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_BONE_ARRAY) && object->base && object->base->bones;
}
} // namespace

bool DISP_SkinsOnRenderer(std::uint32_t vertexFormat)
{
    return vertexFormat == 3 || vertexFormat == 7;
}

void DISP_MatrixMulMirrored(MATH_Matrix* out, const MATH_Matrix* a, const MATH_Matrix* b)
{
    MATH_Matrix mirrored = *a;
    // Works on a copy because the caller passes the bone's stored bind matrix. A row starting 2, 5
    // becomes -2, 5.
    for (auto& row : mirrored.m)
    {
        row[0] = -row[0];
    }
    MATH_MatrixMul(out, &mirrored, b);
}

void DISP_Geometry_Skin(OBJ_GameObject* object, DISP_Geometry* geometry)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    const DISP_Skin* skin = geometry->skin;
    if (!skin || !(context->currentRenderFlags & kRenderFlagSkinning) || !HasBoneArray(object))
    {
        return;
    }
    const bool renderer = DISP_SkinsOnRenderer(geometry->vertexFormat);
    const std::uint32_t n = geometry->vertexCount;
    // The processor path writes one vector per vertex into a fixed work array; the renderer path
    // writes none there, so size does not stop it.
    if (!renderer && n > static_cast<std::uint32_t>(DISP_WORK_VERTICES))
    {
        return;
    }
    // If an earlier step already moved the positions into array 0, that array is the input and the
    // sum must build up in array 1, or vertices would be overwritten while still being read.
    const bool replaced = context->renderStateFlags & DISP_RS_POSITIONS_REPLACED;
    MATH_Vector* target = context->work->vertexArrays[replaced ? 1 : 0];
    const MATH_Vector* source = replaced ? context->work->vertexArrays[0] : geometry->positions;
    if (!renderer)
    {
        // The loop below adds weighted contributions, so the sums start at zero. A vertex that no
        // bone names ends at the origin.
        std::memset(target, 0, n * sizeof(MATH_Vector));
    }
    const bool mirrored = context->currentRenderFlags & kRenderFlagMirrored;
    for (int b = skin->boneCount - 1; b >= 0; --b)
    {
        const DISP_Bone& bone = skin->bones[b];
        if (bone.weightCount == 0)
        {
            continue;
        }
        std::uint32_t slot;
        const MATH_Matrix matrix = SkinningMatrix(object, bone, mirrored, &slot);
        if (renderer)
        {
            // The palette is indexed by bone number, not by the slot, so skipped weightless bones
            // leave gaps and the numbering holds.
            g_RenderStateCache.SetBoneMatrix(static_cast<std::uint32_t>(b), &matrix);
            continue;
        }
        for (std::uint32_t w = 0; w < bone.weightCount; ++w)
        {
            const std::uint32_t entry = bone.weights[w];
            const std::uint32_t index = entry & 0xFFFF;
            if (index >= n)
            {
                continue;
            }
            // One word carries both values: the low 16 bits are the vertex index and the whole
            // word is the float weight, the index disturbing just its lowest mantissa bits.
            // 0x3F000005 is vertex 5 with weight about 0.5000003.
            const float weight = std::bit_cast<float>(entry);
            MATH_Vector p;
            MATH_TransformPoint(&p, &matrix, &source[index]);
            target[index].x += weight * p.x;
            target[index].y += weight * p.y;
            target[index].z += weight * p.z;
        }
    }
    if (renderer)
    {
        g_RenderStateCache.SetBoneCount(skin->boneCount);
        return;
    }
    if (replaced)
    {
        // Array 0 is where currentVertices points afterwards, so a sum built in array 1 is copied
        // back.
        std::memcpy(context->work->vertexArrays[0], target, n * sizeof(MATH_Vector));
    }
    context->renderStateFlags |= DISP_RS_POSITIONS_REPLACED;
    context->currentVertices = context->work->vertexArrays[0];
}

void DISP_Geometry_BoneMatrices(OBJ_GameObject* object, const DISP_Geometry* geometry, MATH_Matrix* out,
                                std::uint32_t capacity)
{
    const DISP_Skin* skin = geometry->skin;
    if (!skin)
    {
        return;
    }
    for (int b = skin->boneCount - 1; b >= 0; --b)
    {
        const DISP_Bone& bone = skin->bones[b];
        if (bone.weightCount == 0)
        {
            continue;
        }
        std::uint32_t slot;
        const MATH_Matrix matrix = SkinningMatrix(object, bone, false, &slot);
        // Bones sharing a slot overwrite one another, and the lowest-numbered one stays because
        // the loop runs downwards. Slots no bone reaches keep the caller's contents.
        if (slot < capacity)
        {
            out[slot] = matrix;
        }
    }
}
