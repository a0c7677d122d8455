// The view natives on a world of one view drawn through a display context: field of view and its
// notifications, the ramp, projection both ways, views added and removed, and view numbers outside.
#include "engine/ai/natives/aiview.h"

#include "engine/base/matrix.h"
#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "tests/support/ai_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

#include <memory>

namespace aiview_test
{
// Counts calls made through the view's update pointer, which is a plain function and so needs a
// global. SetUp zeroes it, and the field of view test zeroes it again before each step.
int g_updates = 0;
void CountUpdate(WOR_View*)
{
    ++g_updates;
}

// The tests share one world whose view 0 draws through a 640 by 480 context. Both engine globals
// are saved and put back, because the natives read the current world and may change the current
// display context.
class ViewNativeTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        m_world = std::make_unique<WOR_World>();
        m_context = std::make_unique<DISP_DisplayContext>();
        m_context->screenWidth = 640;
        m_context->screenHeight = 480;
        // The camera is initialised before its fields are set, so the fractions and the field of
        // view below are the ones the projection is computed from. That computation also gives
        // focalX a real value for later comparison.
        DISP_Camera_Init(&m_context->camera);
        m_context->camera.viewWidthFraction = 1.0f;
        m_context->camera.viewHeightFraction = 1.0f;
        m_context->camera.fieldOfView = 1.0f;
        m_context->projection = {0, 1.0f, 0.75f, 0};
        DISP_Camera_ComputeProjection(&m_context->projection, &m_context->camera, 640, 480);
        DISP_Camera_ComputeViewMatrix(&m_context->camera);
        // The tests address this view as number 0, so any other number ends the setup here.
        ASSERT_EQ(WOR_AddView(m_world.get()), 0);
        m_world->views[0].context = m_context.get();
        m_world->views[0].update = CountUpdate;
        m_savedWorld = WOR_CurrentWorld;
        m_savedContext = DISP_CurrentContext;
        WOR_CurrentWorld = m_world.get();
        g_updates = 0;
    }
    void TearDown() override
    {
        WOR_CurrentWorld = m_savedWorld;
        DISP_CurrentContext = m_savedContext;
        // The view array is released by hand while the world that points to it still exists, and
        // after the global has stopped pointing to this world.
        MEM_Free(m_world->views);
        AiTest::TearDown();
    }

    // A point `distance` in front of the camera, on its sight axis.
    MATH_Vector OnAxis(float distance) const
    {
        // Row 3 of the placement holds the camera's position and row 2 its sight axis, so the
        // point is row 3 plus distance times row 2. A negative distance gives a point behind the
        // camera.
        const MATH_Matrix& p = m_context->camera.placement;
        return {p.m[3][0] + distance * p.m[2][0], p.m[3][1] + distance * p.m[2][1], p.m[3][2] + distance * p.m[2][2]};
    }

    std::unique_ptr<WOR_World> m_world;
    std::unique_ptr<DISP_DisplayContext> m_context;
    WOR_World* m_savedWorld = nullptr;
    DISP_DisplayContext* m_savedContext = nullptr;
};

TEST_F(ViewNativeTest, TheFieldOfViewChangesOnlyWhenItDiffers)
{
    struct Step
    {
        void (*set)(std::int32_t, float);
        float value;
        float stored;
        int updates;
    };
    // The steps run in order on the same view, each from the value the last one left. The field
    // starts at 1.0; 0 stands for the default 0.71, which is a change. Repeating 0, or giving 0.71
    // itself, changes nothing, and 1.2 is a change again.
    const Step steps[] = {
        {AI_View_SetFieldOfView, 0.0f, 0.71f, 1},
        {AI_View_SetFieldOfView, 0.0f, 0.71f, 0},
        {AI_View_SetFieldOfViewRecorded, 0.71f, 0.71f, 0},
        {AI_View_SetFieldOfViewUnrecorded, 1.2f, 1.2f, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.value);
        g_updates = 0;
        // Cleared before each step so that the check below can tell a setter that made the view's
        // context current from one that left early.
        DISP_CurrentContext = nullptr;
        const float focal = m_context->camera.focalX;
        step.set(0, step.value);
        EXPECT_FLOAT_EQ(AI_View_GetFieldOfView(0), step.stored);
        EXPECT_EQ(g_updates, step.updates);
        EXPECT_EQ(DISP_CurrentContext, step.updates ? m_context.get() : nullptr);
        EXPECT_EQ(m_context->camera.focalX != focal, step.updates != 0) << "the projection follows";
    }
}

TEST_F(ViewNativeTest, TheRampFollowsTheEventPlayed)
{
    EVE_Event event{};
    event.duration = 60;
    EVE_RunState state{};
    state.time = 0.5f;
    EVE_Context* context = EVE_GetContext();
    // The context is copied first and restored below, since it is about to point at locals of this
    // test that die with it.
    const EVE_Context saved = *context;
    context->worldPass = 1;
    context->event = &event;
    context->runState = &state;
    // The run state's time is a fraction of the event, not a frame count: at 0.5 the ramp gives
    // 0.5 + 0.5 * (1.0 - 0.5) = 0.75, whatever the length of 60.
    AI_View_RampFieldOfView(0, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(AI_View_GetFieldOfView(0), 0.75f);
    // The time is still 0.5, so a plain blend would give 0.7. With length 0 the end value 0.9 is
    // taken instead.
    event.duration = 0;
    AI_View_RampFieldOfView(0, 0.5f, 0.9f);
    EXPECT_FLOAT_EQ(AI_View_GetFieldOfView(0), 0.9f) << "an event without length gives the end";
    *context = saved;
    AI_View_RampFieldOfView(0, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(AI_View_GetFieldOfView(0), 1.0f) << "outside event tracks";
}

TEST_F(ViewNativeTest, ProjectionBothWays)
{
    // Screen positions are fractions of the view, so a point on the sight axis lands at 0.5, 0.5.
    // The depth in z is positive in front of the camera.
    const MATH_Vector centre = AI_View_ProjectPoint(0, OnAxis(5.0f));
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    EXPECT_GT(centre.z, 0.0f);
    const MATH_Vector behind = AI_View_ProjectPoint(0, OnAxis(-5.0f));
    EXPECT_EQ(behind.x, DISP_BEHIND_CAMERA);
    EXPECT_EQ(behind.y, DISP_BEHIND_CAMERA);
    EXPECT_EQ(behind.z, DISP_BEHIND_CAMERA);
    // The z passed in is the distance along the sight axis, so the middle of the screen at 5 must
    // give back the point that was projected above.
    const MATH_Vector back = AI_View_UnprojectPoint(0, {0.5f, 0.5f, 5.0f});
    const MATH_Vector expected = OnAxis(5.0f);
    EXPECT_NEAR(back.x, expected.x, 1e-3f);
    EXPECT_NEAR(back.y, expected.y, 1e-3f);
    EXPECT_NEAR(back.z, expected.z, 1e-3f);
    // A camera without size: the marks, not a division by zero.
    m_context->camera.viewWidth = 0.0f;
    EXPECT_EQ(AI_View_ProjectPoint(0, OnAxis(5.0f)).x, DISP_BEHIND_CAMERA);
    // A view without a context has no camera to work with, and the result is a zero vector rather
    // than the behind-camera mark.
    m_world->views[0].context = nullptr;
    const MATH_Vector none = AI_View_UnprojectPoint(0, {0.5f, 0.5f, 5.0f});
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

TEST_F(ViewNativeTest, AddedViewsReuseRemovedSlotsAndStartAtTheOrigin)
{
    // View 0 comes from SetUp, so the first view added by the native is number 1. It draws through
    // the same context as view 0.
    EXPECT_EQ(CallWithInts(12501, {0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(m_world->views[1].context, m_context.get());
    CallWithInts(12508, {1});
    // The native returns a vector, so the stack top holds the address of its floats. They are read
    // before the next native is called.
    const float* position = static_cast<const float*>(Top().address);
    EXPECT_EQ(position[0], 0.0f);
    EXPECT_EQ(position[1], 0.0f);
    CallWithInts(12510, {1});
    const float* size = static_cast<const float*>(Top().address);
    EXPECT_EQ(size[0], 1.0f);
    EXPECT_EQ(size[1], 1.0f);
    EXPECT_EQ(size[2], 0.0f);
    CallWithInts(12502, {1});
    EXPECT_EQ(CallWithInts(12501, {0, 0, 0, 0, 0}), 1) << "the removed slot again";
    // Still two views: the removal left slot 1 free and the second add took it instead of growing
    // the table.
    EXPECT_EQ(m_world->viewCount, 2u);
    EXPECT_EQ(CallWithInts(12512, {0}), 640);
}

TEST_F(ViewNativeTest, ViewNumbersOutsideTheWorldAndNoWorldChangeNothing)
{
    OBJ_GameObject* camera = OBJ_GameObject_Create(0);
    EXPECT_EQ(AI_View_SetCameraObject(camera, 0), nullptr);
    EXPECT_EQ(AI_View_GetCameraObject(0), camera);
    // One number below the range, the first one past the single view, and one far outside.
    for (std::int32_t n : {-1, 1, 1000})
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(AI_View_SetCameraObject(camera, n), nullptr);
        AI_View_SetFieldOfView(n, 0.3f);
        AI_View_RampFieldOfView(n, 0.3f, 0.4f);
        EXPECT_EQ(AI_View_GetFieldOfView(n), 0.0f);
        EXPECT_EQ(AI_View_GetCameraObject(n), nullptr);
        EXPECT_EQ(AI_View_IsObjectVisible(camera, n), 0);
        // An unknown view gives 0 here, not DISP_BEHIND_CAMERA, so callers can tell the two cases
        // apart.
        EXPECT_EQ(AI_View_ProjectPoint(n, OnAxis(5.0f)).x, 0.0f);
        EXPECT_EQ(CallWithInts(12512, {n}), 0);
    }
    // The value from SetUp is still there, so none of the calls with bad numbers reached view 0.
    EXPECT_FLOAT_EQ(AI_View_GetFieldOfView(0), 1.0f);
    WOR_CurrentWorld = nullptr;
    EXPECT_EQ(AI_View_GetCameraObject(0), nullptr);
    EXPECT_EQ(CallWithInts(12501, {0, 0, 0, 0, 0}), 0);
    OBJ_GameObject_Remove(camera, 0);
}
TEST_F(ViewNativeTest, AnObjectIsVisibleInFrontOfTheViewsCameraOnly)
{
    // The view's matrix places the camera; take the sight axis it gives.
    MATH_Matrix& placement = m_world->views[0].camera;
    placement = MATH_IdentityMatrix;
    // The context's camera is set from the view's matrix so that both describe the same placement.
    // OnAxis reads the context's camera, and so the test points lie on the axis of that matrix.
    DISP_Camera_SetFromMatrix(&m_context->camera, &placement);
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    // A box reaching 1 to each side lies wholly in front of the camera at distance 10 and wholly
    // behind it at -10.
    object->volume->min = {-1, -1, -1};
    object->volume->max = {1, 1, 1};
    struct Case
    {
        float distance;
        std::int32_t visible;
    };
    for (const Case& c : {Case{10.0f, 1}, Case{-10.0f, 0}})
    {
        const MATH_Vector at = OnAxis(c.distance);
        object->matrices[0] = MATH_IdentityMatrix;
        object->matrices[0].m[3][0] = at.x;
        object->matrices[0].m[3][1] = at.y;
        object->matrices[0].m[3][2] = at.z;
        // The translation was written straight into the elements, so the flags copied from the
        // identity matrix have to be worked out again.
        MATH_MatrixUpdateFlags(&object->matrices[0]);
        EXPECT_EQ(AI_View_IsObjectVisible(object, 0), c.visible) << c.distance;
    }
    EXPECT_EQ(AI_View_IsObjectVisible(nullptr, 0), 0);
    OBJ_GameObject_Remove(object, 0);
}

} // namespace aiview_test
