// The colour natives: packing, splitting and blending, and the call context they leave alone.
#include "engine/ai/natives/aicolour.h"

#include "engine/ai/aistack.h"
#include "engine/display/colour.h"
#include "engine/world/gameobject.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace aicolour_test
{
class ColourNativeTest : public AiTest
{
protected:
    std::int32_t Blend(std::int32_t a, std::int32_t b, float t)
    {
        // The stacks are emptied first so that TopInt reads the result of this call. The arguments
        // are pushed in order and by type, because the factor is a float and CallWithInts passes
        // integers.
        AI_ClearStacks();
        AI_Stack_PushInt(a);
        AI_Stack_PushInt(b);
        AI_Stack_PushFloat(t);
        CallNative(15105);
        return TopInt();
    }
};

TEST_F(ColourNativeTest, PackingTakesEachByteModulo256)
{
    struct Case
    {
        std::int32_t b0, b1, b2, b3;
        std::uint32_t expected;
    };
    // The first argument becomes the lowest byte. Out-of-range values keep their low eight bits:
    // 0x112 gives 0x12, -1 gives 0xFF, and 0x1FF in the top place gives 0xFF000000.
    const Case cases[] = {
        {0x12, 0x34, 0x56, 0x78, 0x78563412},
        {0x112, 0, 0, 0, 0x12},
        {-1, 0, 0, 0, 0xFF},
        {0, 0, 0, 0x1FF, 0xFF000000},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(static_cast<std::uint32_t>(CallWithInts(15100, {c.b0, c.b1, c.b2, c.b3})), c.expected);
        // The C++ function and the native called by number must give the same word. It needs no
        // object, so null is passed.
        EXPECT_EQ(static_cast<std::uint32_t>(AI_Vis_MakeColor(nullptr, c.b0, c.b1, c.b2, c.b3)), c.expected);
    }
    EXPECT_EQ(CallWithInts(15101, {0x78563412}), 0x12);
    EXPECT_EQ(CallWithInts(15102, {0x78563412}), 0x34);
    EXPECT_EQ(CallWithInts(15103, {0x78563412}), 0x56);
    // All bits set must come back as 255: the byte is extracted without its sign being extended.
    EXPECT_EQ(CallWithInts(15103, {-1}), 0xFF);
    EXPECT_EQ(static_cast<std::uint32_t>(CallWithInts(15107, {})), 0xFF000000u);
}

TEST_F(ColourNativeTest, BlendClampsItsFactorAndTakesNaNAsZero)
{
    const std::int32_t a = 0x10203040;
    const std::int32_t b = static_cast<std::int32_t>(0xF0E0D0C0);
    struct Case
    {
        float t;
        std::uint32_t expected;
    };
    // Factors outside 0 to 1, infinities included, end at one of the two colours, and NaN yields
    // the first. The 0.5 row takes its expected value from DISP_ColorLerp, so it checks that the
    // native agrees with that function, not the blending arithmetic itself.
    const Case cases[] = {
        {1.5f, 0xF0E0D0C0},
        {-1.0f, 0x10203040},
        {std::numeric_limits<float>::quiet_NaN(), 0x10203040},
        {std::numeric_limits<float>::infinity(), 0xF0E0D0C0},
        {0.5f, DISP_ColorLerp(0x10203040, 0xF0E0D0C0, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(static_cast<std::uint32_t>(Blend(a, b, c.t)), c.expected);
    }
}

TEST_F(ColourNativeTest, AnObjectPrefixReachesTheNativeAfterAColourNative)
{
    OBJ_GameObject* running = OBJ_GameObject_Create(0);
    OBJ_GameObject* other = OBJ_GameObject_Create(0);
    // The running and the called object are made different, so a native that reset the call object
    // to the running one would be noticed.
    AI_CurObject = running;
    AI_CallObject = other;
    for (std::uint32_t id : {15101u, 15102u, 15103u, 15107u})
    {
        CallWithInts(id, {1});
        EXPECT_EQ(AI_CallObject, other) << id;
    }
    Blend(1, 2, 0.5f);
    EXPECT_EQ(AI_CallObject, other);
    OBJ_GameObject_Remove(running, 0);
    OBJ_GameObject_Remove(other, 0);
}

} // namespace aicolour_test
