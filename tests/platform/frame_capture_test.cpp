// Frame captures: the variable's list of frames and folder, and the back buffer of exactly the listed
// presents saved as PNG.
#include "platform/frame_capture.h"

#include "tests/support/child_process.h"
#include "tests/support/d3d_device.h"
#include "tests/support/environment_scope.h"
#include "tests/support/png_image.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace frame_capture_test
{
// The value splits at its first colon, so a folder may contain more of them. One bad number voids
// the whole value instead of being skipped: "1,,2:dir" yields neither frames nor folder. Frames
// count from 1, so 0 is refused, as is a number too large for an unsigned. Repeats collapse in the
// set.
TEST(FrameCaptureList, ValuesAndTheirFramesAndFolder)
{
    struct Row
    {
        const char* value;
        std::set<unsigned> frames;
        std::string folder;
    };
    const Row rows[] = {
        {"1,60,150,435:/tmp/shots", {1, 60, 150, 435}, "/tmp/shots"},
        {"7:out:with:colons", {7}, "out:with:colons"},
        {"3,3:dir", {3}, "dir"},
        {nullptr, {}, ""},
        {"", {}, ""},
        {"1,2", {}, ""},
        {"1,2:", {}, ""},
        {":dir", {}, ""},
        {"0:dir", {}, ""},
        {"1,,2:dir", {}, ""},
        {"x:dir", {}, ""},
        {"5x:dir", {}, ""},
        {"-1:dir", {}, ""},
        {"99999999999:dir", {}, ""},
    };
    for (const Row& row : rows)
    {
        // A null value stands for an unset variable and needs a printable label here.
        SCOPED_TRACE(row.value ? row.value : "(unset)");
        const PLAT_FrameCaptureList list = PLAT_FrameCapture_Parse(row.value);
        EXPECT_EQ(list.frames, row.frames);
        EXPECT_EQ(list.folder, row.folder);
    }
}

using FrameCapture = D3DDeviceTest;

TEST_F(FrameCapture, SavesTheBackBufferOfTheListedFramesOnly)
{
    // The variable is read once a process: the case runs in a fresh one.
    ExpectPassesInFreshProcess(
        [&]
        {
            // The folder is declared before the variable's scope and so outlives it. The variable
            // is set before the device exists, ahead of the one time it is read.
            TempDir dir;
            EnvironmentScope capture("TVM_CAPTURE_FRAMES", "2,4:" + dir.Path().string());
            // Unequal sides let the size checks below catch a swapped width and height.
            ASSERT_TRUE(CreateDevice(0x46, 16, 8));
            const D3DCOLOR colours[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
            for (const D3DCOLOR colour : colours)
            {
                ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
                // One white pixel at the top left marks the image's orientation: a flipped or
                // mirrored capture would show the clear colour there, whose red is never 0xFF.
                const D3DRECT corner{0, 0, 1, 1};
                ASSERT_EQ(device_->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
                ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            }
            EXPECT_FALSE(std::filesystem::exists(dir.Path() / "frame0001.png"));
            EXPECT_FALSE(std::filesystem::exists(dir.Path() / "frame0003.png"));
            // Presents count from 1, so frame 2 was cleared with colours[1], 0xFF405060, and its
            // far corner must read 0x40, 0x50, 0x60 in red, green, blue order.
            for (const unsigned frame : {2u, 4u})
            {
                SCOPED_TRACE(frame);
                char name[32];
                std::snprintf(name, sizeof name, "frame%04u.png", frame);
                const std::optional<PngImage> image = ReadPngImage(dir.Path() / name);
                ASSERT_TRUE(image.has_value());
                ASSERT_EQ(image->width, 16u);
                ASSERT_EQ(image->height, 8u);
                const D3DCOLOR colour = colours[frame - 1];
                EXPECT_EQ(image->At(0, 0)[0], 0xFF);
                EXPECT_EQ(image->At(15, 7)[0], BYTE(colour >> 16));
                EXPECT_EQ(image->At(15, 7)[1], BYTE(colour >> 8));
                EXPECT_EQ(image->At(15, 7)[2], BYTE(colour));
            }
            // Saving the frames must not add refused device calls of its own.
            EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
        });
}

TEST_F(FrameCapture, RenderTargetDataCopiesADefaultPoolTargetOnly)
{
    ASSERT_TRUE(CreateDevice(0x46, 4, 4));
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    // Half the back buffer's width, to give a destination of the wrong size.
    IDirect3DSurface9* small = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(2, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &small, nullptr), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);

    // Three refusals: a destination of another size, a system-memory surface as the source with
    // the back buffer as destination, and no destination. Each one is counted under the method's
    // name, hence the 3 below.
    EXPECT_EQ(device_->GetRenderTargetData(back, small), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->GetRenderTargetData(copy, back), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->GetRenderTargetData(back, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(PLAT_D3D_Refusals()["IDirect3DDevice9::GetRenderTargetData"], 3u);
    ASSERT_EQ(device_->GetRenderTargetData(back, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The last pixel, (3, 3), lies three rows and three 4-byte pixels in. Rows are stepped by
    // Pitch, which may be larger than the 16 bytes of pixels in a row.
    const BYTE* pixel = static_cast<const BYTE*>(locked.pBits) + 3 * locked.Pitch + 3 * 4;
    // A8R8G8B8 is a little-endian 32-bit value, so 0xFF336699 lies in memory as blue 0x99, green
    // 0x66, red 0x33, alpha 0xFF.
    EXPECT_EQ((std::vector<BYTE>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::vector<BYTE>{0x99, 0x66, 0x33, 0xFF}));
    copy->UnlockRect();
    small->Release();
    copy->Release();
    back->Release();
}

} // namespace frame_capture_test
