// The golden-picture harness: the tolerance, the worst pixel it reports, sizes, and a committed golden read
// back through libpng.
#include "tests/support/png_golden.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace png_golden_test
{
// 8 x 8: red across, green down, blue 200.
PngImage Gradient()
{
    PngImage image{8, 8, {}};
    for (unsigned y = 0; y < 8; ++y)
    {
        for (unsigned x = 0; x < 8; ++x)
        {
            // The largest step is 7 * 32 = 224, so red and green fit a byte without wrapping.
            image.rgb.insert(image.rgb.end(), {std::uint8_t(x * 32), std::uint8_t(y * 32), 200});
        }
    }
    return image;
}

TEST(PngGolden, DifferencesWithinAndBeyondTheTolerance)
{
    struct Row
    {
        const char* what;
        unsigned x, y;
        int channel;
        int change;
        unsigned outside;
        int worst;
    };
    // A difference of 2 is still inside the tolerance, so outside stays 0, yet worst reports it. A
    // difference of 3 is the first that counts as outside.
    const Row rows[] = {
        {"equal", 0, 0, 0, 0, 0, 0},
        {"two off", 3, 4, 1, 2, 0, 2},
        {"minus two", 3, 4, 2, -2, 0, 2},
        {"three off", 5, 6, 2, 3, 1, 3},
        {"far off in the last pixel", 7, 7, 0, -100, 1, 100},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        PngImage changed = Gradient();
        // Pixels lie row by row, three bytes each: the last row of the table, (7, 7) channel 0,
        // gives (7 * 8 + 7) * 3 = 189, the red of the last pixel.
        std::uint8_t& value = changed.rgb[(std::size_t(row.y) * 8 + row.x) * 3 + row.channel];
        value = std::uint8_t(value + row.change);
        const GoldenDifference difference = CompareImages(changed, Gradient());
        EXPECT_TRUE(difference.sameSize);
        EXPECT_EQ(difference.outside, row.outside);
        EXPECT_EQ(difference.worst, row.worst);
        // Equal pictures have no worst pixel, so its position is checked only where something
        // differs.
        if (row.worst > 0)
        {
            EXPECT_EQ(difference.worstX, row.x);
            EXPECT_EQ(difference.worstY, row.y);
        }
    }
    // The buffer has the right length for 7 x 8, so only the width can make the sizes differ.
    PngImage narrow{7, 8, std::vector<std::uint8_t>(7 * 8 * 3)};
    EXPECT_FALSE(CompareImages(narrow, Gradient()).sameSize);
}

TEST(PngGolden, ACommittedGoldenMatchesAndAChangedPictureIsReported)
{
    EXPECT_TRUE(MatchesGolden(Gradient(), "harness/gradient8.png"));
    // The checks below expect mismatches and a missing golden, which make no sense while goldens
    // are being written.
    if (std::getenv("TVM_UPDATE_GOLDENS"))
    {
        GTEST_SKIP() << "the goldens are being written";
    }
    PngImage changed = Gradient();
    // Byte 51 is the red of pixel (1, 2). It goes from 32 to 255, which is the 223 in the message.
    changed.rgb[(2 * 8 + 1) * 3] = 0xFF;
    const ::testing::AssertionResult result = MatchesGolden(changed, "harness/gradient8.png");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message())
                  .find("1 pixels beyond 2; worst at (1, 2) made (255, 64, 200), golden "
                        "(32, 64, 200) (223 off)"),
              std::string::npos)
        << result.message();
    EXPECT_FALSE(MatchesGolden(Gradient(), "harness/none.png"));
}

TEST(PngGolden, PicturesRoundTripThroughPngAndDeviceBytes)
{
    TempDir dir;
    // Blue comes first in the device bytes, and the fourth byte is dropped whatever its value,
    // here 255 and 0.
    const std::vector<unsigned char> bgra = {10, 20, 30, 255, 40, 50, 60, 0};
    const PngImage image = PngFromBgra(bgra, 2, 1);
    EXPECT_EQ(image.rgb, (std::vector<std::uint8_t>{30, 20, 10, 60, 50, 40}));
    ASSERT_TRUE(WritePngImage(dir.Path() / "two.png", image));
    const std::optional<PngImage> back = ReadPngImage(dir.Path() / "two.png");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rgb, image.rgb);
    // The eight signature bytes are valid, so the reader has to fail in the data after them.
    dir.Write("bad.png", "\x89PNG\r\n\x1a\nnot really");
    EXPECT_FALSE(ReadPngImage(dir.Path() / "bad.png").has_value());
    EXPECT_FALSE(ReadPngImage(dir.Path() / "missing.png").has_value());
}

} // namespace png_golden_test
