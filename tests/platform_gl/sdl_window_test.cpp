// The gl backend's window on an X server of the test's own: a presented frame reaches the window's pixels
// through the gamma ramp, and a frame of another size is scaled to the window. Frames reach the window on a
// thread of their own: the test waits for them to show.
#include "platform/backend.h"
#include "platform/native_window.h"
#include "tests/pc/main/x_display.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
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

TEST(SdlWindow, PresentedFramesReachTheWindowThroughTheGammaRampScaledToItsSize)
{
    PrivateXServer server;
    if (server.Display().empty())
    {
        GTEST_SKIP() << "Xvfb does not start here";
    }
    const std::string display = server.Display();
    // The backend is chosen once in a process: the case runs in a fresh one, where the lines above run again
    // and start a server of its own, which it ends itself (no destructor runs there).
    ExpectPassesInFreshProcess(
        [&server, &display]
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
            PLAT_NativeShow(kWindow, 4, 2, false);
            // Red halves, green doubles (clamped), blue is inverted.
            D3DGAMMARAMP ramp{};
            for (int i = 0; i < 256; ++i)
            {
                ramp.red[i] = WORD(i * 257 / 2);
                ramp.green[i] = WORD(std::min(65535, i * 257 * 2));
                ramp.blue[i] = WORD((255 - i) * 257);
            }
            const std::vector<std::uint32_t> colours = {0xFF000000, 0xFFFFFFFF, 0x80204060, 0x00FF0000,
                                                        0xFF0000FF, 0xFF00FF00, 0xFF102030, 0xFF7F7F7F};
            std::vector<BYTE> frame = Frame(colours);
            PLAT_NativePresent(kWindow, frame.data(), 4, 2, ramp);
            // The caller's pixels are its own again once the present returns.
            std::fill(frame.begin(), frame.end(), BYTE(0x55));
            auto through = [&](std::uint32_t colour)
            {
                const auto level = [](WORD value) { return (std::uint32_t(value) * 255 + 32767) / 65535; };
                return level(ramp.red[(colour >> 16) & 0xFF]) << 16 | level(ramp.green[(colour >> 8) & 0xFF]) << 8 |
                       level(ramp.blue[colour & 0xFF]);
            };
            std::vector<std::uint32_t> expected;
            for (const std::uint32_t colour : colours)
            {
                expected.push_back(through(colour));
            }
            int width = 0;
            int height = 0;
            std::vector<std::uint32_t> shown = ShownOnceSettled(expected, &width, &height);
            ASSERT_EQ(width, 4);
            ASSERT_EQ(height, 2);
            for (std::size_t i = 0; i < colours.size(); ++i)
            {
                EXPECT_EQ(shown[i], through(colours[i])) << "pixel " << i;
            }

            // A ramp never set is the identity; a 2 x 1 frame covers the 4 x 2 window, each pixel a 2 x 2 block.
            const std::vector<BYTE> small = Frame({0xFF112233, 0xFFAABBCC});
            PLAT_NativePresent(kWindow, small.data(), 2, 1, D3DGAMMARAMP{});
            const std::vector<std::uint32_t> blocks = {0x112233, 0x112233, 0xAABBCC, 0xAABBCC, //
                                                       0x112233, 0x112233, 0xAABBCC, 0xAABBCC};
            EXPECT_EQ(ShownOnceSettled(blocks, &width, &height), blocks);
            PLAT_NativeDestroy(kWindow);
            EXPECT_FALSE(XWindowTitled(kTitle));
        });
}
} // namespace
