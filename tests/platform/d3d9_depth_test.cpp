// The headless backend rasterises nothing: its depth read is unavailable.
#include "platform/d3d9_depth.h"
#include "tests/support/d3d_device.h"

#include <gtest/gtest.h>

namespace d3d9_depth_test
{
class HeadlessDepth : public D3DDeviceTest
{
};

TEST_F(HeadlessDepth, TheReadIsUnavailable)
{
    ASSERT_TRUE(CreateDevice());
    PLAT_D3DDepthImage image;
    image.width = 3;
    image.depths.assign(4, 0.5f);
    EXPECT_FALSE(PLAT_D3D_ReadDepth(device_, &image));
    EXPECT_EQ(image.width, 0u);
    EXPECT_TRUE(image.depths.empty());
    EXPECT_FALSE(PLAT_D3D_ReadDepth(nullptr, &image));
}

} // namespace d3d9_depth_test
