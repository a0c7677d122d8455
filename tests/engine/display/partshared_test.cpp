/*
 * Checks small helpers that the display code shares: the prepare step with its placeholder shape,
 * the frame time as one object sees it, the lookup of a force source, and the saturating number
 * conversions. The tests build their objects on the stack and call each helper directly. Those
 * that touch process-wide state, the frame clock and the effect hooks, reset it at the end,
 * because later tests in the same run read the same globals.
 */
#include "engine/display/partshared.h"

#include "engine/base/engclock.h"
#include "engine/base/saturate.h"
#include "engine/display/displaycontext.h"
#include "engine/display/effecthooks.h"
#include "engine/display/placeholders.h"
#include "engine/gfx/effect.h"
#include "engine/world/gameobject.h"
#include "tests/engine/display/display_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace partshared_test
{
TEST(PartSharedTest, PrepareDrawsAlwaysAndStandsInOnlyInPlaceholderMode)
{
    DisplayContextScope context;
    GFX_InstallDisplayHooks();
    // A non-null start value, never dereferenced, so the null check below proves that the call
    // wrote to it.
    DISP_GraphicObject* out = reinterpret_cast<DISP_GraphicObject*>(1);
    context->displayModes = 0;
    EXPECT_EQ(DISP_SharedPrepare(nullptr, &out), 1);
    EXPECT_EQ(out, nullptr);
    context->displayModes = DISP_MODE_PLACEHOLDERS;
    EXPECT_EQ(DISP_SharedPrepare(nullptr, &out), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out, DISP_GetPlaceholderShape(13));
    DISP_ReleasePlaceholderShapes();
    DISP_SetEffectHooks({});
}

TEST(PartSharedTest, FrameTimeIsAbsoluteAndScaledByTheOwnersFactor)
{
    const float saved = TIM_Clock.frameTime;
    TIM_Clock.frameTime = -0.02f;
    OBJ_GameObject object{};
    EXPECT_FLOAT_EQ(DISP_ObjFrameTimeAbs(&object), 0.02f) << "rewinding: negative frame time";
    OBJ_ExtendedData extended{};
    extended.timeFactor = 0.5f;
    object.extended = &extended;
    EXPECT_FLOAT_EQ(DISP_ObjFrameTimeAbs(&object), 0.01f);
    // Attached: the father's factor.
    OBJ_GameObject father{};
    OBJ_ExtendedData fatherExtended{};
    fatherExtended.timeFactor = 2.0f;
    father.extended = &fatherExtended;
    OBJ_HierarchyData hierarchy{};
    hierarchy.father = &father;
    OBJ_BaseData base{};
    base.hierarchy = &hierarchy;
    object.base = &base;
    // The object's own factor of 0.5 is still in place. The result 0.04 is 0.02 * 2.0, so the
    // father's factor replaces it; multiplying both would give 0.02.
    object.identityFlags = 0x400000;
    EXPECT_FLOAT_EQ(DISP_ObjFrameTimeAbs(&object), 0.04f);
    TIM_Clock.frameTime = saved;
}

TEST(PartSharedTest, ForceSourceNeedsExtendedData)
{
    OBJ_GameObject object{};
    EXPECT_EQ(OBJ_GetForceSource(&object), nullptr);
    EXPECT_EQ(OBJ_GetForceSource(nullptr), nullptr);
    // With extended data: the receiver it holds, or none.
    OBJ_ExtendedData extended{};
    object.extended = &extended;
    EXPECT_EQ(OBJ_GetForceSource(&object), nullptr);
    // Only compared, never read through: the address of a field serves as a distinct non-null
    // pointer.
    ForceReceiver* receiver = reinterpret_cast<ForceReceiver*>(&extended.word);
    extended.forceReceiver = receiver;
    EXPECT_EQ(OBJ_GetForceSource(&object), receiver);
}

TEST(PartSharedTest, TruncationSaturates)
{
    struct Row
    {
        float value;
        std::int32_t expected;
    };
    // A plain cast of NaN or of a value outside the int range is undefined in C++. Here NaN gives
    // 0 and 3e9, above 2147483647, gives the upper limit.
    const Row rows[] = {{2.9f, 2},
                        {-2.9f, -2},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), INT32_MAX},
                        {-std::numeric_limits<float>::infinity(), INT32_MIN},
                        {3e9f, INT32_MAX},
                        {-3e9f, INT32_MIN}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(MATH_SaturateToInt(row.value), row.expected) << row.value;
    }
    // Unsigned and narrow targets meet their own limits.
    EXPECT_EQ(MATH_SaturateTo<std::uint8_t>(200.7), 200);
    EXPECT_EQ(MATH_SaturateTo<std::uint8_t>(256.0), 255);
    EXPECT_EQ(MATH_SaturateTo<std::uint8_t>(-1.0), 0);
    EXPECT_EQ(MATH_SaturateTo<std::uint16_t>(65535.5), 65535);
    // The largest value itself must pass unchanged; one more is the first that is clamped.
    EXPECT_EQ(MATH_SaturateTo<std::uint32_t>(4294967295.0), 4294967295u);
    EXPECT_EQ(MATH_SaturateTo<std::uint32_t>(4294967296.0), 4294967295u);
    EXPECT_EQ(MATH_SaturateTo<std::int16_t>(-40000.0), -32768);
    EXPECT_EQ(MATH_SaturateTo<std::int64_t>(1e19), INT64_MAX);
    // 1e19 lies between the signed 64-bit limit, about 9.22e18, and the unsigned one, about
    // 1.84e19. The same input is therefore clamped above and exact here.
    EXPECT_EQ(MATH_SaturateTo<std::uint64_t>(1e19), 10000000000000000000u);
    EXPECT_EQ(MATH_SaturateTo<std::uint64_t>(2e19), UINT64_MAX);
}

} // namespace partshared_test
