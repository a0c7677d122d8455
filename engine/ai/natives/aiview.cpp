/*
 * Lets scripts drive the current world's views, and ends in the table that ties native numbers to
 * handlers. A handler takes its arguments from the value stack, calls a plain function and pushes
 * any result. Those functions find the view by number on each call, and reach its camera through
 * the view's display context. A view added here borrows the context of view 0, so a field of view
 * set through one of them shows in the other.
 */
#include "engine/ai/natives/aiview.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/base/matrix.h"
#include "engine/collision/frustum.h"
#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/recorder.h"
#include "engine/world/world.h"

namespace
{
// With viewCount 2, n = 1 gives the second view, while n = 2 and n = -1 give null. Callers need
// only the one null test, which also covers a missing world or view array.
WOR_View* ViewOf(std::int32_t n)
{
    WOR_World* world = WOR_CurrentWorld;
    return world && world->views && n >= 0 && static_cast<std::uint32_t>(n) < world->viewCount ? &world->views[n]
                                                                                               : nullptr;
}

DISP_Camera* CameraOf(std::int32_t n)
{
    WOR_View* view = ViewOf(n);
    return view && view->context ? &view->context->camera : nullptr;
}

// Stores the field of view and brings the camera's projection up to date.
void ApplyFieldOfView(WOR_View* view, float fieldOfView)
{
    DISP_DisplayContext* context = view->context;
    // The update callback runs before the new value is stored, so nothing it does to the camera
    // can overwrite that value. It runs even when the view has no context.
    if (view->update)
    {
        view->update(view);
    }
    if (!context)
    {
        return;
    }
    context->camera.fieldOfView = fieldOfView;
    // The projection is computed from the camera, so it must follow the store above or it would
    // keep the old angle. The context is then left as the current one after the return.
    DISP_Camera_ComputeProjection(&context->projection, &context->camera, context->screenWidth, context->screenHeight);
    DISP_CurrentContext = context;
}

// The recorder is given the view number but not the value; AI_View_SetFieldOfViewEx calls this
// after ApplyFieldOfView.
void Notify(std::int32_t n)
{
    if (ENG_Recorder)
    {
        VCR_RecordFieldOfView(ENG_Recorder, AI_GlobalObjects[0], static_cast<std::uint32_t>(n));
    }
}

// The handler of a view native: the call context is reset without being read.
template <typename F> struct ViewTraits;
// Splits a function pointer type into result and arguments. Dropping const and references lets the
// tuple own each value, so a const MATH_Vector& parameter is held as a MATH_Vector.
template <typename R, typename... A> struct ViewTraits<R (*)(A...)>
{
    using Result = R;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
};

// One handler is generated for each function named in the table. The function's signature decides
// what is taken from the stack, so changing a parameter also changes what scripts must push. A
// void function pushes nothing, and a vector result has its own push.
template <auto Implementation> AI_Word ViewNative(AI_Node* node)
{
    using Traits = ViewTraits<decltype(Implementation)>;
    AI_TakeTarget();
    typename Traits::Args args;
    AI_Frame_TakeAll(args, std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>{});
    if constexpr (std::is_void_v<typename Traits::Result>)
    {
        std::apply(Implementation, args);
    }
    else if constexpr (std::is_same_v<typename Traits::Result, MATH_Vector>)
    {
        AI_Stack_PushVector(std::apply(Implementation, args));
    }
    else
    {
        AI_Frame_Push(std::apply(Implementation, args));
    }
    return AI_Next(node);
}

OBJ_GameObject* SwapCameraObject(OBJ_GameObject* object, std::int32_t n)
{
    return AI_View_SetCameraObject(object, n);
}

// Five arguments, none of them used.
AI_Word AddView(AI_Node* node)
{
    AI_TakeTarget();
    // The arguments must still come off, or they would stay on the stack beneath the result.
    AI_Stack_Drop(5);
    WOR_World* world = WOR_CurrentWorld;
    std::int32_t n = 0;
    if (world && world->views)
    {
        n = WOR_AddView(world);
        // Only the pointer is copied: the new view and view 0 share one camera, projection and
        // screen size.
        world->views[n].context = world->views[0].context;
    }
    AI_Stack_PushInt(n);
    return AI_Next(node);
}

// The view stays in the array and viewCount is unchanged, so the other views keep their numbers
// and this number is still accepted by the other natives.
void RemoveView(std::int32_t n)
{
    if (WOR_View* view = ViewOf(n))
    {
        view->flags &= static_cast<std::uint8_t>(~WOR_VIEW_ACTIVE);
        view->update = nullptr;
    }
}

// The viewport holds x, y, width and height and is set as a whole, so the current size is passed
// back unchanged. The z of v is ignored.
void SetPosition(std::int32_t n, MATH_Vector v)
{
    if (WOR_View* view = ViewOf(n))
    {
        WOR_SetViewport(view, v.x, v.y, view->viewport[2], view->viewport[3]);
    }
}

MATH_Vector GetPosition(std::int32_t n)
{
    const WOR_View* view = ViewOf(n);
    return view ? MATH_Vector{view->viewport[0], view->viewport[1], 0.0f} : MATH_Vector{};
}

void SetSize(std::int32_t n, MATH_Vector v)
{
    if (WOR_View* view = ViewOf(n))
    {
        WOR_SetViewport(view, view->viewport[0], view->viewport[1], v.x, v.y);
    }
}

MATH_Vector GetSize(std::int32_t n)
{
    const WOR_View* view = ViewOf(n);
    return view ? MATH_Vector{view->viewport[2], view->viewport[3], 0.0f} : MATH_Vector{};
}

std::int32_t GetScreenWidth(std::int32_t n)
{
    const WOR_View* view = ViewOf(n);
    return view && view->context ? view->context->screenWidth : 0;
}

MATH_Vector ProjectPoint(std::int32_t n, MATH_Vector point)
{
    return AI_View_ProjectPoint(n, point);
}

MATH_Vector UnprojectPoint(std::int32_t n, MATH_Vector screen)
{
    return AI_View_UnprojectPoint(n, screen);
}
} // namespace

// A null camera is stored like any other. A null result can mean either an unknown view or a view
// that had no camera object.
OBJ_GameObject* AI_View_SetCameraObject(OBJ_GameObject* camera, std::int32_t n)
{
    WOR_View* view = ViewOf(n);
    if (!view)
    {
        return nullptr;
    }
    OBJ_GameObject* previous = view->cameraObject;
    view->cameraObject = camera;
    return previous;
}

OBJ_GameObject* AI_View_GetCameraObject(std::int32_t n)
{
    const WOR_View* view = ViewOf(n);
    return view ? view->cameraObject : nullptr;
}

float AI_View_GetFieldOfView(std::int32_t n)
{
    const DISP_Camera* camera = CameraOf(n);
    return camera ? camera->fieldOfView : 0.0f;
}

void AI_View_SetFieldOfViewEx(std::int32_t n, float fieldOfView, bool notifyOnChange, bool notifyAlways)
{
    WOR_View* view = ViewOf(n);
    if (!view)
    {
        return;
    }
    // The default is put in before the comparison, so asking for 0 when the camera already holds
    // 0.71 counts as no change.
    const float value = fieldOfView == 0.0f ? AI_VIEW_DEFAULT_FIELD_OF_VIEW : fieldOfView;
    if (AI_View_GetFieldOfView(n) != value)
    {
        ApplyFieldOfView(view, value);
        if (notifyOnChange)
        {
            Notify(n);
        }
    }
    else if (notifyAlways)
    {
        Notify(n);
    }
}

// Tells the recorder only when the value differs from the camera's.
void AI_View_SetFieldOfView(std::int32_t n, float fieldOfView)
{
    AI_View_SetFieldOfViewEx(n, fieldOfView, true, false);
}

void AI_View_SetFieldOfViewUnrecorded(std::int32_t n, float fieldOfView)
{
    AI_View_SetFieldOfViewEx(n, fieldOfView, false, false);
}

// Tells the recorder whether or not the value differs.
void AI_View_SetFieldOfViewRecorded(std::int32_t n, float fieldOfView)
{
    AI_View_SetFieldOfViewEx(n, fieldOfView, true, true);
}

void AI_View_RampFieldOfView(std::int32_t n, float from, float to)
{
    WOR_View* view = ViewOf(n);
    if (!view)
    {
        return;
    }
    float target = to;
    const EVE_Context* context = EVE_GetContext();
    // A duration of 0 is kept out of the division and goes straight to the end value. With
    // duration 120 and time 0.5 the fraction is 0.5 / 2 = 0.25, so a ramp from 0.6 to 1.0 gives
    // 0.7. The fraction is not clamped here, and the recorder is not told.
    if (context->worldPass && context->event && context->runState && context->event->duration != 0)
    {
        target = from + (to - from) * (context->runState->time / (context->event->duration / 60.0f));
    }
    if (target != AI_View_GetFieldOfView(n))
    {
        ApplyFieldOfView(view, target);
    }
}

MATH_Vector AI_View_ProjectPoint(std::int32_t n, const MATH_Vector& point)
{
    const DISP_Camera* camera = CameraOf(n);
    if (!camera)
    {
        return {};
    }
    // A world point goes through the world-to-view matrix, not the last drawn object's.
    DISP_Camera worldCamera = *camera;
    // The matrix is switched on a local copy, so the view's own camera keeps its current matrix.
    // The pointer refers into that copy and must not outlive this function.
    worldCamera.currentMatrix = &worldCamera.worldToView;
    const MATH_Vector projected = DISP_Camera_ProjectPointInRows(&worldCamera, point);
    // A camera without size has no screen fractions: the same marks as a point behind it.
    if (projected.x == DISP_BEHIND_CAMERA || projected.y == DISP_BEHIND_CAMERA || camera->viewWidth == 0.0f ||
        camera->viewHeight == 0.0f)
    {
        return {DISP_BEHIND_CAMERA, DISP_BEHIND_CAMERA, DISP_BEHIND_CAMERA};
    }
    // With centreX 320 and viewWidth 640, a projected x of 480 gives 160 / 640 + 0.5 = 0.75.
    return {(projected.x - camera->centreX) / camera->viewWidth + 0.5f,
            (projected.y - camera->centreY) / camera->viewHeight + 0.5f, projected.z};
}

MATH_Vector AI_View_UnprojectPoint(std::int32_t n, const MATH_Vector& screen)
{
    const DISP_Camera* camera = CameraOf(n);
    if (!camera || camera->focalX == 0.0f || camera->focalY == 0.0f)
    {
        return {};
    }
    const bool perspective = camera->flags & DISP_CAMERA_PERSPECTIVE;
    // Under perspective the sideways offset grows with depth; otherwise a depth of 1 makes it
    // independent of z.
    const float depth = perspective ? screen.z : 1.0f;
    // Undoes the screen fraction and then the focal scaling. With viewWidth 640, focalX 800 and
    // depth 10, a screen x of 0.75 gives 0.25 x 640 x 10 / 800 = 2 in camera space, which the
    // placement matrix then carries into the world.
    const MATH_Vector local = {(screen.x - 0.5f) * camera->viewWidth * depth / camera->focalX,
                               (screen.y - 0.5f) * camera->viewHeight * depth / camera->focalY, screen.z};
    MATH_Vector out;
    MATH_TransformPoint(&out, &camera->placement, &local);
    return out;
}

std::int32_t AI_View_IsObjectVisible(OBJ_GameObject* object, std::int32_t n)
{
    WOR_View* view = ViewOf(n);
    if (!view)
    {
        return 0;
    }
    // The update comes before view->camera is read below, so the test uses the matrix as the
    // callback leaves it.
    if (view->update)
    {
        view->update(view);
    }
    if (!view->context || !object)
    {
        return 0;
    }
    DISP_Camera* camera = &view->context->camera;
    // The order matters: the camera takes the view's matrix, the side planes are computed from
    // that camera, and the frustum is set from it. The object test is handed no frustum, so it
    // relies on the one set just before. The context's camera keeps these changes after the
    // return.
    DISP_Camera_SetFromMatrix(camera, &view->camera);
    DISP_Camera_ComputeSidePlanes(camera);
    COL_Frustum_SetFromCamera(camera);
    // The frustum test answers 1 for an object it culls.
    return COL_Frustum_TestObject(object) ? 0 : 1;
}

// AI_Obj_Native serves the functions whose first argument is an object, ViewNative those that
// start with a view number. AddView is a handler already and is entered directly.
const AI_NativeRow AI_ViewRows[] = {
    {12500, AI_Obj_Native<SwapCameraObject>},
    {12501, AddView},
    {12502, ViewNative<RemoveView>},
    {12504, ViewNative<AI_View_GetCameraObject>},
    {12505, ViewNative<AI_View_SetFieldOfView>},
    {12506, ViewNative<AI_View_GetFieldOfView>},
    {12507, ViewNative<SetPosition>},
    {12508, ViewNative<GetPosition>},
    {12509, ViewNative<SetSize>},
    {12510, ViewNative<GetSize>},
    {12511, ViewNative<ProjectPoint>},
    {12512, ViewNative<GetScreenWidth>},
    {12513, ViewNative<GetScreenWidth>},
    {12516, AI_Obj_Native<AI_View_IsObjectVisible>},
    {12517, ViewNative<UnprojectPoint>},
    {12518, ViewNative<AI_View_RampFieldOfView>},
    {12524, ViewNative<AI_View_SetFieldOfViewUnrecorded>},
    {12525, ViewNative<AI_View_SetFieldOfViewRecorded>},
};
// Taken from the array itself, so a new row needs no other change here.
const std::size_t AI_ViewRowCount = sizeof AI_ViewRows / sizeof AI_ViewRows[0];
