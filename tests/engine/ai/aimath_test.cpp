// The scalar maths, bit and random natives: their C-level functions case by case, the exact draws of the
// game's generator, and the handlers' argument conversions.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aimath.h"
#include "engine/base/tolerance.h"
#include "platform/crtrand.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace aimath_test
{
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The tests reach the natives in two ways: by calling the C-level functions directly, or by
// pushing arguments on the AI stack and running the registered handler by its id. CallInt and
// CallFloat do the second and also check that one result of the right type is left, then take it
// off. Arguments are pushed in order, and the stack has to be empty before the first of them.
class AiMathTest : public AiTest
{
protected:
    // Runs the handler registered under the id on what the test pushed.
    void Call(std::uint32_t id)
    {
        // The handler is found through the registration table, so a wrong id there fails the test
        // as well. FAIL needs a function returning void, which is why the results are taken in the
        // two wrappers below.
        for (std::size_t i = 0; i < AI_MathRowCount; ++i)
        {
            if (AI_MathRows[i].id == id)
            {
                AI_Node nodes[2] = {};
                // A handler answers where execution goes on, here the node right after its own.
                // The second node exists so that this address lies within the array.
                EXPECT_EQ(AI_MathRows[i].handler(nodes), AI_NodeWord(nodes + 1));
                return;
            }
        }
        FAIL() << "no native " << id;
    }
    std::int32_t CallInt(std::uint32_t id)
    {
        Call(id);
        // A count of 1 means that the handler consumed all its arguments and pushed one result.
        EXPECT_EQ(AI_StackCount, 1u);
        EXPECT_EQ(AI_StackTags[0].type, AI_kTypeInt);
        return AI_Stack_TakeInt();
    }
    float CallFloat(std::uint32_t id)
    {
        Call(id);
        EXPECT_EQ(AI_StackCount, 1u);
        EXPECT_EQ(AI_StackTags[0].type, AI_kTypeFloat);
        return AI_Stack_TakeFloat();
    }
};

TEST_F(AiMathTest, IntegerFunctions)
{
    struct Case
    {
        std::int32_t (*fn)(std::int32_t, std::int32_t);
        std::int32_t a, b, expected;
    };
    // The remainder has the sign of the dividend: -7 is -2 times 3, remainder -1. A divisor of 0
    // answers 0, and kIntMin by -1 also answers 0, although that quotient does not fit in 32 bits.
    const Case cases[] = {
        {AI_Math_ModInt, -7, 3, -1},      {AI_Math_ModInt, 7, -3, 1},      {AI_Math_ModInt, 7, 0, 0},
        {AI_Math_ModInt, kIntMin, -1, 0}, {AI_Math_ModInt, kIntMin, 0, 0}, {AI_Math_MinInt, 3, 3, 3},
        {AI_Math_MinInt, -1, 2, -1},      {AI_Math_MaxInt, -1, 2, 2},      {AI_Math_MaxInt, 5, kIntMin, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(c.fn(c.a, c.b), c.expected);
    }
    // The positive counterpart of kIntMin, 2147483648, does not fit in 32 bits, so the value stays
    // as it is.
    EXPECT_EQ(AI_Math_AbsInt(kIntMin), kIntMin);
    EXPECT_EQ(AI_Math_AbsInt(-5), 5);
    EXPECT_EQ(AI_Math_AbsInt(kIntMax), kIntMax);
    EXPECT_EQ(AI_Math_SignInt(kIntMin), -1);
    EXPECT_EQ(AI_Math_SignInt(0), 0);
    EXPECT_EQ(AI_Math_SignInt(9), 1);
}

TEST_F(AiMathTest, FloatFunctions)
{
    // Unlike the integer version this one has no 0 answer: both zeros count as positive.
    EXPECT_EQ(AI_Math_SignFloat(0.0f), 1.0f);
    EXPECT_EQ(AI_Math_SignFloat(-0.0f), 1.0f);
    EXPECT_EQ(AI_Math_SignFloat(-2.0f), -1.0f);
    EXPECT_EQ(AI_Math_SignFloat(1e-38f), 1.0f);

    EXPECT_EQ(AI_Math_ModFloat(7.5f, 2.0f), 1.5f);
    // The quotient is cut towards zero: -3.75 becomes -3, and -7.5 + 6 leaves -1.5.
    EXPECT_EQ(AI_Math_ModFloat(-7.5f, 2.0f), -1.5f);
    // A divisor of 0 answers the dividend, where the integer version answers 0.
    EXPECT_EQ(AI_Math_ModFloat(3.0f, 0.0f), 3.0f);
    // A quotient past the int range saturates; the result stays finite.
    EXPECT_TRUE(std::isfinite(AI_Math_ModFloat(1e20f, 1e-10f)));
    EXPECT_TRUE(std::isfinite(AI_Math_ModFloat(-1e20f, 1e-10f)));

    // Minimum above the maximum: values above the maximum answer it, the others the minimum.
    EXPECT_EQ(AI_Math_Clamp(5.0f, 10.0f, 1.0f), 1.0f);
    EXPECT_EQ(AI_Math_Clamp(1.0f, 10.0f, 1.0f), 10.0f);
    EXPECT_EQ(AI_Math_Clamp(0.0f, 10.0f, 1.0f), 10.0f);
    EXPECT_EQ(AI_Math_Clamp(0.5f, 0.0f, 1.0f), 0.5f);

    // The factor is limited to 0..1, so -1 and 2 give the two ends. A NaN is not caught by that
    // limit and comes through.
    EXPECT_EQ(AI_Math_Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(AI_Math_Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(AI_Math_Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_TRUE(std::isnan(AI_Math_Lerp(0.0f, 10.0f, kNaN)));

    // Halves go to the even multiple: 2.5 gives 2 and 3.5 gives 4. In the same way 0.75 / 0.5 =
    // 1.5 goes to 2 steps, which is 1.0.
    EXPECT_EQ(AI_Math_RoundToStep(2.5f, 1.0f), 2.0f);
    EXPECT_EQ(AI_Math_RoundToStep(3.5f, 1.0f), 4.0f);
    EXPECT_EQ(AI_Math_RoundToStep(0.75f, 0.5f), 1.0f);
    EXPECT_EQ(AI_Math_RoundToStep(1.1f, 0.25f), 1.0f);
    // A step of 0 leaves the value alone, which avoids a division by 0.
    EXPECT_EQ(AI_Math_RoundToStep(5.0f, 0.0f), 5.0f);
    EXPECT_TRUE(std::isfinite(AI_Math_RoundToStep(1e30f, 1e-10f)));

    EXPECT_NEAR(AI_Math_Sin(1.5707964f), 1.0f, 1e-6f);
    EXPECT_NEAR(AI_Math_Cos(3.1415927f), -1.0f, 1e-6f);
    EXPECT_NEAR(AI_Math_ACos(-1.0f), 3.1415927f, 1e-6f);
    EXPECT_NEAR(AI_Math_Pow(2.0f, 10.0f), 1024.0f, 1e-3f);
    EXPECT_NEAR(AI_Math_Log10(1000.0f), 3.0f, 1e-6f);
    EXPECT_EQ(AI_Math_Sqrt(16.0f), 4.0f);
    for (float nan : {AI_Math_ACos(2.0f), AI_Math_Sqrt(-1.0f), AI_Math_Log10(-1.0f)})
    {
        EXPECT_TRUE(std::isnan(nan));
    }
}

TEST_F(AiMathTest, ToleranceTestsFollowTheEngineTolerance)
{
    // The comparison is strict: a value equal to the tolerance is not zero. IsNear is strict too,
    // as a difference of exactly 0.5 against 0.5 shows.
    EXPECT_EQ(AI_Math_IsZero(0.0001f), 0);
    EXPECT_EQ(AI_Math_IsZero(-0.00005f), 1);
    EXPECT_EQ(AI_Math_IsZero(0.3f), 0);
    EXPECT_EQ(AI_Math_IsNear(1.0f, 1.5f, 0.5f), 0);
    EXPECT_EQ(AI_Math_IsNear(1.0f, 1.4f, 0.5f), 1);

    AI_Stack_PushFloat(0.5f);
    // 6121 sets the engine tolerance and pushes no result; 6122 reads it back. From here on 0.3
    // counts as zero.
    Call(6121);
    EXPECT_EQ(AI_StackCount, 0u);
    EXPECT_EQ(AI_Math_IsZero(0.3f), 1);
    EXPECT_EQ(CallFloat(6122), 0.5f);
    // The tolerance is a global, so it has to be put back or later tests would run with 0.5.
    MATH_ResetEngineTolerance();
    EXPECT_EQ(MATH_EngineTolerance, 0.0001f);
}

TEST_F(AiMathTest, RandomDrawsFollowTheGenerator)
{
    crt_srand(1);
    for (std::int32_t expected : {41, 18467, 6334, 26500, 19169})
    {
        // With a span of 32767 the scaling cancels out and the result is the draw itself, which
        // exposes the sequence for seed 1.
        EXPECT_EQ(AI_Rand_Int(0, 32767), expected);
    }

    crt_srand(1);
    EXPECT_FLOAT_EQ(AI_Rand_Float(0.0f, 32767.0f), 41.0f);
    EXPECT_EQ(AI_Rand_Index(5, 5), 4); // one draw: 18467
    EXPECT_EQ(AI_Rand_Int(7, 7), 7);
    EXPECT_EQ(AI_Rand_Float(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(AI_Rand_StepBinomial(3.0f, 1.0f, 4.0f, 4.0f), 4.0f);
    EXPECT_EQ(AI_Rand_StepBinomial(3.0f, 1.0f, 4.0f, 4.5f), 4.5f);
    // The first two draws, 41 and 18467, were used by the first two calls, so the third one comes
    // next.
    EXPECT_EQ(crt_rand(), 6334); // the equal bounds made no draw

    // n = 4, l = 2: the draws 41, 18467, 6334, 26500 give 4r/32767 = 0.005, 2.25, 0.77, 3.23.
    crt_srand(1);
    // Two of the four values lie on each side of l = 2, so the result is two steps of 1.0 above
    // the lower bound 0.
    EXPECT_EQ(AI_Rand_StepBinomial(2.0f, 1.0f, 4.0f, 0.0f), 2.0f);
    // The fifth number of the sequence: exactly four draws were used.
    EXPECT_EQ(crt_rand(), 19169);

    // Wrapping bounds stay defined and keep the 32-bit result: span -1 times 41, divided, is 0.
    crt_srand(1);
    EXPECT_EQ(AI_Rand_Int(kIntMin, kIntMax), kIntMin);
    // The span wraps to 1 here, and 1 times 18467, divided by 32767, is 0, so the first bound
    // comes back.
    EXPECT_EQ(AI_Rand_Int(kIntMax, kIntMin), kIntMax);
}

TEST_F(AiMathTest, TheLargestDrawGivesTheUpperBound)
{
    crt_srand(1);
    int before = 0;
    // Counts the draws that come before the first largest one for this seed.
    while (crt_rand() != CRT_RAND_MAX)
    {
        ++before;
    }
    // Puts the generator back to the point where the next draw is CRT_RAND_MAX. It has to run
    // before each check because the check uses up that draw.
    const auto replay = [before]
    {
        crt_srand(1);
        for (int i = 0; i < before; ++i)
        {
            crt_rand();
        }
    };
    replay();
    EXPECT_EQ(AI_Rand_Float(2.0f, 5.0f), 5.0f);
    replay();
    EXPECT_EQ(AI_Rand_Int(0, 1), 0);
    replay();
    // Smaller draws come back unchanged with this span, but the largest, 32767, gives 32766. The
    // integer version stays below its upper bound, while the float version above reaches it.
    EXPECT_EQ(AI_Rand_Int(0, 32767), 32766);
    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_EQ(AI_Rand_Int(0, 1), 0);
    }
}

TEST_F(AiMathTest, BitNatives)
{
    struct Case
    {
        std::uint32_t id;
        std::int32_t value, bit, expected;
    };
    // The bit number counts modulo 32: -1 is bit 31, 36 is bit 4 and 33 is bit 1. So 6040 sets bit
    // 4 of 4 and gives 20, 6041 clears bit 0 of 5 and gives 4, and 6042 reads a bit. 6145 flips
    // one: 5 with bit 2 gives 1, with bit 1 gives 7.
    const Case cases[] = {
        {6040, 0, 31, kIntMin}, {6040, 0, -1, kIntMin}, {6040, 4, 36, 20}, {6041, -1, 0, -2}, {6041, 5, 32, 4},
        {6042, 2, 33, 1},       {6042, 2, 0, 0},        {6145, 5, 2, 1},   {6145, 5, 1, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + ": " + std::to_string(c.value) + ", " + std::to_string(c.bit));
        AI_Stack_PushInt(c.value);
        AI_Stack_PushInt(c.bit);
        EXPECT_EQ(CallInt(c.id), c.expected);
    }
}

TEST_F(AiMathTest, HandlersConvertAndOrderTheirArguments)
{
    // An int argument given as a float rounds to even: 2.5 -> 2, then bit 0 set.
    AI_Stack_PushFloat(2.5f);
    AI_Stack_PushInt(0);
    EXPECT_EQ(CallInt(6040), 3);

    // A float argument given as an int converts; the last pushed is the divisor.
    AI_Stack_PushInt(-7);
    AI_Stack_PushInt(3);
    EXPECT_EQ(CallInt(6141), -1);
    AI_Stack_PushFloat(7.5f);
    AI_Stack_PushInt(2);
    EXPECT_EQ(CallFloat(6148), 1.5f);

    AI_Stack_PushInt(kIntMin);
    EXPECT_EQ(CallInt(6108), kIntMin);

    // Ties: the minimum answers a when a <= b, the maximum a when a >= b.
    AI_Stack_PushFloat(0.0f);
    AI_Stack_PushFloat(-0.0f);
    // The two zeros compare equal, so only the sign bit tells which argument was returned.
    EXPECT_FALSE(std::signbit(CallFloat(6118)));
    AI_Stack_PushFloat(-0.0f);
    AI_Stack_PushFloat(0.0f);
    EXPECT_TRUE(std::signbit(CallFloat(6119)));

    AI_Stack_PushFloat(5.0f);
    AI_Stack_PushFloat(10.0f);
    AI_Stack_PushFloat(1.0f);
    // The order is value, minimum, maximum. With the bounds crossed, 5 is above the maximum 1 and
    // answers it.
    EXPECT_EQ(CallFloat(6117), 1.0f);

    AI_Stack_PushFloat(0.0f);
    AI_Stack_PushFloat(10.0f);
    AI_Stack_PushFloat(kNaN);
    EXPECT_TRUE(std::isnan(CallFloat(6133)));

    AI_Stack_PushFloat(-1.0f);
    EXPECT_TRUE(std::isnan(CallFloat(6139)));
    AI_Stack_PushFloat(1.0f);
    EXPECT_EQ(CallFloat(6139), 0.0f);

    AI_Stack_PushFloat(-0.2f);
    AI_Stack_PushFloat(0.3f);
    EXPECT_EQ(CallInt(6135), 1);
    AI_Stack_PushFloat(1.0f);
    AI_Stack_PushFloat(1.2f);
    AI_Stack_PushFloat(0.1f);
    // The last argument is the tolerance: a difference of 0.2 is not within 0.1.
    EXPECT_EQ(CallInt(6153), 0);

    // These are the seed and arguments of the direct call in RandomDrawsFollowTheGenerator. The
    // handler must give the same 2.0 and use four draws, so that 6046 then gets the fifth, 19169.
    crt_srand(1);
    AI_Stack_PushFloat(2.0f);
    AI_Stack_PushFloat(1.0f);
    AI_Stack_PushFloat(4.0f);
    AI_Stack_PushFloat(0.0f);
    EXPECT_EQ(CallFloat(6143), 2.0f);
    AI_Stack_PushInt(0);
    AI_Stack_PushInt(32767);
    EXPECT_EQ(CallInt(6046), 19169);
}

} // namespace aimath_test
