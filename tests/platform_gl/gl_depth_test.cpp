// The depth read beside the device API on the gl backend: what was drawn is read back as window depths.
#include "platform/d3d9_depth.h"
#include "tests/platform_gl/gl_scene.h"

namespace gl_depth_test
{
class GlDepth : public GlSceneTest
{
};

float At(const PLAT_D3DDepthImage& image, UINT x, UINT y)
{
    return image.depths[y * image.width + x];
}

TEST_F(GlDepth, AQuadOverHalfTheViewIsReadAtItsDepth)
{
    Begin();
    Quad(0, 0, 32, 64, 0xFFFFFFFF, 0.25f);
    Quad(40, 0, 64, 16, 0xFFFFFFFF, 0.75f);
    PLAT_D3DDepthImage image;
    ASSERT_TRUE(PLAT_D3D_ReadDepth(device_, &image));
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.height, 64u);
    ASSERT_EQ(image.depths.size(), 64u * 64u);
    // A 24-bit depth buffer keeps far more than this.
    constexpr float kPrecision = 1e-4f;
    EXPECT_NEAR(At(image, 10, 10), 0.25f, kPrecision);
    EXPECT_NEAR(At(image, 31, 63), 0.25f, kPrecision);
    EXPECT_NEAR(At(image, 50, 5), 0.75f, kPrecision);
    // Rows come top first: below the second quad lies the clear.
    EXPECT_NEAR(At(image, 50, 40), 1.0f, kPrecision);
    EXPECT_NEAR(At(image, 33, 5), 1.0f, kPrecision);
    Finish();
}

} // namespace gl_depth_test
