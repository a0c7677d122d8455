#include "engine/modifiers/twoboneik.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
MATH_Vector Row(const MATH_Matrix* m, int row)
{
    return {m->m[row][0], m->m[row][1], m->m[row][2]};
}

void SetRow(MATH_Matrix* m, int row, const MATH_Vector& v)
{
    m->m[row][0] = v.x;
    m->m[row][1] = v.y;
    m->m[row][2] = v.z;
}

MATH_Vector Cross(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector out;
    MATH_Vec3Cross(&out, &a, &b);
    return out;
}

MATH_Vector Sub(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector out;
    MATH_Vec3Sub(&out, &a, &b);
    return out;
}

MATH_Vector Scaled(MATH_Vector v, float s)
{
    MATH_Vec3ScaleInPlace(&v, s);
    return v;
}

// False for a vector too short to give a direction (its normalisation would not be finite). The caller
// gives its squared length and length when it has them already.
bool NormalisedBy(MATH_Vector v, float lengthSq, float length, MATH_Vector* out)
{
    // A length above 1e-12 is a squared length above 1e-24.
    if (!(lengthSq > 1e-24f))
    {
        return false;
    }
    MATH_Vec3ScaleInPlace(&v, 1.0f / length);
    *out = v;
    // A finite squared length bounds every component, so only an infinite one (scale 0, an infinite
    // component turned NaN) needs the components tested.
    return lengthSq <= std::numeric_limits<float>::max() ||
           (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

bool Normalised(MATH_Vector v, MATH_Vector* out)
{
    const float lengthSq = MATH_Vec3LengthSq(&v);
    return NormalisedBy(v, lengthSq, std::sqrt(lengthSq), out);
}

// The solvers write orthonormal rows and a translation: the flags gain the rotation bit and follow the
// translation, without the full recomputation, which would orthonormalise the rows again.
void MarkRowsWritten(MATH_Matrix* m)
{
    m->flags |= MATH_MF_ROTATION;
    if (std::fabs(m->m[3][0]) >= 1e-9f || std::fabs(m->m[3][1]) >= 1e-9f || std::fabs(m->m[3][2]) >= 1e-9f)
    {
        m->flags |= MATH_MF_TRANSLATION;
    }
    else
    {
        m->flags &= ~MATH_MF_TRANSLATION;
    }
}

MATH_Matrix SavedIdentity()
{
    MATH_Matrix m = MATH_IdentityMatrix;
    m.flags &= ~MATH_MF_NOT_IDENTITY;
    return m;
}

// The matrix whose translation gives a joint's bone length: the initial one when the object has two, else
// its local matrix under its father; a world matrix would measure the joint's distance from the origin.
const MATH_Matrix* LengthMatrix(OBJ_GameObject* object)
{
    if (const MATH_Matrix* initial = OBJ_GetInitialMatrix(object))
    {
        return initial;
    }
    const OBJ_HierarchyData* hierarchy = object->base ? object->base->hierarchy : nullptr;
    return hierarchy && hierarchy->father ? &hierarchy->local : &object->matrices[0];
}

OBJ_GameObject* LoadedFather(const OBJ_GameObject* object)
{
    return object && object->base && object->base->hierarchy ? object->base->hierarchy->initialFather : nullptr;
}

// The hierarchy recomputes only an object with a current father, which an unattached one never has: a
// chain of free-standing objects is spared the calls.
void ComputeGlobal(OBJ_GameObject* joint)
{
    if (joint->identityFlags & OBJ_ID_ATTACHED)
    {
        OBJ_ComputeGlobalMatrix(joint);
    }
}

void ComputeLocal(OBJ_GameObject* joint)
{
    if (joint->identityFlags & OBJ_ID_ATTACHED)
    {
        OBJ_ComputeLocalMatrix(joint);
    }
}

// The joint's world matrix from the local matrices up its fathers; no matrix is written, so that a step that is
// still placing the object and its channels finds them as it left them.
MATH_Matrix PosedWorld(OBJ_GameObject* joint)
{
    MATH_Matrix world;
    if (!OBJ_ComputeHierarchyMatrix(joint, &world, true))
    {
        world = joint->matrices[0];
    }
    return world;
}

float TranslationLength(OBJ_GameObject* object)
{
    const MATH_Vector t = Row(LengthMatrix(object), 3);
    return MATH_Vec3Length(&t);
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_IKData*>(MDF_AllocData(sizeof(MDF_IKData)));
    modifier->data = data;
    modifier->flags |= MDF_FLAG_DISPLAY;
    data->reachFactor = 1.0f;
    data->savedRoot = data->savedMiddle = data->savedEnd = SavedIdentity();
    if (const auto* from = static_cast<const MDF_IKData*>(templateData))
    {
        // A copy binds to its own chain at its first solve: the template's joints are another object's.
        data->storedWord = from->storedWord;
        data->reachFactor = from->reachFactor;
    }
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_IKData*>(modifier->data);
    modifier->flags |= MDF_FLAG_DISPLAY;
    LOA_ReadInt(cursor, 0);
    LOA_ReadInt(cursor, 0);
    data->storedWord = LOA_ReadInt(cursor, 0);
    data->reachFactor = LOA_ReadFloat(cursor, 0);
    return 16;
}

void Apply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_IKData*>(modifier->data);
    if (!data->end && DISP_CurrentContext)
    {
        MDF_IK_Bind(DISP_CurrentContext->currentObject, data);
    }
    MDF_IK_Solve(data);
}
} // namespace

void MDF_IK_Register()
{
    MDF_RegisterType(
        {MDF_TYPE_TWO_BONE_IK, Create, MDF_DestroyData, Apply, MDF_EmptyOperation, Load, nullptr, nullptr});
}

MDF_IKData* MDF_IK_Find(const OBJ_GameObject* object)
{
    const MDF_Modifier* modifier = MDF_FindModifier(object, MDF_TYPE_TWO_BONE_IK, 1, 0);
    return modifier ? static_cast<MDF_IKData*>(modifier->data) : nullptr;
}

void MDF_IK_Bind(OBJ_GameObject* object, MDF_IKData* data)
{
    data->end = object;
    data->middle = LoadedFather(object);
    data->root = LoadedFather(data->middle);
    data->firstLength = data->middle ? TranslationLength(data->middle) : 0.0f;
    data->secondLength = object ? TranslationLength(object) : 0.0f;
}

void MDF_IK_SaveChains(OBJ_GameObject*, ANI_ChannelList* channels, MDF_IKChains which)
{
    const std::uint32_t count = ANI_GetChannelCount(channels);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* channel = ANI_GetChannel(channels, i);
        MDF_IKData* data = channel ? MDF_IK_Find(channel) : nullptr;
        if (!data)
        {
            continue;
        }
        const bool bound = data->root && data->middle && data->end;
        if (which == MDF_IKChains::Posed)
        {
            if (bound)
            {
                data->savedRoot = PosedWorld(data->root);
                data->savedMiddle = PosedWorld(data->middle);
                data->savedEnd = PosedWorld(data->end);
            }
            continue;
        }
        if (!bound)
        {
            MDF_IK_Bind(channel, data);
        }
        if (data->root && data->middle && data->end)
        {
            OBJ_ComputeGlobalMatrixChain(channel);
            if (!bound || which == MDF_IKChains::All)
            {
                data->savedRoot = data->root->matrices[0];
                data->savedMiddle = data->middle->matrices[0];
                data->savedEnd = data->end->matrices[0];
            }
        }
    }
}

void MDF_IK_Solve(MDF_IKData* data)
{
    if (!data || !data->root || !data->middle || !data->end || !(data->reachFactor > 0.0f) ||
        !(data->firstLength > 0.0f) || !(data->secondLength > 0.0f))
    {
        return;
    }
    OBJ_GameObject* root = data->root;
    OBJ_GameObject* middle = data->middle;
    OBJ_GameObject* end = data->end;
    ComputeGlobal(root);
    ComputeGlobal(middle);
    ComputeGlobal(end);
    MATH_Matrix* m0 = &root->matrices[0];
    MATH_Matrix* m1 = &middle->matrices[0];
    MATH_Matrix* m2 = &end->matrices[0];
    const MATH_Vector p0 = Row(m0, 3);
    MATH_Vector p2 = Row(m2, 3);
    MATH_Vector toEnd = Sub(p2, p0);
    float dSq = MATH_Vec3LengthSq(&toEnd);
    float d = std::sqrt(dSq);
    // An end on the root gives no direction to bend in.
    if (!(d > 0.0f))
    {
        return;
    }
    const float a = data->firstLength;
    const float b = data->secondLength;
    const float reach = (a + b) * data->reachFactor;
    if (d > reach)
    {
        toEnd = Scaled(toEnd, reach / d);
        MATH_Vec3Add(&p2, &p0, &toEnd);
        SetRow(m2, 3, p2);
        d = reach;
        dSq = reach * reach;
    }
    const float x = (a * a - b * b + d * d) / (2.0f * d);
    const float h = MATH_FastSqrt(a * a - x * x);
    MATH_Vector bend;
    MATH_Vector along;
    // The line to the end is normalised by the length already taken.
    if (!Normalised(Cross(Row(m1, 2), toEnd), &bend) || !NormalisedBy(toEnd, dSq, d, &along))
    {
        return;
    }
    MATH_Vector p1 = p0;
    const MATH_Vector alongX = Scaled(along, x);
    const MATH_Vector bendH = Scaled(bend, h);
    MATH_Vec3AddTo(&p1, &alongX);
    MATH_Vec3AddTo(&p1, &bendH);
    // Every row is computed before any is written, so a degenerate chain stays as it was.
    const MATH_Vector rootBone = Sub(p1, p0);
    const MATH_Vector middleBone = Sub(p2, p1);
    MATH_Vector r0x, r0z, r1x, r1z;
    if (!Normalised(rootBone, &r0x) || !Normalised(Cross(rootBone, Row(m0, 1)), &r0z) ||
        !Normalised(middleBone, &r1x) || !Normalised(Cross(middleBone, Row(m1, 1)), &r1z))
    {
        return;
    }
    SetRow(m1, 3, p1);
    SetRow(m0, 0, r0x);
    SetRow(m0, 2, r0z);
    SetRow(m0, 1, Cross(r0z, r0x));
    MarkRowsWritten(m0);
    ComputeLocal(root);
    SetRow(m1, 0, r1x);
    SetRow(m1, 2, r1z);
    SetRow(m1, 1, Cross(r1z, r1x));
    MarkRowsWritten(m1);
    ComputeLocal(middle);
    ComputeLocal(end);
    // Hierarchy data comes and goes with the attached bit, which lies in the object's own line: a
    // free-standing root's base data is not read.
    if ((root->identityFlags & OBJ_ID_ATTACHED) && root->base && root->base->hierarchy)
    {
        const MATH_Matrix* initial = OBJ_GetInitialMatrix(root);
        SetRow(&root->base->hierarchy->local, 3, Row(initial ? initial : &root->matrices[0], 3));
    }
}

void MDF_SolveTwoBoneIK(MATH_Matrix* root, MATH_Matrix* middle, const MATH_Matrix* end, float a, float b)
{
    const MATH_Vector p0 = Row(root, 3);
    const MATH_Vector p2 = Row(end, 3);
    const MATH_Vector toEnd = Sub(p2, p0);
    const float d = MATH_Vec3Length(&toEnd);
    if (!(d > 0.0f))
    {
        return;
    }
    const float x = (a * a - b * b + d * d) / (2.0f * d);
    const float h = MATH_FastSqrt(a * a - x * x);
    MATH_Vector direction;
    MATH_Vector w;
    if (!Normalised(toEnd, &direction))
    {
        return;
    }
    const MATH_Vector s = Scaled(direction, x);
    if (!Normalised(Cross(s, Cross(Row(root, 2), s)), &w))
    {
        return;
    }
    MATH_Vector p1 = p0;
    const MATH_Vector wh = Scaled(w, h);
    MATH_Vec3AddTo(&p1, &s);
    MATH_Vec3AddTo(&p1, &wh);
    const MATH_Vector k = Sub(p1, p0);
    const MATH_Vector j = Sub(p2, p1);
    MATH_Vector r0x, r0z, r1x, r1z;
    if (!Normalised(Cross(Row(root, 1), k), &r0x) || !Normalised(k, &r0z) || !Normalised(j, &r1z) ||
        !Normalised(Cross(Row(middle, 1), j), &r1x))
    {
        return;
    }
    SetRow(middle, 3, p1);
    SetRow(root, 0, r0x);
    SetRow(root, 2, r0z);
    SetRow(root, 1, Cross(r0z, r0x));
    MarkRowsWritten(root);
    SetRow(middle, 0, r1x);
    SetRow(middle, 2, r1z);
    SetRow(middle, 1, Cross(r1z, r1x));
    MarkRowsWritten(middle);
}
