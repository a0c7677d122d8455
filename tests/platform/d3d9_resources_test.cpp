// Resources of the headless device: levels, locks with packed rows, copies between pools and surfaces.
#include "platform/d3d9_control.h"
#include "platform/d3d9_resources.h"

#include "tests/support/d3d_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace d3d9_resources_test
{
using D3DResources = D3DDeviceTest;

// Byte i is seed + i * 7 cut to eight bits, so seed 3 gives 3, 10, 17 and so on. Because 7 is odd,
// no value repeats within 256 bytes, and a shifted or swapped row shows up in a comparison.
std::vector<BYTE> Pattern(std::size_t size, BYTE seed)
{
    std::vector<BYTE> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<BYTE>(seed + i * 7);
    }
    return bytes;
}

// Copies size bytes in one run from the start of the level and ignores the pitch, so it depends on
// rows being packed. The copy is made before the unlock, because the pointer is only valid while
// the lock is held.
std::vector<BYTE> Read(IDirect3DTexture9* texture, UINT level, std::size_t size)
{
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<BYTE> bytes(static_cast<const BYTE*>(locked.pBits), static_cast<const BYTE*>(locked.pBits) + size);
    texture->UnlockRect(level);
    return bytes;
}

// Asks for zero levels, which means the full chain down to 1 x 1. The expected count is the number
// of halvings of the larger side plus one: 6 x 3 goes to 3 x 1 and 1 x 1, so three levels.
TEST_F(D3DResources, LevelsAndPackedPitch)
{
    ASSERT_TRUE(CreateDevice());
    struct LevelCase
    {
        UINT width, height;
        D3DFORMAT format;
        UINT expectedLevels;
        // Bytes in one row of level 0, without padding. For the DXT formats a row is a row of 4 x
        // 4 blocks: 16 texels are four blocks, at 8 bytes each for DXT1 (32) and 16 for DXT5 (64).
        int pitch;
    };
    const LevelCase cases[] = {
        {256, 256, D3DFMT_A8R8G8B8, 9, 1024}, {16, 16, D3DFMT_DXT1, 5, 32}, {16, 16, D3DFMT_DXT5, 5, 64},
        {64, 16, D3DFMT_A8L8, 7, 128},        {6, 3, D3DFMT_R5G6B5, 3, 12},
    };
    for (const LevelCase& c : cases)
    {
        SCOPED_TRACE(c.format);
        IDirect3DTexture9* texture = MakeTexture(c.width, c.height, 0, 0, c.format, D3DPOOL_MANAGED);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetLevelCount(), c.expectedLevels);
        D3DSURFACE_DESC last{};
        // The last level must be 1 x 1 on both sides. At 64 x 16 the height reaches 1 at level 4
        // and has to stay there while the width goes on halving to level 6.
        ASSERT_EQ(texture->GetLevelDesc(c.expectedLevels - 1, &last), D3D_OK);
        EXPECT_EQ(last.Width, 1u);
        EXPECT_EQ(last.Height, 1u);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, c.pitch);
        texture->UnlockRect(0);
    }
    // A lock that the device turns down is counted, as the next test shows, so zero here means
    // that none of the calls above was refused along the way.
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// The two levels carry different patterns, so a copy that mixes up levels or uses the wrong row
// length fails. The source is in system memory and the destination in the default pool, the
// pairing Direct3D 9 requires of UpdateTexture.
TEST_F(D3DResources, UpdateTextureCopiesEveryLevelByteForByte)
{
    ASSERT_TRUE(CreateDevice());
    IDirect3DTexture9* copy = MakeTexture(8, 8, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    IDirect3DTexture9* device = MakeTexture(8, 8, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    // Sizes are width * height * 4 bytes: 256 for the 8 x 8 level and 64 for the 4 x 4 level below
    // it.
    const std::vector<BYTE> top = Pattern(8 * 8 * 4, 3);
    const std::vector<BYTE> second = Pattern(4 * 4 * 4, 90);
    FillLevel(copy, 0, top);
    FillLevel(copy, 1, second);
    ASSERT_EQ(device_->UpdateTexture(copy, device), D3D_OK);
    EXPECT_EQ(LevelBytes(device, 0), top);
    EXPECT_EQ(LevelBytes(device, 1), second);
    // The source must come through unchanged, and here it is read through a real lock, which its
    // pool permits.
    EXPECT_EQ(Read(copy, 0, top.size()), top);
    // A default-pool texture without the dynamic usage cannot be locked.
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(device->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    // The refusal is filed under the surface's method although the lock was asked of the texture.
    // A count of exactly one also shows that the reads of this texture above did not run into a
    // refused lock.
    EXPECT_EQ(PLAT_D3D_Refusals()["IDirect3DSurface9::LockRect"], 1u);
}

// Follows one picture through the chain: clears into a 4 x 4 target, a stretch to 8 x 8, a stretch
// to the back buffer, a present, and a read of the front buffer. An error in any link changes the
// pixels sampled at the end.
TEST_F(D3DResources, StretchRectAndClearMoveRealBytes)
{
    ASSERT_TRUE(CreateDevice());
    IDirect3DTexture9* a = MakeTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    IDirect3DTexture9* b = MakeTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    IDirect3DSurface9* sa = nullptr;
    IDirect3DSurface9* sb = nullptr;
    IDirect3DSurface9* back = nullptr;
    a->GetSurfaceLevel(0, &sa);
    b->GetSurfaceLevel(0, &sb);
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);

    // The target has to be bound before the viewport is set, because binding resets the viewport
    // and would undo the corner chosen below.
    ASSERT_EQ(device_->SetRenderTarget(0, sa), D3D_OK);
    D3DVIEWPORT9 viewport{};
    device_->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 4u); // setting a target sets the viewport to all of it
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0), D3D_OK);
    // A clear without rectangles is limited to the viewport, so the second clear touches only
    // texels 2 and 3 in each direction and leaves the first colour in the rest.
    const D3DVIEWPORT9 corner{2, 2, 2, 2, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&corner), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFAABBCC, 1.0f, 0), D3D_OK);

    // Upscale with point sampling: each source texel becomes a 2 x 2 block.
    ASSERT_EQ(device_->StretchRect(sa, nullptr, sb, nullptr, D3DTEXF_NONE), D3D_OK);
    // The corner starts at texel 2 of 4, then 4 of 8, then 32 of 64, which is where the pixel
    // checks below look for the edge.
    ASSERT_EQ(device_->StretchRect(sb, nullptr, back, nullptr, D3DTEXF_NONE), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, back), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // For a windowed device Direct3D 9 returns the whole screen, not just the window, so this
    // surface has to be larger than the back buffer.
    IDirect3DSurface9* screen = MakeScreenSurface();
    ASSERT_EQ(device_->GetFrontBufferData(0, screen), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(screen->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Steps rows by the pitch that the lock returned and uses memcpy to read four bytes as one
    // word, which avoids any alignment or aliasing trouble with the byte pointer.
    auto pixel = [&](int x, int y)
    {
        DWORD value;
        std::memcpy(&value, static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        return value;
    };
    // The samples at 31 and 32 sit on either side of the colour edge, so a scaling error of a
    // single pixel is caught; 0 and 63 are the outer corners.
    EXPECT_EQ(pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(pixel(31, 31), 0xFF112233u);
    EXPECT_EQ(pixel(32, 32), 0xFFAABBCCu);
    EXPECT_EQ(pixel(63, 63), 0xFFAABBCCu);
    EXPECT_EQ(pixel(64, 0), 0xFF000000u); // outside the window: black
    screen->UnlockRect();
    // GetSurfaceLevel and GetBackBuffer each hand out a reference, which the caller must give
    // back.
    sa->Release();
    sb->Release();
    back->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// The 32-bit words of a surface's packed rows.
std::vector<DWORD> Words(IDirect3DSurface9* surface)
{
    const std::vector<BYTE> bytes = PLAT_D3D_SurfaceBytes(surface);
    // Whole words only: a remainder of fewer than four bytes would be dropped. A 4 x 2 surface of
    // 16-bit depth has 16 bytes and gives four words.
    std::vector<DWORD> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// First checks how each format encodes a depth value, then that a clear of depth or stencil alone
// rewrites only its own bits within the shared 32-bit word.
TEST_F(D3DResources, DepthClearsKeepTheBitsTheirFlagsLeave)
{
    ASSERT_TRUE(CreateDevice());
    struct DepthCase
    {
        D3DFORMAT format;
        float z;
        DWORD expected; // the first word after the whole clear of depth and stencil 0x5A
    };
    // Depth is scaled to the largest integer of the format and rounded. For 16 bits, 0.5 * 65535 =
    // 32767.5 becomes 0x8000. With D24S8 the depth fills the upper 24 bits and the stencil the low
    // 8, so 1.0 with 0x5A gives 0xFFFFFF5A.
    const DepthCase cases[] = {
        {D3DFMT_D16, 0.5f, 0x80008000u}, // two 16-bit values in a word
        {D3DFMT_D32, 0.25f, 0x40000000u},
        {D3DFMT_D24S8, 1.0f, 0xFFFFFF5Au},
    };
    for (const DepthCase& c : cases)
    {
        SCOPED_TRACE(c.format);
        IDirect3DSurface9* depth = nullptr;
        ASSERT_EQ(device_->CreateDepthStencilSurface(4, 2, c.format, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
                  D3D_OK);
        ASSERT_EQ(device_->SetDepthStencilSurface(depth), D3D_OK);
        // The stencil flag is passed only for the format that has stencil bits; Direct3D 9 rejects
        // a stencil clear when the bound surface has none. Without the flag the value 0x5A is
        // ignored.
        const DWORD stencil = c.format == D3DFMT_D24S8 ? D3DCLEAR_STENCIL : 0;
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER | stencil, 0, c.z, 0x5A), D3D_OK);
        EXPECT_EQ(Words(depth).front(), c.expected);
        // Gives back the test's own reference while the surface is still bound. In Direct3D 9 the
        // device holds a reference of its own to what is bound.
        depth->Release();
    }

    // Stencil alone, then depth alone, each over part of a 24-bit depth with stencil: the other bits stay.
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device_->CreateDepthStencilSurface(4, 2, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0x5A), D3D_OK);
    // The second corner of a D3DRECT is exclusive: this one covers columns 2 and 3 of both rows,
    // and the next covers all four columns of row 1.
    const D3DRECT right{2, 0, 4, 2};
    const D3DRECT bottom{0, 1, 4, 2};
    ASSERT_EQ(device_->Clear(1, &right, D3DCLEAR_STENCIL, 0, 1.0f, 0x33), D3D_OK);
    // The stencil argument is 0 but its flag is not set, so the 0x5A and 0x33 already in row 1
    // must survive.
    ASSERT_EQ(device_->Clear(1, &bottom, D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3D_OK);
    // Row 0 keeps full depth, with the new stencil in its right half. Row 1 has its depth zeroed
    // and shows the same two stencil values, so the lower right pixels prove that both partial
    // clears met without disturbing each other.
    EXPECT_EQ(Words(depth), (std::vector<DWORD>{0xFFFFFF5Au, 0xFFFFFF5Au, 0xFFFFFF33u, 0xFFFFFF33u, //
                                                0x0000005Au, 0x0000005Au, 0x00000033u, 0x00000033u}));
    depth->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// A clear of a whole surface, and the copies made of it, hold the bytes that clears of its parts write: the
// render target itself, a stretched copy, its system-memory copy and, for the back buffer, the presented
// front buffer; and a clear of a part over a whole clear keeps the rest.
TEST_F(D3DResources, AWholeClearAndItsCopiesHoldTheBytesOfClearsOfItsParts)
{
    ASSERT_TRUE(CreateDevice(0x46, 5, 3));
    constexpr D3DCOLOR kColour = 0x80336699;
    constexpr D3DCOLOR kOther = 0xFFC0FFEE;
    // Top covers rows 0 and 1 and bottom covers row 2, so together they fill 5 x 3 with no gap or
    // overlap. Middle is columns 1 to 3 of row 1, which leaves a border of the first colour on
    // every side.
    const D3DRECT top{0, 0, 5, 2};
    const D3DRECT bottom{0, 2, 5, 3};
    const D3DRECT middle{1, 1, 4, 2};
    // Each target cleared whole (once, or twice with a part over it), its twin in parts.
    struct Route
    {
        const char* name;
        bool partOver;
    };
    const Route routes[] = {{"whole", false}, {"a part over the whole", true}};
    // The formats differ in texel size and encoding. Five texels of a 16-bit format make a 10-byte
    // row, which is no multiple of four, so code that fills whole words has to handle the tail.
    for (const D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_R16F})
    {
        for (const Route& route : routes)
        {
            SCOPED_TRACE(testing::Message() << format << ", " << route.name);
            IDirect3DSurface9* targets[2] = {};
            IDirect3DSurface9* stretched[2] = {};
            IDirect3DSurface9* copies[2] = {};
            // Index 0 is cleared whole and index 1 in parts. Everything after that is the same for
            // both, so any difference in the results comes from the way of clearing.
            for (int i = 0; i < 2; ++i)
            {
                MakeTexture(5, 3, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT)->GetSurfaceLevel(0, &targets[i]);
                // Going from 5 x 3 to 7 x 2 enlarges one side and shrinks the other by ratios that
                // are not whole, so the copy cannot be a plain repetition of texels.
                MakeTexture(7, 2, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT)->GetSurfaceLevel(0, &stretched[i]);
                ASSERT_EQ(device_->CreateOffscreenPlainSurface(7, 2, format, D3DPOOL_SYSTEMMEM, &copies[i], nullptr),
                          D3D_OK);
                // Binding also resets the viewport to the whole target, so the clear without
                // rectangles below reaches all 5 x 3 texels.
                ASSERT_EQ(device_->SetRenderTarget(0, targets[i]), D3D_OK);
                if (i == 0)
                {
                    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kColour, 1.0f, 0), D3D_OK);
                }
                else
                {
                    ASSERT_EQ(device_->Clear(1, &top, D3DCLEAR_TARGET, kColour, 1.0f, 0), D3D_OK);
                    ASSERT_EQ(device_->Clear(1, &bottom, D3DCLEAR_TARGET, kColour, 1.0f, 0), D3D_OK);
                }
                if (route.partOver)
                {
                    ASSERT_EQ(device_->Clear(1, &middle, D3DCLEAR_TARGET, kOther, 1.0f, 0), D3D_OK);
                }
                ASSERT_EQ(device_->StretchRect(targets[i], nullptr, stretched[i], nullptr, D3DTEXF_NONE), D3D_OK);
                // GetRenderTargetData does no scaling or conversion, so the system-memory surface
                // has the size and format of the stretched one.
                ASSERT_EQ(device_->GetRenderTargetData(stretched[i], copies[i]), D3D_OK);
            }
            // Each result is compared with its twin instead of with fixed bytes, so the check does
            // not depend on how a format encodes the colour.
            EXPECT_EQ(PLAT_D3D_SurfaceBytes(targets[0]), PLAT_D3D_SurfaceBytes(targets[1]));
            EXPECT_EQ(PLAT_D3D_SurfaceBytes(copies[0]), PLAT_D3D_SurfaceBytes(copies[1]));
            EXPECT_EQ(PLAT_D3D_SurfaceBytes(stretched[0]), PLAT_D3D_SurfaceBytes(stretched[1]));
            for (int i = 0; i < 2; ++i)
            {
                targets[i]->Release();
                stretched[i]->Release();
                copies[i]->Release();
            }
        }
    }
    // The back buffer, presented.
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, back), D3D_OK);
    // Keeps the front buffer bytes of both passes, since the second present replaces what the
    // first one showed.
    std::vector<BYTE> fronts[2];
    for (int i = 0; i < 2; ++i)
    {
        if (i == 0)
        {
            ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kColour, 1.0f, 0), D3D_OK);
        }
        else
        {
            ASSERT_EQ(device_->Clear(1, &top, D3DCLEAR_TARGET, kColour, 1.0f, 0), D3D_OK);
            ASSERT_EQ(device_->Clear(1, &bottom, D3DCLEAR_TARGET, kColour, 1.0f, 0), D3D_OK);
        }
        // The front buffer is read after the present, so the bytes compared are those that went
        // through it and not those still in the back buffer.
        ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        IDirect3DSurface9* screen = MakeScreenSurface();
        ASSERT_EQ(device_->GetFrontBufferData(0, screen), D3D_OK);
        fronts[i] = PLAT_D3D_SurfaceBytes(screen);
        // Between the presents the back buffer holds another colour.
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kOther, 1.0f, 0), D3D_OK);
    }
    // The clear to the other colour at the end of the first pass matters here: without it the
    // second pass could match merely by showing the first pass's pixels again.
    EXPECT_EQ(fronts[0], fronts[1]);
    back->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// A destination pixel takes the source texel under its centre, measured within the two rectangles.
// Each source texel has a colour of its own, so the result shows exactly which one was picked.
TEST_F(D3DResources, StretchRectSamplesThePixelCentresOfItsRectangles)
{
    ASSERT_TRUE(CreateDevice());
    IDirect3DTexture9* a = MakeTexture(4, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    IDirect3DTexture9* b = MakeTexture(5, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    IDirect3DSurface9* sa = nullptr;
    IDirect3DSurface9* sb = nullptr;
    a->GetSurfaceLevel(0, &sa);
    b->GetSurfaceLevel(0, &sb);
    // Each source column its own colour, row 1 brighter than row 0.
    ASSERT_EQ(device_->SetRenderTarget(0, sa), D3D_OK);
    for (LONG x = 0; x < 4; ++x)
    {
        for (LONG y = 0; y < 2; ++y)
        {
            const D3DRECT pixel{x, y, x + 1, y + 1};
            // Blue holds the column plus one and green the row plus one, so texel (2, 1) is
            // 0xFF000203. Starting from one keeps each texel distinct from the black background.
            ASSERT_EQ(device_->Clear(1, &pixel, D3DCLEAR_TARGET, 0xFF000000u | (y + 1) << 8 | DWORD(x + 1), 1.0f, 0),
                      D3D_OK);
        }
    }
    ASSERT_EQ(device_->SetRenderTarget(0, sb), D3D_OK);
    // Fills the destination with black first, so that pixels outside both copies can be checked as
    // untouched.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    // Four columns onto three: centres 0, 2 and 3. Then two columns copied as they are, one row down.
    const RECT narrow{0, 0, 3, 1};
    // Column d reads source column (d + 0.5) * 4 / 3, rounded down: 0.67 gives 0, 2.0 gives 2 and
    // 3.33 gives 3. Column 1 is skipped.
    ASSERT_EQ(device_->StretchRect(sa, nullptr, sb, &narrow, D3DTEXF_POINT), D3D_OK);
    // Both rectangles are 2 x 1, so columns 1 and 2 of row 0 arrive unscaled in columns 3 and 4 of
    // row 1.
    const RECT from{1, 0, 3, 1};
    const RECT to{3, 1, 5, 2};
    ASSERT_EQ(device_->StretchRect(sa, &from, sb, &to, D3DTEXF_NONE), D3D_OK);
    // Two rows onto one: the centre falls on row 1.
    EXPECT_EQ(Words(sb), (std::vector<DWORD>{0xFF000201u, 0xFF000203u, 0xFF000204u, 0xFF000000u, 0xFF000000u, //
                                             0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000102u, 0xFF000103u}));
    sa->Release();
    sb->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(D3DResources, BufferLocksAndTheDiscardRule)
{
    ASSERT_TRUE(CreateDevice());
    // Dynamic usage is what makes the discard and no-overwrite flags legal in Direct3D 9.
    IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(16, 16, &data, D3DLOCK_NOSYSLOCK | D3DLOCK_NOOVERWRITE), D3D_OK);
    std::memset(data, 0x5A, 16);
    buffer->Unlock();
    // Offset and size both zero lock the whole buffer. The pointer now starts at byte 0, so index
    // 16 is the first byte written through the offset lock above.
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(static_cast<BYTE*>(data)[16], 0x5A);
    buffer->Unlock();
    // A discard lock promises nothing of the old contents; what is written then reads back.
    ASSERT_EQ(buffer->Lock(0, 16, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memset(data, 0x11, 16);
    buffer->Unlock();
    ASSERT_EQ(buffer->Lock(0, 16, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    EXPECT_EQ(static_cast<BYTE*>(data)[15], 0x11);
    buffer->Unlock();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);

    // FVF 0x40012 describes 24-byte vertices; a 44-byte stride and a size of no multiple of 24 are fine.
    EXPECT_NE(MakeVertexBuffer(44 * 3, D3DUSAGE_WRITEONLY, 0x40012, D3DPOOL_DEFAULT), nullptr);
    // The stride is summed from the parts the code names. 0x40012 has a position and a normal, 12
    // bytes each; its high bit only sets the size of a coordinate set that is not present. 0x152
    // adds 4 bytes of diffuse colour and one 8-byte coordinate pair, making 36.
    EXPECT_EQ(PLAT_D3D_FvfStride(0x40012), 24u);
    EXPECT_EQ(PLAT_D3D_FvfStride(0x152), 36u);
    // A transformed position takes 16 bytes and the diffuse colour 4, making 20. The next code
    // adds four coordinate pairs of 8 bytes, making 52.
    EXPECT_EQ(PLAT_D3D_FvfStride(0x44), 20u);
    EXPECT_EQ(PLAT_D3D_FvfStride(0x444), 52u);
}

// What an unlock tells a rasteriser of the bytes outside its span, which draws made before may still read.
TEST(BufferMemoryPromise, EachUnlockSaysWhatItsLocksPromised)
{
    using Promise = HeadlessBufferMemory::Promise;
    struct Case
    {
        const char* name;
        std::vector<DWORD> nested; // the flags of locks taken one inside the other
        Promise promise;
    };
    // In these cases a discard at any depth decides the outcome. Without one, no-overwrite holds
    // only if every nested lock asked for it, and a single plain lock reduces the promise to none,
    // whichever was taken first.
    const Case cases[] = {
        {"a plain lock", {0}, Promise::None},
        {"no overwrite", {D3DLOCK_NOOVERWRITE}, Promise::NoOverwrite},
        {"a discard", {D3DLOCK_DISCARD}, Promise::Discard},
        {"no overwrite inside a plain lock", {0, D3DLOCK_NOOVERWRITE}, Promise::None},
        {"a plain lock inside no overwrite", {D3DLOCK_NOOVERWRITE, 0}, Promise::None},
        {"no overwrite twice", {D3DLOCK_NOOVERWRITE, D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK}, Promise::NoOverwrite},
        {"a discard inside no overwrite", {D3DLOCK_NOOVERWRITE, D3DLOCK_DISCARD}, Promise::Discard},
        {"no overwrite inside a discard", {D3DLOCK_DISCARD, D3DLOCK_NOOVERWRITE}, Promise::Discard},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeadlessBufferMemory memory(64, D3DUSAGE_DYNAMIC, "IDirect3DVertexBuffer9");
        // The unlock before sets a promise of its own, which the next locks must not inherit.
        void* data = nullptr;
        // This lock covers bytes 0 to 7 and the nested ones bytes 8 to 15, so a span carried over
        // from here would make the changed length 16 instead of 8.
        ASSERT_EQ(memory.Lock(0, 8, &data, D3DLOCK_DISCARD), D3D_OK);
        ASSERT_EQ(memory.Unlock(), D3D_OK);
        for (const DWORD flags : c.nested)
        {
            ASSERT_EQ(memory.Lock(8, 8, &data, flags), D3D_OK);
        }
        // One unlock for each lock taken; the promise and the length are read only after the
        // outermost lock has been closed.
        for (std::size_t i = 0; i < c.nested.size(); ++i)
        {
            ASSERT_EQ(memory.Unlock(), D3D_OK);
        }
        EXPECT_EQ(memory.ChangedPromise(), c.promise);
        // A discard drops the old contents of the whole buffer, so all 64 bytes count as changed.
        // Otherwise only the locked span of 8 does, even when it was locked twice.
        EXPECT_EQ(memory.ChangedLength(), c.promise == Promise::Discard ? 64u : 8u);
    }
}

TEST_F(D3DResources, InjectedCreationFailuresHitTheKthCall)
{
    ASSERT_TRUE(CreateDevice());
    // The number beside each call selects the branch below that makes the matching kind of object.
    const std::pair<PLAT_D3DCreateCall, int> calls[] = {
        {PLAT_D3DCreateCall::VertexBuffer, 0}, {PLAT_D3DCreateCall::IndexBuffer, 1}, {PLAT_D3DCreateCall::Texture, 2}};
    for (const auto& [call, kind] : calls)
    {
        // Armed anew for each kind of object. The count starts here, and the third creation
        // succeeds again, so the failure strikes once.
        PLAT_D3D_FailNthCreate(call, 2);
        std::vector<HRESULT> results;
        for (int i = 0; i < 3; ++i)
        {
            // A common base pointer lets one Release serve all three kinds. It stays null for the
            // failed creation, which leaves nothing to release.
            IDirect3DUnknown9* made = nullptr;
            HRESULT result;
            if (kind == 0)
            {
                IDirect3DVertexBuffer9* vb = nullptr;
                result = device_->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr);
                made = vb;
            }
            else if (kind == 1)
            {
                IDirect3DIndexBuffer9* ib = nullptr;
                result =
                    device_->CreateIndexBuffer(64, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr);
                made = ib;
            }
            else
            {
                IDirect3DTexture9* texture = nullptr;
                result = device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
                made = texture;
            }
            results.push_back(result);
            if (made)
            {
                made->Release();
            }
        }
        EXPECT_EQ(results, (std::vector<HRESULT>{D3D_OK, D3DERR_OUTOFVIDEOMEMORY, D3D_OK}));
    }
    // An injected failure is not counted as a refusal, so tests that use it can still demand a
    // count of zero.
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

} // namespace d3d9_resources_test
