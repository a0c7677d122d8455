// Linking the GL library is what adds the "gl" backend; selecting it sets what the adapter reports.
#include "platform/backend.h"
#include "platform/d3d9_control.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(GlBackend, LinkingTheLibraryAddsItsName)
{
    PLAT_BackendKind kind{};
    ASSERT_TRUE(PLAT_ParseBackend("gl", &kind));
    EXPECT_EQ(kind, PLAT_BackendKind::Gl);
    ASSERT_TRUE(PLAT_ParseBackend(nullptr, &kind));
    EXPECT_EQ(kind, PLAT_BackendKind::Headless);
    EXPECT_FALSE(PLAT_ParseBackend("GL", &kind));
}

// Selected where no window shows (no video driver at all, or SDL's drivers that show nothing to anyone),
// the backend presents offscreen, where scripted input works, and the adapter reports what its context can
// do under the neutral vendor, whatever profile was set before. The window path would report nothing new
// before its window opens. Each driver runs in a fresh process: the backend is chosen once a process.
class GlBackendWithoutAWindow : public ::testing::TestWithParam<const char*>
{
};

TEST_P(GlBackendWithoutAWindow, PresentsOffscreenAndReportsTheContextsProfile)
{
    ExpectPassesInFreshProcess(
        []
        {
            setenv("SDL_VIDEODRIVER", GetParam(), 1);
            setenv("TVM_BACKEND", "gl", 1);
            PLAT_D3D_SetProfile(PLAT_D3D_Profile(PLAT_D3DProfileId::Vendor10DE201));
            ASSERT_EQ(PLAT_Backend(), PLAT_BackendKind::Gl);
            IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
            ASSERT_NE(direct3d, nullptr);
            D3DADAPTER_IDENTIFIER9 identifier{};
            EXPECT_EQ(direct3d->GetAdapterIdentifier(0, 0, &identifier), D3D_OK);
            EXPECT_EQ(identifier.VendorId, 0u);
            EXPECT_EQ(identifier.DeviceId, 0u);
            EXPECT_EQ(direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                                  D3DRTYPE_TEXTURE, D3DFMT_R16F),
                      D3D_OK);
            direct3d->Release();
        });
}

INSTANTIATE_TEST_SUITE_P(SdlVideoDrivers, GlBackendWithoutAWindow, ::testing::Values("none", "offscreen", "dummy"));
