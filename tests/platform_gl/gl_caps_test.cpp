// The adapter under gl: the default profile less what the context lacks, always with the neutral vendor.
#include "platform/gl/gl_caps.h"
#include "tests/platform_gl/gl_context.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gl_caps_test
{
// True when the list holds the format; an empty list gives false.
bool Has(const std::vector<D3DFORMAT>& formats, D3DFORMAT format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

TEST(GlCaps, ProfileLosesWhatTheContextLacks)
{
    struct Case
    {
        PLAT_GlContextFeatures features;
        bool dxt;
        bool r16f;
    };
    // The features are given as S3TC first, then float targets. Each is switched alone and
    // together, which shows that losing one does not affect the formats of the other.
    const Case cases[] = {
        {{true, true}, true, true},
        {{false, true}, false, true},
        {{true, false}, true, false},
        {{false, false}, false, false},
    };
    const PLAT_D3DProfile base = PLAT_D3D_Profile(PLAT_D3DProfileId::Vendor10DE201);
    for (const Case& row : cases)
    {
        SCOPED_TRACE(testing::Message() << "s3tc " << row.features.s3tc << ", float " << row.features.floatTargets);
        const PLAT_D3DProfile profile = PLAT_Gl_AdjustProfile(base, row.features);
        for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5})
        {
            EXPECT_EQ(Has(profile.textureFormats, format), row.dxt);
        }
        EXPECT_EQ(Has(profile.renderTargetFormats, D3DFMT_R16F), row.r16f);
        // The sizes show that nothing else was dropped: without S3TC exactly the three DXT formats
        // go, and without float targets R16F alone.
        EXPECT_EQ(profile.textureFormats.size(), base.textureFormats.size() - (row.dxt ? 0 : 3));
        EXPECT_EQ(profile.renderTargetFormats.size(), base.renderTargetFormats.size() - (row.r16f ? 0 : 1));
        // Both ids must be zero even in the first row, where the context lacks nothing and the
        // format lists stay whole.
        EXPECT_EQ(profile.identifier.VendorId, 0u);
        EXPECT_EQ(profile.identifier.DeviceId, 0u);
        EXPECT_EQ(profile.caps.PixelShaderVersion, base.caps.PixelShaderVersion);
    }
}

TEST(GlCaps, OpenGl33CoreRendersToFloatTargets)
{
    PLAT_GlOffscreen* context = TEST_GlContext();
    ASSERT_NE(context, nullptr) << "no EGL context for OpenGL 3.3 core";
    // The query asks the current context, so it has to stand between Bind and Release. Its answer
    // is a plain value that can be checked afterwards.
    context->Bind(1, 1);
    const PLAT_GlContextFeatures features = PLAT_Gl_QueryFeatures();
    context->Release();
    EXPECT_TRUE(features.floatTargets);
}

} // namespace gl_caps_test
