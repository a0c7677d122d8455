// Golden pictures: a picture a test made compared with a committed PNG under tests/golden/, each channel of
// each pixel within the golden tolerance (2 of 255). A failure names the worst pixel (position, both
// colours, the difference) and the count of pixels outside the tolerance, and writes the picture made to
// $TMPDIR/tvm-golden-failures/ (or /tmp/...) for review.
//
// Regeneration: with TVM_UPDATE_GOLDENS=1 the comparison writes the picture made as the golden, into the
// source tree, and passes; review the changed PNGs before committing them. For example:
//   TVM_UPDATE_GOLDENS=1 ctest --test-dir build/test -R Golden
#pragma once

#include "tests/support/png_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline constexpr int kGoldenTolerance = 2;

// The comparison of two pictures; sizes must match.
struct GoldenDifference
{
    bool sameSize = false;
    unsigned outside = 0; // pixels with a channel beyond the tolerance
    unsigned worstX = 0;
    unsigned worstY = 0;
    int worst = 0; // the largest channel difference
};
GoldenDifference CompareImages(const PngImage& actual, const PngImage& expected, int tolerance = kGoldenTolerance);

// `name` is relative to tests/golden/ ("effects/iris.png").
::testing::AssertionResult MatchesGolden(const PngImage& actual, const std::string& name,
                                         int tolerance = kGoldenTolerance);

// A picture from rows of B, G, R, A (the device's A8R8G8B8 bytes, top row first).
PngImage PngFromBgra(const std::vector<unsigned char>& bgra, unsigned width, unsigned height);
