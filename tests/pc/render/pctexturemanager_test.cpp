/*
 * Checks how images become Direct3D textures and how the manager's own textures are made: shadow
 * targets, noise and power ramps. Most tests describe pixels held in a local vector, load them
 * into a numbered slot and compare the resulting texture's format, size or bytes. Textures with
 * palettes take a longer path: the load only unpacks their indices, and colours are written when
 * the texture is bound with a palette assigned. Other tests make a creation fail or lose the
 * device, to see that a usable texture is still there afterwards.
 */
#include "pc/render/pctexturemanager.h"

#include "engine/display/teximage.h"
#include "engine/display/texpalette.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "platform/crtrand.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/support/d3d_device.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace pctexturemanager_test
{
class PCTextureManagerTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The manager needs an attached device, so a failure here stops the test before its body
        // runs.
        ASSERT_EQ(Attach(), 0);
        TakeLog();
    }

    // The description only points at the pixels, so the caller's buffer must live until the load
    // is done. mipLevels counts the levels below the top one: 0 is a single image and 1 means two
    // levels.
    static TEX_ImageInfo Info(std::uint16_t w, std::uint16_t h, std::uint8_t depth, std::uint8_t format,
                              std::uint8_t* pixels, std::uint8_t mipLevels = 0)
    {
        TEX_ImageInfo d{};
        d.width = w;
        d.height = h;
        d.depth = depth;
        d.subFormat = format;
        d.pixels = pixels;
        d.mipLevels = mipLevels;
        d.headerFlags = mipLevels ? TEX_HEADER_MIP_CHAIN : 0;
        return d;
    }

    // Reads the entry's texture without a check, so it may be used only after a load that
    // succeeded.
    D3DSURFACE_DESC Desc(std::int32_t index, UINT level = 0)
    {
        D3DSURFACE_DESC desc{};
        g_PCTextureManager.Entry(index)->texture->GetLevelDesc(level, &desc);
        return desc;
    }
};

// Borrows the colours: the vector must stay alive and keep its size while the palette is in use.
TEX_Palette PaletteOf(std::vector<std::uint32_t>& colours, std::uint8_t flags)
{
    TEX_Palette palette{};
    palette.colours = colours.data();
    palette.flags = flags;
    return palette;
}

TEST_F(PCTextureManagerTest, AFourBitTextureIsExpandedAtTheFirstBindAfterItsPalette)
{
    // Two levels (16 x 16 and 8 x 8): the reader's buffer holds the top level and an 8 x 8 chain.
    std::vector<std::uint8_t> packed(16 * 16 / 2 + 8 * 8 / 2);
    for (std::size_t i = 0; i < packed.size(); ++i)
    {
        // The top level takes 16 x 16 / 2 = 128 bytes and the second the 32 after it. The high
        // four bits come first, so 0x12 starts with index 1 and 0x34 with index 3.
        packed[i] = i < 128 ? 0x12 : 0x34; // the levels differ
    }
    TEX_ImageInfo info = Info(16, 16, 4, 0x10, packed.data(), 1);
    ASSERT_EQ(g_PCTextureManager.LoadTexture(5, info), D3D_OK);
    PCTexture* entry = g_PCTextureManager.Entry(5);
    EXPECT_EQ(entry->palettised, 1u);
    // After the load there is one byte per index, 256 for the top level and 64 for the second, one
    // behind the other.
    EXPECT_EQ(entry->indices.size(), 256u + 64u);
    EXPECT_EQ(entry->indices[0], 1);
    EXPECT_EQ(entry->indices[256], 3);

    std::vector<std::uint32_t> colours(256);
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        // Colour 1 is 0x00010011. With flags 0 its alpha becomes FF, and after the swap of red and
        // blue the texel is 0xFF110001.
        colours[i] = 0x00000000u | (i << 16) | (0x10u + i); // engine order: red in byte 0
    }
    TEX_Palette palette = PaletteOf(colours, 0);
    g_PCTextureManager.LoadPalette(2, &palette);
    g_PCTextureManager.SetTexturePalette(5, 2, -1);
    // Binding is the step that writes the colours; the palette has to be loaded and assigned
    // before it.
    g_PCTextureManager.SetTexture(0, 5);
    EXPECT_EQ(entry->paletteDirty, 0u);
    const std::vector<BYTE> top = LevelBytes(entry->texture, 0);
    const std::uint32_t expected1 = PCSwapRedBlue(colours[1] | 0xFF000000u);
    std::uint32_t texel;
    std::memcpy(&texel, top.data(), 4);
    EXPECT_EQ(texel, expected1);
    const std::vector<BYTE> second = LevelBytes(entry->texture, 1);
    std::memcpy(&texel, second.data(), 4);
    EXPECT_EQ(texel, PCSwapRedBlue(colours[3] | 0xFF000000u));
}

TEST_F(PCTextureManagerTest, TextureDetailZeroSkipsTheTopLevelOfLongChains)
{
    PC_Settings().switches[10] = 0;
    // Twice the size of the top level, which is more than the levels below it take up.
    std::vector<std::uint8_t> pixels(256 * 256 * 4 * 2, 0x40);
    ASSERT_EQ(g_PCTextureManager.LoadTexture(1, Info(256, 256, 32, 0x10, pixels.data(), 8)), D3D_OK);
    // Nine levels from 256 down to 1 lose the first, leaving eight from 128. The second load has
    // only two levels and keeps both, although the setting is the same.
    EXPECT_EQ(Desc(1).Width, 128u);
    EXPECT_EQ(g_PCTextureManager.Entry(1)->texture->GetLevelCount(), 8u);
    ASSERT_EQ(g_PCTextureManager.LoadTexture(2, Info(256, 256, 32, 0x10, pixels.data(), 1)), D3D_OK);
    EXPECT_EQ(Desc(2).Width, 256u);
    EXPECT_EQ(g_PCTextureManager.Entry(2)->texture->GetLevelCount(), 2u);
}

TEST_F(PCTextureManagerTest, FourBitDataSkipsAWholeUnpackedLevel)
{
    PC_Settings().switches[10] = 0;
    // Three levels of 8 x 8, 4 x 4, 2 x 2 with index 1, 2 and 3: the reader holds the top level and an 8 x 8
    // chain per level.
    std::vector<std::uint8_t> packed(32 + 32 + 32, 0x33);
    // Both halves of each byte hold the same index, so the order in which they are unpacked
    // doesn't matter here.
    std::fill(packed.begin(), packed.begin() + 32, 0x11);
    std::fill(packed.begin() + 32, packed.begin() + 40, 0x22);
    TEX_ImageInfo info = Info(8, 8, 4, 0x10, packed.data(), 2);
    ASSERT_EQ(g_PCTextureManager.LoadTexture(3, info), D3D_OK);
    const PCTexture* entry = g_PCTextureManager.Entry(3);
    // 16 indices for the 4 x 4 level and 4 for the 2 x 2 one: the 8 x 8 level is gone, and the
    // stored padding isn't kept.
    ASSERT_EQ(entry->indices.size(), 16u + 4u);
    EXPECT_EQ(entry->indices.front(), 2) << "the new top level is the old second level";
}

// The readers store every mip level at 8 x 8 at least: a device level below that takes the top-left texels
// (or the first block) of its own stored level, rows as far apart as the stored level's.
TEST_F(PCTextureManagerTest, LevelsBelowEightTakeTheTopLeftOfTheirStoredLevel)
{
    struct Row
    {
        const char* name;
        std::uint16_t size;
        std::uint8_t depth;
        std::uint8_t code;
        std::uint8_t mipLevels;
        std::uint32_t unit;     // bytes of a texel, or of a 4 x 4 block
        std::uint32_t unitSide; // texels along a side of that unit
    };
    const Row rows[] = {
        {"32 bits, 16 down to 2", 16, 32, 0x10, 3, 4, 1},
        {"DXT1, 32 down to 2", 32, 4, 0x60, 4, 8, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Stored level l starts where the levels before it end; each of its units holds its level, column
        // and row (the swap of bytes 0 and 2 leaves them as they are).
        std::vector<std::uint8_t> pixels;
        std::vector<std::size_t> starts;
        std::vector<std::uint32_t> storedUnits;
        for (std::uint32_t l = 0; l <= row.mipLevels; ++l)
        {
            // The stored side in units. The 32-bit row has sides 16, 8, 8 and 8; the DXT1 row has
            // 8, 4, 2, 2 and 2 blocks.
            const std::uint32_t side = TEX_MipSide(row.size, l) / row.unitSide;
            starts.push_back(pixels.size());
            storedUnits.push_back(side);
            for (std::uint32_t y = 0; y < side; ++y)
            {
                for (std::uint32_t x = 0; x < side; ++x)
                {
                    for (std::uint32_t b = 0; b < row.unit; ++b)
                    {
                        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(x),
                                                       static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(y)};
                        pixels.push_back(bytes[b % 4]);
                    }
                }
            }
        }
        // Makes sure that the hand-built buffer is as long as the size functions say: 1024 + 768 =
        // 1792 bytes for the 32-bit row, 512 + 224 = 736 for DXT1.
        ASSERT_EQ(pixels.size(),
                  row.size * row.size * row.depth / 8 + TEX_MipChainSize(row.size, row.size, row.depth, row.mipLevels));
        ASSERT_EQ(g_PCTextureManager.LoadTexture(
                      8, Info(row.size, row.size, row.depth, row.code, pixels.data(), row.mipLevels)),
                  D3D_OK);
        for (std::uint32_t l = 0; l <= row.mipLevels; ++l)
        {
            SCOPED_TRACE(l);
            // The side the device really has. For DXT1 at level 4 it is 2 texels, which divides to
            // 0, but a level still needs one block.
            const std::uint32_t side = std::max<std::uint32_t>((row.size >> l) / row.unitSide, 1);
            std::vector<std::uint8_t> expected;
            for (std::uint32_t y = 0; y < side; ++y)
            {
                // Steps by the stored width, not the device's. Level 3 of the 32-bit row starts at
                // byte 1536; its second row starts 8 x 4 = 32 bytes later, and only 8 bytes of it
                // are taken.
                const std::size_t from = starts[l] + std::size_t{y} * storedUnits[l] * row.unit;
                expected.insert(expected.end(), pixels.begin() + from, pixels.begin() + from + side * row.unit);
            }
            EXPECT_EQ(LevelBytes(g_PCTextureManager.Entry(8)->texture, l), expected);
        }
    }
}

// Load reads no byte beyond those the reader held: the full image and the chain, sized as the reader sizes
// them, in blocks for the block formats (the sanitizer watches each buffer's end).
TEST_F(PCTextureManagerTest, LoadReadsOnlyTheBytesTheReaderHeld)
{
    struct Row
    {
        const char* name;
        std::uint16_t width, height;
        std::uint8_t depth;
        std::uint8_t code;
        std::uint8_t mipLevels;
        // Bytes of a 4 x 4 block, or 0 for data stored texel by texel. The 6 x 6 image needs 2 x 2
        // blocks or 32 bytes, where its depth alone would give 18.
        std::uint32_t blockBytes;
    };
    const Row rows[] = {
        {"DXT1 256 x 256, 8 levels", 256, 256, 4, 0x60, 8, 8},
        {"DXT5 64 x 64, 6 levels", 64, 64, 8, 0x80, 6, 16},
        {"DXT1 6 x 6, 1 level", 6, 6, 4, 0x60, 1, 8},
        {"DXT3 named for 4-bit indices", 16, 16, 4, 0x70, 2, 0},
        {"32 bits 16 x 8, 4 levels", 16, 8, 32, 0x10, 4, 0},
        {"8-bit indices 32 x 32, 5 levels", 32, 32, 8, 0x40, 5, 0},
        {"4-bit indices 16 x 16, 3 levels", 16, 16, 4, 0x50, 3, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Exactly as long as needed, with no spare bytes that could hide a read past the end.
        std::vector<std::uint8_t> pixels(
            TEX_StoredImageSize(row.width, row.height, row.depth, row.blockBytes, row.mipLevels), 0x5A);
        EXPECT_EQ(g_PCTextureManager.LoadTexture(
                      9, Info(row.width, row.height, row.depth, row.code, pixels.data(), row.mipLevels)),
                  D3D_OK);
    }
}

TEST_F(PCTextureManagerTest, FormatsByDepthAndCode)
{
    // Large enough for the deepest format in the table: 8 x 8 texels of 4 bytes.
    std::vector<std::uint8_t> pixels(8 * 8 * 4, 1);
    struct Row
    {
        std::uint8_t depth;
        std::uint8_t code;
        HRESULT result;
        D3DFORMAT format;
    };
    // Codes 0x60 and 0x80 choose a block format even at depth 32. With code 0x10 the depth
    // decides, and depth 12 has no format.
    const Row rows[] = {
        {16, 0x33, D3D_OK, D3DFMT_V8U8},
        {16, 0x10, D3D_OK, D3DFMT_A8L8},
        {32, 0x10, D3D_OK, D3DFMT_A8R8G8B8},
        {24, 0x20, D3D_OK, D3DFMT_A8R8G8B8},
        {32, 0x60, D3D_OK, D3DFMT_DXT1},
        {32, 0x80, D3D_OK, D3DFMT_DXT5},
        {32, 0x00, D3DERR_INVALIDCALL, D3DFMT_UNKNOWN},
        {32, 0x90, D3DERR_INVALIDCALL, D3DFMT_UNKNOWN},
        {12, 0x10, D3DERR_INVALIDCALL, D3DFMT_UNKNOWN},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << int(row.depth) << " " << int(row.code));
        EXPECT_EQ(g_PCTextureManager.LoadTexture(4, Info(8, 8, row.depth, row.code, pixels.data())), row.result);
        // A refused load may leave no texture to describe, so the format is read only after
        // success.
        if (row.result == D3D_OK)
        {
            EXPECT_EQ(Desc(4).Format, row.format);
        }
    }
}

TEST_F(PCTextureManagerTest, ADefaultPoolFailureFallsBackToOneManagedTexture)
{
    std::vector<std::uint8_t> pixels(8 * 8 * 4, 1);
    PLAT_D3D_FailNthCreate(PLAT_D3DCreateCall::Texture, 2); // the default-pool texture after the copy
    ASSERT_EQ(g_PCTextureManager.LoadTexture(6, Info(8, 8, 32, 0x10, pixels.data())), D3D_OK);
    // One managed texture replaces the pair, so the entry has no separate copy.
    EXPECT_EQ(g_PCTextureManager.Entry(6)->kind, PCT_KIND_MANAGED);
    EXPECT_EQ(g_PCTextureManager.Entry(6)->copy, nullptr);
    TakeLog();
    // Now the first creation fails instead of the second; the load still succeeds because the next
    // attempt goes through.
    PLAT_D3D_FailNthCreate(PLAT_D3DCreateCall::Texture, 1);
    const HRESULT first = g_PCTextureManager.LoadTexture(7, Info(8, 8, 32, 0x10, pixels.data()));
    EXPECT_EQ(first, D3D_OK) << "only one creation fails";
    PLAT_D3D_FailNthCreate(PLAT_D3DCreateCall::Texture, 0);
}

TEST_F(PCTextureManagerTest, SixteenColoursRefreshOnlyTheFirstSixteen)
{
    std::vector<std::uint32_t> colours(256, 0x00112233);
    TEX_Palette palette = PaletteOf(colours, 0);
    g_PCTextureManager.LoadPalette(1, &palette);
    std::vector<std::uint32_t> fresh(256, 0x80445566);
    // These flags limit the refresh to 16 colours and keep the alpha given, 0x80. The first load
    // used flags 0, which turned alpha 0 into FF in all 256 colours.
    TEX_Palette sixteen = PaletteOf(fresh, 1 | 2);
    g_PCTextureManager.RefreshPalette(1, &sixteen);
    const std::uint32_t* store = g_PCTextureManager.PaletteStore(1);
    EXPECT_EQ(store[15], 0x80445566u);
    EXPECT_EQ(store[16], 0xFF112233u);
    EXPECT_EQ(store[255], 0xFF112233u);
}

TEST_F(PCTextureManagerTest, ShadowTargetsFollowTheSettings)
{
    EXPECT_EQ(g_PCTextureManager.ShadowSize(), 0u) << "the adapter lists no R5G6B5 target in the settings";
    PC_Settings().features |= 0x1;
    struct Row
    {
        int quality;
        std::uint32_t size;
    };
    for (const Row& row : {Row{0, 0}, Row{1, 512}, Row{2, 1024}})
    {
        // Creating the targets again with another quality replaces the size: 0 gives none, 1 gives
        // 512 and 2 gives 1024.
        PC_Settings().quality[3] = row.quality;
        g_PCTextureManager.CreateShadowTargets();
        EXPECT_EQ(g_PCTextureManager.ShadowSize(), row.size);
    }
    ASSERT_EQ(PC_ShadowTechnique(), 1);
    D3DSURFACE_DESC desc{};
    g_PCTextureManager.Shadow(0).texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_R16F);
    EXPECT_NE(g_PCTextureManager.Shadow(2).depth, nullptr);
    // The target is cleared to 1.0, which is 0x3C00 as a 16-bit float and is stored with its low
    // byte first.
    const std::vector<BYTE> cleared = LevelBytes(g_PCTextureManager.Shadow(1).texture, 0);
    EXPECT_EQ(cleared[0], 0x00);
    EXPECT_EQ(cleared[1], 0x3C) << "R16F 1.0";
}

TEST_F(PCTextureManagerTest, ShadowIndicesBindTheShadowTextures)
{
    PC_Settings().features |= 0x1;
    g_PCTextureManager.CreateShadowTargets();
    ASSERT_NE(g_PCTextureManager.ShadowSize(), 0u);
    for (std::int32_t i = 0; i < 2; ++i)
    {
        // The flag in the index makes the bind take shadow texture i instead of a loaded one.
        g_PCTextureManager.SetTexture(0, static_cast<std::int32_t>(PC_SHADOW_TEXTURE | i));
        IDirect3DBaseTexture9* bound = nullptr;
        device_->GetTexture(0, &bound);
        EXPECT_EQ(bound, g_PCTextureManager.Shadow(i).texture) << i;
        if (bound)
        {
            // GetTexture added a reference, which would keep the target alive if it weren't given
            // back.
            bound->Release();
        }
    }
    device_->SetTexture(0, nullptr);
}

TEST_F(PCTextureManagerTest, TexturesComeBackAfterAResetByteForByte)
{
    std::vector<std::uint8_t> pixels(8 * 8 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        // 7 is odd, so the 256 bytes all differ and a moved or swapped byte would be noticed.
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    }
    ASSERT_EQ(g_PCTextureManager.LoadTexture(9, Info(8, 8, 32, 0x10, pixels.data())), D3D_OK);
    const std::vector<BYTE> before = LevelBytes(g_PCTextureManager.Entry(9)->texture, 0);
    PLAT_D3D_LoseDevice(0);
    // The flip is what finds the lost device and resets it, so the textures are restored inside
    // this call.
    context_->driver.v_Flip();
    ASSERT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    // The texture is taken from the entry again, since the pointer from before the reset may no
    // longer be valid.
    EXPECT_EQ(LevelBytes(g_PCTextureManager.Entry(9)->texture, 0), before);
}

// A reset makes the heat shimmer's noise again, as it made it first: 64 x 64 pairs of bytes, each the low byte
// of the next number of the random sequence.
TEST_F(PCTextureManagerTest, AResetMakesTheNoiseAgainFromTheRandomSequence)
{
    // Noise is made only with this capability on; the ramp test below sees none without it.
    PC_Settings().capabilities2 |= PC_CAPS2_HEAT_SHIMMERING;
    const auto reset = [this]
    {
        PLAT_D3D_LoseDevice(0);
        context_->driver.v_Flip();
        ASSERT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    };
    // Draws the 8192 numbers the noise should use, then seeds again so that the reset starts from
    // the same place. This works only as long as the reset takes no other random number before
    // them.
    crt_srand(7);
    std::vector<BYTE> expected(64u * 64u * 2u);
    for (BYTE& byte : expected)
    {
        byte = static_cast<BYTE>(crt_rand() & 0xFF);
    }
    crt_srand(7);
    reset();
    ASSERT_NE(g_PCTextureManager.Noise().texture, nullptr);
    EXPECT_EQ(LevelBytes(g_PCTextureManager.Noise().texture, 0), expected);
    // No new seed this time: the generator carries on after the first noise, so the bytes must
    // differ.
    reset();
    EXPECT_NE(LevelBytes(g_PCTextureManager.Noise().texture, 0), expected) << "the sequence went on";
}

TEST_F(PCTextureManagerTest, PowerRampsHoldTheirCurves)
{
    const std::vector<BYTE> ramp = LevelBytes(g_PCTextureManager.PowerRamp(1).copy, 0);
    // Texel (x, y) of ramp a = 1 (p = 2): grey = trunc((x / 255)^2 x 255), alpha = trunc((y / 255)^2 x 255).
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{128, 64}, std::pair{255, 255}})
    {
        // Rows are 256 texels of 4 bytes, so (128, 64) is at byte 66048. Its grey is 128 x 128 /
        // 255 = 64.25, cut to 64, and its alpha is 64 x 64 / 255 = 16.06, cut to 16.
        const BYTE* texel = &ramp[static_cast<std::size_t>(y * 256 + x) * 4];
        EXPECT_EQ(texel[0], static_cast<BYTE>(std::pow(x / 255.0, 2.0) * 255.0));
        EXPECT_EQ(texel[3], static_cast<BYTE>(std::pow(y / 255.0, 2.0) * 255.0));
    }
    EXPECT_EQ(g_PCTextureManager.Noise().texture, nullptr) << "no heat shimmering in the settings";
}

} // namespace pctexturemanager_test
