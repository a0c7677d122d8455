/*
 * Takes one game object through the display: it finds the visual, selects the sort bucket of the
 * visual's layer, sets up the context's flags and current object, and asks the graphic type's
 * Prepare whether there is anything to draw. Only then does Render run, with the object's matrix
 * on the stack and in the driver. Render finds its input in the shared current context, so the
 * context has to be filled before either callback is called. Past the early return, each push is
 * matched by a drop and the default sort bucket is selected again at the end.
 */
#include "engine/display/renderobject.h"

#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/sort.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

namespace
{
constexpr std::uint32_t kKeptRenderStateFlags = 0x10804;
constexpr std::uint32_t kRenderStateDeferred = 0x400;
constexpr std::uint32_t kRenderFlagCameraAligned = 0x40000000;
constexpr std::uint32_t kSecondFlagFacing = 0x800000;
// AI events around the drawing of an object with an AI instance.
constexpr int kEventBeforeDraw = 0;
constexpr int kEventAfterDraw = 1;

// The object's scale and position with the camera's orientation: the scale matrix times the camera's
// rotation, at the object's position.
void PushCameraAligned(DISP_DisplayContext* context, const MATH_Matrix* matrix)
{
    MATH_Vector scale;
    MATH_MatrixGetScale(&scale, matrix);
    const float factors[3] = {scale.x, scale.y, scale.z};
    const MATH_Matrix& camera = context->camera.placement;
    MATH_Matrix aligned;
    MATH_MatrixSetIdentity(&aligned);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // Row r of the camera's rotation is multiplied by scale factor r, so the scaling acts
            // along the object's own axes before the turn. With scale (2, 1, 1), row 0 is twice
            // the camera's row 0 and the other two rows are copied as they are.
            aligned.m[row][column] = camera.m[row][column] * factors[row];
        }
    }
    const MATH_Vector position{matrix->m[3][0], matrix->m[3][1], matrix->m[3][2]};
    MATH_SetTranslation(&aligned, &position);
    aligned.flags |= MATH_MF_ROTATION;
    DISP_MatrixStack_Push(&context->stack, &aligned);
}

void PushObjectMatrix(DISP_DisplayContext* context, OBJ_GameObject* object)
{
    if (object->secondFlags & kSecondFlagFacing)
    {
        DISP_PushFacingMatrix(context, object);
    }
    else
    {
        DISP_MatrixStack_Push(&context->stack, &object->matrices[0]);
    }
}

// Hands the top of the stack to the driver as the object's matrix.
void SetTopMatrix(DISP_DisplayContext* context)
{
    context->camera.currentMatrix = context->stack.top;
    context->driver.v_SetObjectMatrix(context->stack.top);
}

bool HasAiInstance(const OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_AI) && object->extended && object->extended->ai;
}
} // namespace

void DISP_RenderObject(OBJ_GameObject* object)
{
    DISP_RenderObjectRaising(object, true);
}

void DISP_RenderObjectRaising(OBJ_GameObject* object, bool events)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    OBJ_Visual* visual =
        object && (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
    DISP_GraphicObject* graphic = visual ? visual->graphicObject : nullptr;
    if (!graphic || !graphic->type->Render)
    {
        // Leaves before the context or the selected bucket is touched, so an object without a
        // drawable visual has no side effects.
        return;
    }
    DISP_GraphicObjectType* type = graphic->type;
    DISP_Sort_SelectBucket(DISP_Sort_BucketOfLayer(visual->order));
    // Bit 0x400 is not in the kept mask, so a deferral mark left by an earlier object does not
    // carry over to this one.
    context->renderStateFlags &= kKeptRenderStateFlags;
    context->currentRenderFlags = DISP_MergeRenderFlags(context->baseRenderFlags, visual->flags);
    context->currentObject = object;
    context->currentGraphicObject = nullptr;
    context->work->workFlags = 0;
    DISP_GraphicObject* standIn = nullptr;
    // Prepare needs the current object and flags set above: the detail selector reads the object's
    // fade level and replaces currentRenderFlags. That is why the camera-aligned bit is tested
    // only afterwards.
    if (type->Prepare && type->Prepare(visual, &standIn))
    {
        // In this mode the driver still receives the object's matrix, but Render and the AI events
        // are left out.
        if (context->displayModes & DISP_MODE_NO_DEVICE_FRAME)
        {
            DISP_MatrixStack_Push(&context->stack, &object->matrices[0]);
            SetTopMatrix(context);
            DISP_MatrixStack_Drop(&context->stack);
        }
        else
        {
            // Decided once, so the two events stay paired even if the object's AI instance changes
            // while it is drawn.
            const bool ai = events && HasAiInstance(object);
            if (ai)
            {
                DISP_RaiseObjectEvent(object, kEventBeforeDraw);
            }
            if (context->currentRenderFlags & kRenderFlagCameraAligned)
            {
                PushCameraAligned(context, &object->matrices[0]);
            }
            else
            {
                PushObjectMatrix(context, object);
            }
            SetTopMatrix(context);
            type->Render(object);
            DISP_MatrixStack_Drop(&context->stack);
            if (ai)
            {
                DISP_RaiseObjectEvent(object, kEventAfterDraw);
            }
        }
    }
    else
    {
        // A refused Prepare still leaves the driver with this object's matrix.
        PushObjectMatrix(context, object);
        SetTopMatrix(context);
        DISP_MatrixStack_Drop(&context->stack);
    }
    context->renderStateFlags &= ~kRenderStateDeferred;
    DISP_Sort_SelectBucket(DISP_SORT_DEFAULT_BUCKET);
}

// Builds the rotation from the line camera to object, with the camera's negated second row as the
// up direction, then turns the third row round. Position and scale come from the object, its
// rotation is ignored.
void DISP_PushFacingMatrix(DISP_DisplayContext* context, OBJ_GameObject* object)
{
    const MATH_Matrix& matrix = object->matrices[0];
    const MATH_Matrix& camera = context->camera.placement;
    const MATH_Vector position{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
    const MATH_Vector direction{position.x - camera.m[3][0], position.y - camera.m[3][1], position.z - camera.m[3][2]};
    const MATH_Vector up{-camera.m[1][0], -camera.m[1][1], -camera.m[1][2]};
    MATH_Matrix facing;
    MATH_MatrixSetIdentity(&facing);
    MATH_MatrixSetSight(&facing, &direction, &up, true);
    for (float& value : facing.m[2])
    {
        value = -value;
    }
    // The loop ran over all four columns, so the fourth is written back as a plain zero.
    facing.m[2][3] = 0.0f;
    MATH_SetTranslation(&facing, &position);
    // The scale flag starts cleared and the scale is applied only when the object's own matrix
    // carries one.
    facing.flags = (facing.flags & ~MATH_MF_SCALE) | MATH_MF_ROTATION;
    if (matrix.flags & MATH_MF_SCALE)
    {
        MATH_Vector scale;
        MATH_MatrixGetScale(&scale, &matrix);
        MATH_MatrixSetScale(&facing, &scale);
    }
    DISP_MatrixStack_Push(&context->stack, &facing);
}
