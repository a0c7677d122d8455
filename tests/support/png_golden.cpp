/*
 * Compares a picture made by a test with a stored PNG and turns the result into a gtest assertion.
 * MatchesGolden resolves the golden's path, then either writes the picture there in update mode or
 * reads the golden and passes both pictures to CompareImages. The GoldenDifference it gets back
 * decides success and supplies the numbers for the message. On a mismatch the picture made is also
 * saved under the temporary folder.
 */
#include "tests/support/png_golden.h"

#include <cstdlib>
#include <sstream>

namespace
{
std::filesystem::path GoldenPath(const std::string& name)
{
    return std::filesystem::path(TVM_GOLDEN_DIR) / name;
}

bool UpdatingGoldens()
{
    // Unset, empty and "0" all mean compare; other values, even "no", rewrite the goldens.
    const char* value = std::getenv("TVM_UPDATE_GOLDENS");
    return value && *value && std::string(value) != "0";
}

std::filesystem::path FailurePath(const std::string& name)
{
    const char* temp = std::getenv("TMPDIR");
    return std::filesystem::path(temp && *temp ? temp : "/tmp") / "tvm-golden-failures" / name;
}

std::string Colour(const PngImage& image, unsigned x, unsigned y)
{
    const std::uint8_t* p = image.At(x, y);
    std::ostringstream out;
    out << '(' << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ')';
    return out.str();
}
} // namespace

GoldenDifference CompareImages(const PngImage& actual, const PngImage& expected, int tolerance)
{
    GoldenDifference difference;
    difference.sameSize =
        actual.width == expected.width && actual.height == expected.height && actual.rgb.size() == expected.rgb.size();
    // The loops below index both pictures with one set of coordinates, so unequal sizes must stop
    // here. The counts then stay zero, which is why a caller has to test sameSize before trusting
    // outside.
    if (!difference.sameSize)
    {
        return difference;
    }
    for (unsigned y = 0; y < actual.height; ++y)
    {
        for (unsigned x = 0; x < actual.width; ++x)
        {
            int largest = 0;
            for (int c = 0; c < 3; ++c)
            {
                largest = std::max(largest, std::abs(int(actual.At(x, y)[c]) - int(expected.At(x, y)[c])));
            }
            // A pixel counts once however many channels differ: differences of 1, 5 and 3 make
            // largest 5, which at tolerance 2 adds one.
            difference.outside += largest > tolerance;
            // The strict comparison keeps the first of equally bad pixels in row order.
            if (largest > difference.worst)
            {
                difference.worst = largest;
                difference.worstX = x;
                difference.worstY = y;
            }
        }
    }
    return difference;
}

::testing::AssertionResult MatchesGolden(const PngImage& actual, const std::string& name, int tolerance)
{
    const std::filesystem::path path = GoldenPath(name);
    if (UpdatingGoldens())
    {
        std::filesystem::create_directories(path.parent_path());
        return WritePngImage(path, actual) ? ::testing::AssertionSuccess()
                                           : ::testing::AssertionFailure() << "cannot write " << path;
    }
    const std::optional<PngImage> expected = ReadPngImage(path);
    if (!expected)
    {
        return ::testing::AssertionFailure() << "no golden " << path << " (TVM_UPDATE_GOLDENS=1 writes it)";
    }
    const GoldenDifference difference = CompareImages(actual, *expected, tolerance);
    if (difference.sameSize && difference.outside == 0)
    {
        return ::testing::AssertionSuccess();
    }
    const std::filesystem::path failure = FailurePath(name);
    std::filesystem::create_directories(failure.parent_path());
    WritePngImage(failure, actual);
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    if (!difference.sameSize)
    {
        return result << name << ": " << actual.width << " x " << actual.height << " made, golden " << expected->width
                      << " x " << expected->height << "; picture made in " << failure;
    }
    return result << name << ": " << difference.outside << " pixels beyond " << tolerance << "; worst at ("
                  << difference.worstX << ", " << difference.worstY << ") made "
                  << Colour(actual, difference.worstX, difference.worstY) << ", golden "
                  << Colour(*expected, difference.worstX, difference.worstY) << " (" << difference.worst
                  << " off); picture made in " << failure;
}

PngImage PngFromBgra(const std::vector<unsigned char>& bgra, unsigned width, unsigned height)
{
    PngImage image{width, height, {}};
    image.rgb.reserve(std::size_t(width) * height * 3);
    // Stops at whichever ends first, the bytes or the pixel count. Too few bytes leave rgb shorter
    // than width x height x 3, which WritePngImage refuses.
    for (std::size_t i = 0; i + 3 < bgra.size() && i / 4 < std::size_t(width) * height; i += 4)
    {
        // Bytes 10, 20, 30, 255 become 30, 20, 10; the fourth is dropped.
        image.rgb.insert(image.rgb.end(), {bgra[i + 2], bgra[i + 1], bgra[i]});
    }
    return image;
}
