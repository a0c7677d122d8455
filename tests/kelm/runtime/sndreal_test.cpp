/*
 * Checks 16.16 arithmetic in its exact, quick and floating forms, the absolute value, and the
 * packing of two values into one word. The cases centre on the edges: rounding direction, results
 * beyond 32 bits and divisors that are or become zero.
 */
#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

#include <gtest/gtest.h>

namespace sndreal_test
{
// Lets negative values be given by their bits: 0xFFFF0000 is -1.0.
SndReal R(std::uint32_t bits)
{
    return static_cast<SndReal>(bits);
}

struct BinaryCase
{
    const char* name;
    SndReal (*op)(SndReal, SndReal);
    SndReal a;
    SndReal b;
    SndReal expected;
};

TEST(SndReal, ProductsAndQuotients)
{
    // The exact product of the raw values -1 and 1 is cut to 0, where a plain arithmetic shift
    // would give -1. 256.0 * 256.0 is 2^32 in raw form, whose low 32 bits are 0. The quick forms
    // drop low bits first, so divisor 0x80 becomes zero and counts as a division by zero. In the
    // floating form, -1 / 3 is -21845.33 in raw form and is cut to -0x5555.
    const BinaryCase cases[] = {
        {"exact 1.5 x -1.0", SND_fn_rMulRealRealSnd, 0x18000, R(0xFFFF0000), R(0xFFFE8000)},
        {"quick 1.5 x -1.0", SND_fn_rMulRealRealQuickSnd, 0x18000, R(0xFFFF0000), R(0xFFFE8000)},
        {"exact cuts the magnitude toward zero", SND_fn_rMulRealRealSnd, -1, 1, 0},
        {"exact wraps beyond 32 bits", SND_fn_rMulRealRealSnd, 0x01000000, 0x01000000, 0},
        {"quick wraps beyond 32 bits", SND_fn_rMulRealRealQuickSnd, INT32_MAX, INT32_MAX, R(0xFF000001)},
        {"quick quotient 1 / 2", SND_fn_rDivRealRealQuickSnd, 0x10000, 0x20000, 0x8000},
        {"quick quotient small numerator", SND_fn_rDivRealRealQuickSnd, 0x4000, 0x10000, 0x4000},
        {"quick quotient large both", SND_fn_rDivRealRealQuickSnd, 0x01000000, 0x00100000, 0x00100000},
        {"quick quotient large numerator small divisor", SND_fn_rDivRealRealQuickSnd, 0x01000000, 0x8000, 0x02000000},
        {"quick by zero", SND_fn_rDivRealRealQuickSnd, 0x10000, 0, SND_C_REAL_INVALID},
        {"quick by a divisor that shifts to zero", SND_fn_rDivRealRealQuickSnd, 0x10000, 0x80, SND_C_REAL_INVALID},
        {"quick most negative by -1", SND_fn_rDivRealRealQuickSnd, INT32_MIN, -1, SND_C_REAL_INVALID},
        {"floating 1 / 4", SND_fn_rDivRealRealSnd, 0x10000, 0x40000, 0x4000},
        {"floating cut toward zero", SND_fn_rDivRealRealSnd, -0x10000, 0x30000, -0x5555},
        {"floating by zero", SND_fn_rDivRealRealSnd, 0x10000, 0, SND_C_REAL_INVALID},
        {"floating beyond 32 bits", SND_fn_rDivRealRealSnd, 0x7FFF0000, 1, SND_C_REAL_INVALID},
    };
    for (const BinaryCase& c : cases)
    {
        EXPECT_EQ(c.op(c.a, c.b), c.expected) << c.name;
    }
}

TEST(SndReal, AbsoluteValueOfTheMostNegativeWraps)
{
    EXPECT_EQ(SND_fn_rAbsRealSnd(-0x18000), 0x18000);
    // 2^31 does not fit a signed 32-bit value, so the input comes back still negative.
    EXPECT_EQ(SND_fn_rAbsRealSnd(INT32_MIN), INT32_MIN);
}

TEST(SndReal, TwinPacksBothWays)
{
    // Each half keeps 8 whole and 8 fraction bits: 1.5 becomes 0x0180 in the high half and -0.5
    // becomes 0xFF80 in the low half. Finer fractions are lost.
    EXPECT_EQ(static_cast<std::uint32_t>(SND_fn_rtSndRealToSndRealTwin(0x18000, R(0xFFFF8000))), 0x0180FF80u);
    SndReal first = 0;
    SndReal second = 0;
    SND_fn_vSndRealTwinToSndReal(R(0x0180FF80), &first, &second);
    EXPECT_EQ(first, 0x18000);
    EXPECT_EQ(second, R(0xFFFF8000));
    SND_fn_vSndRealTwinToSndReal(R(0x0180FF80), nullptr, &second);
    EXPECT_EQ(second, R(0xFFFF8000));
}

} // namespace sndreal_test
