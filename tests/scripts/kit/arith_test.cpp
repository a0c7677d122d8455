// The kit's arithmetic on values from data: a turn in radians brought into [0, 2 pi) in one step, as the
// scripts' add-or-take-away loops would bring it.
#include "scripts/kit/arith.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace arith_test
{

// Checks two ways of bringing an angle into one turn, which differ only in where a positive whole
// number of turns lands: WrapTurn gives 0, WrapTurnClosed gives a full turn. Both answer 0 for a
// NaN.
TEST(KitArith, ATurnComesIntoItsIntervalInOneStep)
{
    constexpr float kTurn = 6.283185f;
    struct Case
    {
        float in;
        float out;
    };
    // One turn is added to a negative remainder: -3.15 + 6.283185 = 3.133185. Infinity has no
    // remainder, so it gives 0.
    const Case cases[] = {
        {0.0f, 0.0f},
        {3.15f, 3.15f},
        {-3.15f, 3.133185f},
        {kTurn, 0.0f},
        {-kTurn, 0.0f},
        {-4.71f, 1.573185f},
        {3.15f + 40.0f * kTurn, 3.15f},
        {1.0e30f, std::fmod(1.0e30f, kTurn)},
        {std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        const float out = scripts::WrapTurn(c.in);
        // The tolerance absorbs the float rounding of an input such as 3.15 plus forty turns.
        EXPECT_NEAR(out, c.out, 1e-3f);
        EXPECT_GE(out, 0.0f);
        EXPECT_LT(out, kTurn);
    }
}

TEST(KitArith, APositiveTurnKeepsAFullTurnInTheClosedInterval)
{
    constexpr float kTurn = 6.283185f;
    struct Case
    {
        float in;
        float out;
    };
    // Two turns come down to one full turn, but minus one turn comes up to 0.
    const Case cases[] = {
        {0.0f, 0.0f},   {kTurn, kTurn},         {2.0f * kTurn, kTurn}, {-0.5f, 5.783185f},
        {-kTurn, 0.0f}, {kTurn + 0.25f, 0.25f}, {3.15f, 3.15f},        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(scripts::WrapTurnClosed(c.in), c.out, 1e-3f);
    }
}

} // namespace arith_test
