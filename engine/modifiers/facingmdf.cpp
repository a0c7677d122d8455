/*
 * Rewrites the first matrix of the object being drawn, working from the camera's placement or from
 * a target object's matrix. The object comes from the display context, not from the modifier's
 * owner, so an apply without a current object changes nothing. Load steps read the data in stream
 * order and request a target by key; the applies then use whatever target pointer is set by that
 * time. Matrix rows 0 to 2 serve as axes and row 3 as position. The billboard and the copying
 * types recompute the local matrix afterwards, while the camera placement leaves it alone.
 */
#include "engine/modifiers/facingmdf.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/matrixrows.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objload.h"

#include <cstring>

namespace
{
// Dereferences the context unchecked, so it may be called just where CurrentObject has already
// returned an object.
const MATH_Matrix* Camera()
{
    return &DISP_CurrentContext->camera.placement;
}

OBJ_GameObject* CurrentObject()
{
    return DISP_CurrentContext ? DISP_CurrentContext->currentObject : nullptr;
}

void BillboardCreate(OBJ_GameObject*, MDF_Modifier* modifier, const void*)
{
    modifier->data = nullptr;
}

std::uint32_t BillboardLoad(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    modifier->flags |= MDF_FLAG_DISPLAY;
    // The value read is dropped because this type keeps no data; the size is measured from the
    // cursor's movement instead of being assumed.
    const LOA_Cursor before = *cursor;
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    return static_cast<std::uint32_t>(cursor->at - before.at);
}

void BillboardApply(MDF_Modifier*, void*)
{
    OBJ_GameObject* object = CurrentObject();
    if (!object)
    {
        return;
    }
    // The global matrix is refreshed before its rows are read. With the object at the origin, up
    // (0, 0, 1) and the camera at (0, -10, 0), the difference (0, 10, 0) crossed with up gives row
    // 0 = (1, 0, 0) and row 1 = (0, 1, 0), so row 1 points away from the camera.
    OBJ_ComputeGlobalMatrix(object);
    MATH_Matrix* m = &object->matrices[0];
    const MATH_Vector row2 = MDF_Row(m, 2);
    MATH_Vector row0;
    // Looking along its own up axis gives no heading: the matrix is left as it is.
    if (!MDF_Normalised(MDF_Cross(MDF_Sub(MDF_Row(m, 3), MDF_Row(Camera(), 3)), row2), &row0))
    {
        return;
    }
    MDF_SetRow(m, 0, row0);
    MDF_SetRow(m, 1, MDF_Cross(row2, row0));
    OBJ_ComputeLocalMatrix(object);
}

void CameraPlaceCreate(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_CameraPlaceData*>(MDF_AllocData(sizeof(MDF_CameraPlaceData)));
    modifier->data = data;
    modifier->flags |= MDF_FLAG_DISPLAY;
    // A template is copied whole, target pointer included, so both modifiers refer to the same
    // object until a load, a reinit or a group index replaces it.
    if (templateData)
    {
        std::memcpy(data, templateData, sizeof *data);
        return;
    }
    *data = {MDF_CAMERA_PLACE_LOOK_AT, -1, nullptr, -1, 5.0f, 5.0f, 5.0f};
}

std::uint32_t CameraPlaceLoad(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_CameraPlaceData*>(modifier->data);
    modifier->flags |= MDF_FLAG_DISPLAY;
    const std::uint32_t size = LOA_ReadInt(cursor, 0);
    data->mode = static_cast<std::uint8_t>(LOA_ReadInt(cursor, 0));
    data->distance = LOA_ReadFloat(cursor, 0);
    data->targetIndex = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    // The key is read even when a group index makes it useless, because the fields after it would
    // otherwise be read from the wrong place.
    const std::uint32_t key = LOA_ReadInt(cursor, 0);
    data->target = nullptr;
    if (data->targetIndex == -1)
    {
        MDF_RequestObject(key, &data->target);
    }
    data->storedA = LOA_ReadFloat(cursor, 0);
    data->storedB = LOA_ReadFloat(cursor, 0);
    data->channelKey = -1;
    // Seven four-byte reads make 28 bytes; a larger stated size means that an eighth, the channel
    // key, follows.
    if (size >= 29)
    {
        data->channelKey = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        return 32;
    }
    return 28;
}

// Floats 12 and 14 of the bounding volume exist only in the large volume; 1.0 stands in for them, and
// for a zero, so that the scale stays finite.
float OverlayBound(const OBJ_GameObject* object, int which)
{
    if (!object->volume || !(object->identityFlags & OBJ_ID_LARGE_VOLUME))
    {
        return 1.0f;
    }
    const float* floats = &object->volume->min.x;
    const float b = floats[which];
    return b != 0.0f ? b : 1.0f;
}

// Puts the object d along the camera's row 2 and builds its axes from the camera's, with row 1
// pointing back at the eye. The screen's (0, 0) corner at that depth then gives the size.
void Overlay(OBJ_GameObject* object, MATH_Matrix* m, float d)
{
    const MATH_Matrix* camera = Camera();
    MATH_Vector position;
    const MATH_Vector eye = MDF_Row(camera, 3);
    const MATH_Vector c2 = MDF_Row(camera, 2);
    MATH_Vec3AddScaled(&position, &eye, &c2, d);
    MDF_SetRow(m, 3, position);
    MDF_SetRow(m, 0, MDF_Row(camera, 0));
    MATH_Vector r1;
    MATH_Vec3Neg(&r1, &c2);
    MDF_SetRow(m, 1, r1);
    MATH_Vector r2;
    const MATH_Vector c1 = MDF_Row(camera, 1);
    MATH_Vec3Neg(&r2, &c1);
    MDF_SetRow(m, 2, r2);
    const MATH_Vector screen{0.0f, 0.0f, d};
    MATH_Vector corner;
    DISP_Camera_ScreenToCamera(&DISP_CurrentContext->camera, &corner, &screen);
    m->flags |= MATH_MF_SCALE | MATH_MF_TRANSLATION | MATH_MF_ROTATION;
    // A corner of (4, -3) with bounds 2 and 1.5 gives the scale (2, 1, 2). The rows were all
    // rewritten above, so scale does not build up over frames.
    const MATH_Vector scale{corner.x / OverlayBound(object, 12), 1.0f, -(corner.y / OverlayBound(object, 14))};
    MATH_MatrixSetScale(m, &scale);
}

// Places the object on the circle where the view from the camera touches a sphere of radius d
// around the target. With d = 3 and the camera 5 away, the centre lies 9 / 5 = 1.8 from the target
// toward the camera, and the radius is sqrt(9 - 3.24) = 2.4.
void Halo(MATH_Matrix* m, const MATH_Vector& target, float d)
{
    const MATH_Matrix* camera = Camera();
    const MATH_Vector l = MDF_Sub(MDF_Row(camera, 3), target);
    const float l2 = MATH_Vec3LengthSq(&l);
    // A camera on the target sees no silhouette.
    if (!(l2 > 0.0f))
    {
        return;
    }
    MATH_Vector position;
    MATH_Vec3AddScaled(&position, &target, &l, d * d / l2);
    MATH_Vector row1;
    MATH_Vector row2;
    if (!MDF_Normalised(l, &row1))
    {
        return;
    }
    MATH_Vec3NegInPlace(&row1);
    // Fails when the line of sight runs along the camera's row 0. Every early return comes before
    // the first row is written, so the matrix is not left half changed.
    if (!MDF_Normalised(MDF_Cross(MDF_Row(camera, 0), row1), &row2))
    {
        return;
    }
    const MATH_Vector toTarget = MDF_Sub(position, target);
    const float f2 = MATH_Vec3LengthSq(&toTarget);
    const float r = MATH_FastSqrt(d * d - f2);
    MDF_SetRow(m, 3, position);
    MDF_SetRow(m, 1, row1);
    MDF_SetRow(m, 2, row2);
    MDF_SetRow(m, 0, MDF_Cross(row1, row2));
    m->flags |= MATH_MF_SCALE | MATH_MF_TRANSLATION | MATH_MF_ROTATION;
    // Dividing by 100 makes a ring of radius 100 in the object's own units come out with radius r.
    const MATH_Vector scale{r / 100.0f, 1.0f, r / 100.0f};
    MATH_MatrixSetScale(m, &scale);
}

// Row 1 ends up pointing from the target to the object, so the opposite side faces the target. The
// position is kept; the camera's row 0 settles the roll around that line.
void LookAt(MATH_Matrix* m, const MATH_Vector& target)
{
    MATH_Vector row1;
    MATH_Vector row2;
    // A target on the object gives no direction.
    if (!MDF_Normalised(MDF_Sub(MDF_Row(m, 3), target), &row1) ||
        !MDF_Normalised(MDF_Cross(MDF_Row(Camera(), 0), row1), &row2))
    {
        return;
    }
    MDF_SetRow(m, 1, row1);
    MDF_SetRow(m, 2, row2);
    MDF_SetRow(m, 0, MDF_Cross(row1, row2));
    m->flags |= MATH_MF_ROTATION;
}

void CameraPlaceApply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_CameraPlaceData*>(modifier->data);
    OBJ_GameObject* object = CurrentObject();
    if (!object)
    {
        return;
    }
    // A group index is looked up again at each apply and overrides a loaded or channel target,
    // even with null if the lookup finds nothing.
    if (data->targetIndex != -1)
    {
        data->target = MDF_GetGroupObject(modifier, data->targetIndex);
    }
    MATH_Matrix* m = &object->matrices[0];
    switch (data->mode)
    {
    case MDF_CAMERA_PLACE_OVERLAY:
        Overlay(object, m, data->distance);
        break;
    case MDF_CAMERA_PLACE_HALO:
        if (data->target)
        {
            Halo(m, MDF_Row(&data->target->matrices[0], 3), data->distance);
        }
        break;
    case MDF_CAMERA_PLACE_LOOK_AT:
        if (data->target)
        {
            LookAt(m, MDF_Row(&data->target->matrices[0], 3));
        }
        break;
    default:
        break;
    }
}

void CameraPlaceReinit(MDF_Modifier* modifier)
{
    auto* data = static_cast<MDF_CameraPlaceData*>(modifier->data);
    if (data->channelKey == -1 || !modifier->owner)
    {
        return;
    }
    OBJ_GameObject* owner = ANI_GetChannelOwner(modifier->owner);
    OBJ_GameObject* channel = owner ? ANI_GetChannelObject(owner, data->channelKey) : nullptr;
    // A channel that is not found leaves the loaded target in place.
    if (channel)
    {
        data->target = channel;
    }
}

void TargetCreate(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_TargetData*>(MDF_AllocData(sizeof(MDF_TargetData)));
    modifier->data = data;
    modifier->flags |= MDF_FLAG_DISPLAY;
    if (templateData)
    {
        data->target = static_cast<const MDF_TargetData*>(templateData)->target;
    }
}

std::uint32_t TargetLoad(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_TargetData*>(modifier->data);
    modifier->flags |= MDF_FLAG_DISPLAY;
    LOA_ReadInt(cursor, 0);
    MDF_RequestObject(LOA_ReadInt(cursor, 0), &data->target);
    return 8;
}

// Returning null without a target lets both copying applies dereference the target with no check
// of their own.
OBJ_GameObject* FollowingObject(MDF_Modifier* modifier)
{
    const auto* data = static_cast<const MDF_TargetData*>(modifier->data);
    return data && data->target ? CurrentObject() : nullptr;
}

void CopyRotationApply(MDF_Modifier* modifier, void*)
{
    OBJ_GameObject* object = FollowingObject(modifier);
    if (!object)
    {
        return;
    }
    MATH_Matrix rotation = MATH_IdentityMatrix;
    MATH_MatrixCopyRotationOnly(&rotation, &static_cast<MDF_TargetData*>(modifier->data)->target->matrices[0]);
    MATH_MatrixCopyRotation(&object->matrices[0], &rotation);
    OBJ_ComputeLocalMatrix(object);
}

void CopyPositionApply(MDF_Modifier* modifier, void*)
{
    OBJ_GameObject* object = FollowingObject(modifier);
    if (!object)
    {
        return;
    }
    const MATH_Vector t = MDF_Row(&static_cast<MDF_TargetData*>(modifier->data)->target->matrices[0], 3);
    MATH_SetTranslation(&object->matrices[0], &t);
    OBJ_ComputeLocalMatrix(object);
}
} // namespace

// The entries are positional. Destroy and reinit share a signature, as do apply and the operation
// after it, so swapping such a pair would still compile.
void MDF_Facing_Register()
{
    MDF_RegisterType({MDF_TYPE_BILLBOARD, BillboardCreate, MDF_EmptyModifierOperation, BillboardApply,
                      MDF_EmptyOperation, BillboardLoad, MDF_EmptyModifierOperation, nullptr});
    MDF_RegisterType({MDF_TYPE_CAMERA_PLACE, CameraPlaceCreate, MDF_DestroyData, CameraPlaceApply, MDF_EmptyOperation,
                      CameraPlaceLoad, CameraPlaceReinit, nullptr});
    MDF_RegisterType({MDF_TYPE_COPY_ROTATION, TargetCreate, MDF_DestroyDataClear, CopyRotationApply, MDF_EmptyOperation,
                      TargetLoad, nullptr, nullptr});
    MDF_RegisterType({MDF_TYPE_COPY_POSITION, TargetCreate, MDF_DestroyDataClear, CopyPositionApply, MDF_EmptyOperation,
                      TargetLoad, nullptr, nullptr});
}
