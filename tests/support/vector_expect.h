// One expectation for the three components of a vector, each as EXPECT_FLOAT_EQ.
#pragma once

#include "engine/base/mathtypes.h"

#include <gtest/gtest.h>

inline void ExpectVectorEq(const MATH_Vector& actual, const MATH_Vector& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}
