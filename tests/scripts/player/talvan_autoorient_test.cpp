// The auto-orient scan on small scenes: the angle wins over the distance, the maximum angle is measured in
// 3-D, and the two element kinds with rules of their own.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/player/talvan.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace talvan_autoorient_test
{
// Runs the auto-orient scan over hand-built sets of vertical lines and compares the direction it
// writes with one worked out beforehand. Each table row gets a new room, while the scan direction,
// limits and flag mask stay fixed, so rows differ only in geometry, flags and normals. A zero
// vector stands for no element found. A second test covers the diagnostic for a scan direction
// that is slightly too long.
constexpr MATH_Vector kAhead{0.0f, 1.0f, 0.0f};
constexpr float kThirtyDegrees = 0.52359f;

using TalvanAutoOrientTest = TalvanProbeTest;

// A vertical line from the foot up by the height, with the flags.
tvm_tools::LineEventDesc Upright(float x, float y, float z, float height, std::uint32_t flags,
                                 const MATH_Vector& normal = {0.0f, 0.0f, 1.0f})
{
    return LineItem({x, y, z}, {x, y, z + height}, 1, normal, flags, 0);
}

TEST_F(TalvanAutoOrientTest, TheElementClosestInAngleWithinTheLimitsWins)
{
    struct Case
    {
        const char* what;
        std::vector<tvm_tools::LineEventDesc> elements;
        float x; // of the result (0 with y 0 for none)
        float y;
    };
    // The tied lines stand 5 out at 0.2 radians to either side, so normalizing cancels the 5 and
    // leaves s and c as the expected direction.
    const float s = std::sin(0.2f);
    const float c = std::cos(0.2f);
    // The first pair lies about 26.6 and 5.7 degrees off, at distances 2.24 and 5.02, so the
    // farther line wins. The high line is dead ahead in plan, but its foot is 2 up at 3 out, about
    // 33.7 degrees.
    const Case cases[] = {
        {"nothing", {}, 0.0f, 0.0f},
        {"closer in angle though farther",
         {Upright(1.0f, 2.0f, -1.0f, 3.0f, 0x20), Upright(0.5f, 5.0f, -1.0f, 3.0f, 0x20)},
         0.5f / std::hypot(0.5f, 5.0f),
         5.0f / std::hypot(0.5f, 5.0f)},
        {"equal angles keep the first",
         {Upright(5 * s, 5 * c, 0.0f, 3.0f, 0x200), Upright(-5 * s, 5 * c, 0.0f, 3.0f, 0x20)},
         s,
         c},
        {"straight ahead but too high", {Upright(0.0f, 3.0f, 2.0f, 1.0f, 0x20)}, 0.0f, 0.0f},
        {"beyond the distance", {Upright(0.0f, 7.5f, -1.0f, 3.0f, 0x20)}, 0.0f, 0.0f},
        {"a column with 2 m above", {Upright(0.0f, 4.0f, 0.0f, 2.0f, 0x10)}, 0.0f, 1.0f},
        {"a column too short", {Upright(0.0f, 4.0f, 0.0f, 1.9f, 0x10)}, 0.0f, 0.0f},
        {"a swing column facing the scan",
         {Upright(0.0f, 4.0f, -1.0f, 3.0f, 0x800000, {0.0f, -1.0f, 0.0f})},
         0.0f,
         0.0f},
        {"a swing column facing away", {Upright(0.0f, 4.0f, -1.0f, 3.0f, 0x800000, {0.0f, 1.0f, 0.0f})}, 0.0f, 1.0f},
        {"outside the mask", {Upright(0.0f, 4.0f, -1.0f, 3.0f, 0x1)}, 0.0f, 0.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        NewRoom();
        if (!k.elements.empty())
        {
            AddEdges(k.elements);
        }
        // Starts at 9 so that a row expecting nothing passes only if the scan writes zeros.
        MATH_Vector out{9.0f, 9.0f, 9.0f};
        Talvan::fn_vScanForNearbyAutoOrientObject(m_ref, &out, kAhead, 3.0f, 7.0f, kThirtyDegrees, 0x800230);
        EXPECT_NEAR(out.x, k.x, 1e-4f);
        EXPECT_NEAR(out.y, k.y, 1e-4f);
        EXPECT_EQ(out.z, 0.0f);
    }
}

// A length of 1.01 is enough for the report, yet the result still has length 1.
TEST_F(TalvanAutoOrientTest, AScanDirectionThatIsNotUnitIsReportedAndStillScans)
{
    AddEdges({Upright(0.0f, 4.0f, -1.0f, 3.0f, 0x20)});
    MATH_Vector out{};
    Talvan::fn_vScanForNearbyAutoOrientObject(m_ref, &out, {0.0f, 1.01f, 0.0f}, 3.0f, 7.0f, kThirtyDegrees, 0x20);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{
                                 "Talvan->fn_vScanForNearbyAutoOrientObject : v_ScanDirection is not normalized."});
    EXPECT_NEAR(out.y, 1.0f, 1e-5f);
}

} // namespace talvan_autoorient_test
