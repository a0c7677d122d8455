// The gl backend's window on an X server of the test's own: a presented frame reaches the window's pixels
// through the gamma ramp, and a frame of another size is scaled to the window; so do the frames a device
// draws, which the window reads out of the drawing context itself. Frames reach the window on a thread of
// their own: the test waits for them to show.
#include "platform/backend.h"
#include "platform/d3d9_resources.h"
#include "platform/native_window.h"
#include "tests/pc/main/x_display.h"
#include "tests/support/child_process.h"
#include "tests/support/d3d_device.h"
#include "tests/support/window_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace
{
HWND const kWindow = reinterpret_cast<HWND>(1);
constexpr char kTitle[] = "Talvan of Meravo";

// A8R8G8B8 pixels: B, G, R, A bytes.
std::vector<BYTE> Frame(const std::vector<std::uint32_t>& argb)
{
    std::vector<BYTE> bytes;
    for (const std::uint32_t colour : argb)
    {
        bytes.push_back(BYTE(colour));
        bytes.push_back(BYTE(colour >> 8));
        bytes.push_back(BYTE(colour >> 16));
        bytes.push_back(BYTE(colour >> 24));
    }
    return bytes;
}

// The window's pixels once they are `expected`, or what it shows when a minute passed without (a safety net
// for a frame that never comes, not a measure).
std::vector<std::uint32_t> ShownOnceSettled(const std::vector<std::uint32_t>& expected, int* width, int* height)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::vector<std::uint32_t> shown = XWindowPixels(kTitle, width, height);
    while (shown != expected && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        shown = XWindowPixels(kTitle, width, height);
    }
    return shown;
}

// Red halves, green doubles (clamped), blue is inverted.
D3DGAMMARAMP MixedRamp()
{
    D3DGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i)
    {
        ramp.red[i] = WORD(i * 257 / 2);
        ramp.green[i] = WORD(std::min(65535, i * 257 * 2));
        ramp.blue[i] = WORD((255 - i) * 257);
    }
    return ramp;
}

// A colour as the window shows it through the ramp, 0xRRGGBB.
std::uint32_t Through(const D3DGAMMARAMP& ramp, std::uint32_t colour)
{
    const auto level = [](WORD value) { return (std::uint32_t(value) * 255 + 32767) / 65535; };
    return level(ramp.red[(colour >> 16) & 0xFF]) << 16 | level(ramp.green[(colour >> 8) & 0xFF]) << 8 |
           level(ramp.blue[colour & 0xFF]);
}

std::vector<std::uint32_t> Through(const D3DGAMMARAMP& ramp, const std::vector<std::uint32_t>& colours)
{
    std::vector<std::uint32_t> shown;
    for (const std::uint32_t colour : colours)
    {
        shown.push_back(Through(ramp, colour));
    }
    return shown;
}

// Some of each channel's levels, and alpha that the window never shows.
const std::vector<std::uint32_t> kColours = {0xFF000000, 0xFFFFFFFF, 0x80204060, 0x00FF0000,
                                             0xFF0000FF, 0xFF00FF00, 0xFF102030, 0xFF7F7F7F};

// Runs the body in a fresh process (the backend is chosen once in a process) on the gl backend with an X
// server of the test's own: the lines before the body run again there and start a server of their own,
// which the body's process ends itself (no destructor runs there).
void OnTheGlBackendUnderX(const std::function<void()>& body)
{
    PrivateXServer server;
    if (server.Display().empty())
    {
        GTEST_SKIP() << "Xvfb does not start here";
    }
    const std::string display = server.Display();
    ExpectPassesInFreshProcess(
        [&server, &display, &body]
        {
            struct Ending
            {
                PrivateXServer& server;
                ~Ending() { server.End(SIGKILL); }
            } ending{server};
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("TVM_BACKEND", "gl", 1);
            ASSERT_EQ(PLAT_Backend(), PLAT_BackendKind::Gl);
            body();
        });
}

TEST(SdlWindow, PresentedFramesReachTheWindowThroughTheGammaRampScaledToItsSize)
{
    OnTheGlBackendUnderX(
        []
        {
            PLAT_NativeShow(kWindow, 4, 2, false);
            const D3DGAMMARAMP ramp = MixedRamp();
            std::vector<BYTE> frame = Frame(kColours);
            PLAT_NativePresent(kWindow, frame.data(), 4, 2, ramp);
            // The caller's pixels are its own again once the present returns.
            std::fill(frame.begin(), frame.end(), BYTE(0x55));
            const std::vector<std::uint32_t> expected = Through(ramp, kColours);
            int width = 0;
            int height = 0;
            std::vector<std::uint32_t> shown = ShownOnceSettled(expected, &width, &height);
            ASSERT_EQ(width, 4);
            ASSERT_EQ(height, 2);
            for (std::size_t i = 0; i < kColours.size(); ++i)
            {
                EXPECT_EQ(shown[i], expected[i]) << "pixel " << i;
            }

            // A ramp never set is the identity; a 2 x 1 frame covers the 4 x 2 window, each pixel a 2 x 2
            // block.
            const std::vector<BYTE> small = Frame({0xFF112233, 0xFFAABBCC});
            PLAT_NativePresent(kWindow, small.data(), 2, 1, D3DGAMMARAMP{});
            const std::vector<std::uint32_t> blocks = {0x112233, 0x112233, 0xAABBCC, 0xAABBCC, //
                                                       0x112233, 0x112233, 0xAABBCC, 0xAABBCC};
            EXPECT_EQ(ShownOnceSettled(blocks, &width, &height), blocks);
            PLAT_NativeDestroy(kWindow);
            EXPECT_FALSE(XWindowTitled(kTitle));
        });
}
// Clears each pixel of the device's back buffer (width x height) to its colour, in a scene, and presents.
void PresentPixels(IDirect3DDevice9* device, const std::vector<std::uint32_t>& colours, UINT width)
{
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    for (std::size_t i = 0; i < colours.size(); ++i)
    {
        const LONG x = LONG(i % width);
        const LONG y = LONG(i / width);
        const D3DRECT pixel = {x, y, x + 1, y + 1};
        ASSERT_EQ(device->Clear(1, &pixel, D3DCLEAR_TARGET, colours[i], 1.0f, 0), D3D_OK);
    }
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// A device's frames go into the window through the ramp without the device reading them back: the back
// buffer's rasterised copy stays the newer one, and a capture of it still reads the frame's own colours.
// Frames presented faster than the window shows them end with the last one in it; after a reset to a smaller
// back buffer the frames are scaled to the window.
TEST(SdlWindow, ADevicesFramesReachTheWindowWithoutBeingReadBack)
{
    OnTheGlBackendUnderX(
        []
        {
            const HWND window = CreateJournalWindow(WS_POPUP | WS_VISIBLE, 4, 2);
            ASSERT_TRUE(XWindowTitled(kTitle));
            IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
            ASSERT_NE(d3d, nullptr);
            D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window, 4, 2);
            IDirect3DDevice9* device = nullptr;
            ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0x46, &parameters, &device), D3D_OK);
            const D3DGAMMARAMP ramp = MixedRamp();
            device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
            PresentPixels(device, kColours, 4);
            int width = 0;
            int height = 0;
            const std::vector<std::uint32_t> expected = Through(ramp, kColours);
            EXPECT_EQ(ShownOnceSettled(expected, &width, &height), expected);
            IDirect3DSurface9* back = nullptr;
            ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
            EXPECT_EQ(PLAT_HeadlessCast<HeadlessSurface>(back)->Copy(), HeadlessSurface::Newer::Rasterised);
            const std::vector<BYTE> captured = PLAT_D3D_SurfaceBytes(back);
            std::vector<BYTE> drawn = Frame(kColours);
            EXPECT_EQ(captured, drawn);
            back->Release();

            for (std::uint32_t grey = 0; grey < 40; ++grey)
            {
                PresentPixels(device, std::vector<std::uint32_t>(8, 0xFF000000u | grey * 0x030303u), 4);
            }
            const std::vector<std::uint32_t> last(8, Through(ramp, 0xFF000000u | 39 * 0x030303u));
            EXPECT_EQ(ShownOnceSettled(last, &width, &height), last);

            parameters = TestPresentParameters(window, 2, 1);
            ASSERT_EQ(device->Reset(&parameters), D3D_OK);
            device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
            PresentPixels(device, {0xFF112233, 0xFFAABBCC}, 2);
            const std::uint32_t left = Through(ramp, 0xFF112233);
            const std::uint32_t right = Through(ramp, 0xFFAABBCC);
            const std::vector<std::uint32_t> blocks = {left, left, right, right, left, left, right, right};
            EXPECT_EQ(ShownOnceSettled(blocks, &width, &height), blocks);
            EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
            EXPECT_EQ(device->Release(), 0u);
            d3d->Release();
            DestroyWindow(window);
            EXPECT_FALSE(XWindowTitled(kTitle));
        });
}
} // namespace
