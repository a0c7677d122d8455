/*
 * Tests reading texture blocks and palettes through the loader. Block bytes come from the writer
 * tools, are laid out as an archive and opened by the fixture, and the tests then compare the
 * fields and pixels that the read left in TEX_ImageInfo or TEX_Palette. In TexBlockTest a test
 * calls OpenBlock and then ReadAll; loops over several blocks run TearDown and SetUp between rows,
 * because each row opens its own archive. Byte swapping, the shell hooks and speed mode are global
 * loader or display state, so the order of opening, switching and restoring matters.
 */
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/texblock.h"
#include "engine/display/texpalette.h"
#include "engine/display/texturesettings.h"

#include "engine/display/displayhooks.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/speedmode.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tools/display/texblockwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace texblock_test
{
using namespace tvm_tools;
using Bytes8 = std::vector<std::uint8_t>;

constexpr std::uint32_t kKey = 0x24000100;
// The archive entry that leads to the bin. Speed mode is begun with this key, while the files
// inside the bin have keys of their own.
constexpr std::uint32_t kBinKey = 0xFD000001;

// Debug and log text land in the same list, so a line count covers both.
std::vector<std::string> g_output;

class TexBlockTest : public LoaderTest
{
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        g_output.clear();
        DISP_ShellHooks hooks{};
        hooks.debugPrint = [](const char* text) { g_output.emplace_back(text); };
        hooks.logPrint = [](const char* text) { g_output.emplace_back(text); };
        DISP_SetShellHooks(hooks);
    }

    void TearDown() override
    {
        // Runs before the loader fixture closes. Several loops have already freed the image by
        // this point, so freeing must leave m_info in a state that a second call accepts.
        TEX_FreeImage(&m_info);
        // Left on, this would make the next test read its little-endian archive as swapped.
        LOA_ByteSwap = 0;
        DISP_SetShellHooks({});
        LoaderTest::TearDown();
    }

    // One block under kKey, in the form asked (streamed: a bin whose file is the block, read in speed mode).
    bool OpenBlock(const TexHeader& header, const Bytes8& payload, const TexForm& form = {})
    {
        BigArchive archive;
        // This item is written in the non-streamed form even when a streamed block is asked for;
        // the streamed copy goes into the bin below.
        archive.items = {{TexBlock(kKey, header, payload, {false, form.bigEndian}), false}};
        archive.fatBlocks = {{{kKey, ItemTarget(0)}}};
        if (form.streamed)
        {
            BigBin bin;
            bin.files = {{kKey, TexBlock(kKey, header, payload, form)}};
            archive.bins = {bin};
            archive.fatBlocks[0].push_back({kBinKey, BinTarget(0)});
        }
        m_layout = LayOutBig(archive);
        if (form.bigEndian)
        {
            // The archive's directory stays little-endian; the item's size word and the block are swapped.
            std::uint8_t* size = m_layout.bytes.data() + m_layout.ItemSizeWord(0);
            std::reverse(size, size + 4);
        }
        if (!OpenBytes(m_layout.bytes))
        {
            return false;
        }
        // Switched on only after opening, because the directory has to be read as little-endian
        // first.
        LOA_ByteSwap = form.bigEndian;
        if (form.streamed)
        {
            LOA_BeginSpeedMode(kBinKey);
            // Reports a bin that could not be entered as a failed open, so the caller's
            // ASSERT_TRUE stops before reading the plain item instead.
            return LOA_IsSpeedMode();
        }
        return true;
    }

    // Asks for header and pixels in one call and returns the reader's result, 1 for success and 0
    // for failure. The control word is assigned, not added to, so bits left by an earlier read are
    // dropped.
    int ReadAll()
    {
        m_info.control = TEX_CONTROL_HEADER | TEX_CONTROL_PIXELS;
        return TEX_ReadBlock(kKey, &m_info);
    }

    // Copies n bytes, which must not exceed the image. Null pixels give an empty vector, so a
    // comparison fails instead of reading through null.
    Bytes8 Pixels(std::size_t n) const { return m_info.pixels ? Bytes8(m_info.pixels, m_info.pixels + n) : Bytes8{}; }

    TEX_ImageInfo m_info{};
};

// Leaves the image type and the colour map at their defaults; tests that need run-length data or a
// map set those fields afterwards.
TgaImage Tga(std::uint8_t depth, std::uint16_t w, std::uint16_t h, const Bytes8& pixels)
{
    TgaImage image;
    image.depth = depth;
    image.width = w;
    image.height = h;
    image.pixels = pixels;
    return image;
}

// Pins the writer to bytes typed by hand, because the reading tests build their input with that
// same writer. The block is 18 bytes of TGA header, 16 of pixels and 32 of block header.
TEST(TexBlockWriter, ReproducesTheHandWrittenTwoByTwoTga)
{
    // A 2 x 2, 32-bit, uncompressed TGA block in the plain form: payload, then the current header.
    const Bytes8 fixture{
        0,    0,    2,    0,    0,    0, 0,    0,  0,    0,    0,    0,   2,  0,  2,  0,  32, 0, // TGA header
        1,    2,    3,    4,    5,    6, 7,    8,  9,    10,   11,   12,  13, 14, 15, 16,        // pixels
        0,    0,    0,    0,    0x08, 0, 1,    16, 2,    0,    2,    0,   0,  0,  0,  0,  0,  0,
        0,    0, // header words 0-4
        0x34, 0x12, 0xD0, 0xCA, 0xFF, 0, 0xFF, 0,  0xDE, 0xC0, 0xDE, 0xC0};
    Bytes8 pixels(16);
    for (int i = 0; i < 16; ++i)
    {
        pixels[i] = static_cast<std::uint8_t>(i + 1);
    }
    // The arguments are type, sub-format, width and height; they appear in the fixture's header as
    // 1, 16, 2, 0, 2, 0.
    TexHeader header = HeaderOf(1, 16, 2, 2);
    header.flags = 0x08;
    EXPECT_EQ(TexBlock(kKey, header, TgaPayload(Tga(32, 2, 2, pixels), {}), {}), fixture);
}

TEST_F(TexBlockTest, TheHandWrittenTgaReadsBack)
{
    Bytes8 pixels(16);
    for (int i = 0; i < 16; ++i)
    {
        pixels[i] = static_cast<std::uint8_t>(i + 1);
    }
    TexHeader header = HeaderOf(1, 16, 2, 2);
    header.flags = 0x08;
    // The same block as in the writer test, now taken through the archive and the reader.
    ASSERT_TRUE(OpenBlock(header, TgaPayload(Tga(32, 2, 2, pixels), {})));
    ASSERT_EQ(ReadAll(), 1);
    EXPECT_EQ(m_info.width, 2);
    EXPECT_EQ(m_info.depth, 32);
    EXPECT_EQ(m_info.formatFlags, 0x10);
    EXPECT_EQ(m_info.alphaMask, 0xFF000000u);
    EXPECT_EQ(Pixels(16), pixels);
}

TEST_F(TexBlockTest, HeaderLayoutsAndTheFlagRewrite)
{
    struct Row
    {
        const char* name;
        bool old;
        std::uint16_t flags;
        std::uint16_t expectedFlags;
    };
    // Flags of exactly 4 read back as 6. 0x44 and 0x204 contain the same bit but stay as stored,
    // so the rewrite depends on the whole value and not on that bit alone.
    const Row rows[] = {
        {"current", false, 0x0008, 0x0008},    {"4 becomes 6", false, 0x0004, 6},
        {"0x44 stays", false, 0x0044, 0x0044}, {"0x204 stays", false, 0x0204, 0x0204},
        {"old layout", true, 0x0108, 0x0108},  {"old 4", true, 0x0004, 6},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TexHeader header = HeaderOf(1, 16, 1, 1);
        header.oldLayout = row.old;
        header.flags = row.flags;
        // Four different bytes, so a word read from the wrong offset in either layout would show.
        header.word3 = 0x11223344;
        ASSERT_TRUE(OpenBlock(header, TgaPayload(Tga(24, 1, 1, {1, 2, 3}), {})));
        ASSERT_EQ(ReadAll(), 1);
        EXPECT_EQ(m_info.type, 1);
        EXPECT_EQ(m_info.headerFlags, row.expectedFlags);
        EXPECT_EQ(m_info.headerWord3, 0x11223344u);
        // The old layout's sub-format comes from the image depth after the reader.
        EXPECT_EQ(m_info.subFormat, row.old ? 32 : 16);
        TEX_FreeImage(&m_info);
        TearDown();
        SetUp();
    }
}

TEST_F(TexBlockTest, TgaDepthsRawAndRunLength)
{
    struct Row
    {
        std::uint8_t depth;
        std::uint8_t imageType;
        Bytes8 stored;
        Bytes8 expected;
    };
    // Image type 2 stores plain pixels and type 10 stores run-length packets. TgaRun(2, {5, 6}) is
    // one 16-bit pixel repeated twice and expands to 5, 6, 5, 6; TgaRaw is a packet that lists its
    // pixels, here two of 3 bytes.
    const Row rows[] = {
        {32, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {24, 2, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {16, 2, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {32, 10, TgaRun(2, {9, 8, 7, 6}), {9, 8, 7, 6, 9, 8, 7, 6}},
        {24, 10, TgaRaw({1, 2, 3, 4, 5, 6}, 3), {1, 2, 3, 4, 5, 6}},
        {16, 10, TgaRun(2, {5, 6}), {5, 6, 5, 6}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(int(row.depth) * 100 + row.imageType);
        TgaImage image = Tga(row.depth, 2, 1, row.stored);
        image.imageType = row.imageType;
        ASSERT_TRUE(OpenBlock(HeaderOf(1, 0, 2, 1), TgaPayload(image, {})));
        ASSERT_EQ(ReadAll(), 1);
        // Bytes come back in stored order, and 24-bit pixels keep 3 bytes each instead of being
        // widened.
        EXPECT_EQ(Pixels(row.expected.size()), row.expected);
        TEX_FreeImage(&m_info);
        TearDown();
        SetUp();
    }
}

TEST_F(TexBlockTest, AnEightBitTgaSkipsItsColourMap)
{
    TgaImage image = Tga(8, 2, 1, {7, 9});
    image.colourMapLength = 2;
    image.colourMapEntrySize = 24;
    // Two entries of 24 bits put 6 bytes between the TGA header and the pixels. A reader that did
    // not step over them would return 1, 1 in place of 7, 9.
    image.colourMap = {1, 1, 1, 2, 2, 2};
    ASSERT_TRUE(OpenBlock(HeaderOf(1, 0, 2, 1), TgaPayload(image, {})));
    ASSERT_EQ(ReadAll(), 1);
    EXPECT_EQ(Pixels(2), (Bytes8{7, 9}));
    EXPECT_EQ(m_info.colourMapLength, 2);
}

TEST_F(TexBlockTest, StreamedAndByteSwappedBlocksReadTheSame)
{
    // The first form is streamed and little-endian, the second plain and big-endian; the trace
    // shows them as 2 and 1.
    for (TexForm form : {TexForm{true, false}, TexForm{false, true}})
    {
        SCOPED_TRACE(form.streamed * 2 + form.bigEndian);
        // An animated payload suits this test because its frames mix 32-bit keys with 16-bit
        // durations, which have to be swapped at their own widths.
        AnimatedTexture animated;
        animated.period = 30;
        animated.frames = {{0x11, 5}, {0x22, 6}};
        ASSERT_TRUE(OpenBlock(HeaderOf(9), AnimatedPayload(animated, form), form));
        ASSERT_EQ(ReadAll(), 1);
        ASSERT_EQ(m_info.typeWord1, 2u);
        // For this type typeWord1 is the number of frames, typeWord2 the address of the frame
        // array and typeWord3 the period.
        const auto* frames = reinterpret_cast<const TEX_AnimationFrame*>(m_info.typeWord2);
        EXPECT_EQ(frames[1].key, 0x22u);
        EXPECT_EQ(frames[1].duration, 6);
        // The test data gives each frame only a key and a duration; the reader fills the index
        // with -1.
        EXPECT_EQ(frames[1].index, -1);
        EXPECT_EQ(m_info.typeWord3, 30u);
        EXPECT_TRUE(m_info.control & TEX_CONTROL_GENERATED);
        // The frame array hangs on typeWord2, where TEX_FreeImage would not find it as pixels;
        // moving the address there lets the call below release it.
        m_info.pixels = reinterpret_cast<std::uint8_t*>(m_info.typeWord2);
        TEX_FreeImage(&m_info);
        TearDown();
        SetUp();
    }
}

TEST_F(TexBlockTest, BmpAndRawPixels)
{
    ASSERT_TRUE(OpenBlock(HeaderOf(2), BmpPayload(2, 1, 24, {1, 2, 3, 4, 5, 6})));
    ASSERT_EQ(ReadAll(), 1);
    EXPECT_EQ(m_info.width, 2);
    EXPECT_EQ(m_info.depth, 24);
    EXPECT_EQ(Pixels(6), (Bytes8{1, 2, 3, 4, 5, 6}));
    TEX_FreeImage(&m_info);
    TearDown();
    SetUp();
    // A raw payload has no image header of its own, so depth and masks follow from the block
    // header: sub-format 48 means 16 bits with a red mask of 0x7C00, and 2 x 1 pixels take 4
    // bytes.
    ASSERT_TRUE(OpenBlock(HeaderOf(6, 48, 2, 1), {1, 2, 3, 4}));
    ASSERT_EQ(ReadAll(), 1);
    EXPECT_EQ(m_info.depth, 16);
    EXPECT_EQ(m_info.redMask, 0x7C00u);
    EXPECT_EQ(Pixels(4), (Bytes8{1, 2, 3, 4}));
}

TEST_F(TexBlockTest, PalettizedReferencesBySize)
{
    struct Row
    {
        std::vector<std::uint32_t> keys;
        std::int32_t base, palette, fallback;
    };
    // The number of keys in the payload decides what they mean: two are base and palette, and a
    // third is the fallback. Four match no layout, yet the read succeeds and leaves all three
    // fields at -1.
    for (const Row& row : {Row{{0x10, 0x20}, 0x10, 0x20, -1}, Row{{0x10, 0x20, 0x30}, 0x10, 0x20, 0x30},
                           Row{{0x10, 0x20, 0x30, 0x40}, -1, -1, -1}})
    {
        SCOPED_TRACE(row.keys.size());
        ASSERT_TRUE(OpenBlock(HeaderOf(7), PalettizedPayload(row.keys, {})));
        ASSERT_EQ(ReadAll(), 1);
        EXPECT_EQ(m_info.base, row.base);
        EXPECT_EQ(m_info.palette, row.palette);
        EXPECT_EQ(m_info.fallback, row.fallback);
        TearDown();
        SetUp();
    }
}

TEST_F(TexBlockTest, FormattedImagesByCode)
{
    struct Row
    {
        std::uint32_t code;
        std::uint8_t depth;
        std::uint8_t subFormat;
        std::int32_t palette;
        std::uint64_t bytes; // of a 16 x 16 image without mip levels
    };
    // The bytes follow from 256 pixels at the given depth: 1024 at 32 bits, 256 at 8 and 128 at 4.
    // Codes 1 and 2 take the palette key from the payload, while 3, 4 and 8 to 11 name a fixed one
    // whatever the payload says. A palette of 0 marks a row whose palette fields are not checked.
    const Row rows[] = {
        {0, 32, 0, 0, 1024},        {1, 8, 0, 0x77, 256},        {2, 4, 0, 0x77, 128},
        {3, 8, 0, 0x24001BFE, 256}, {4, 8, 0, 0x24001BFF, 256},  {5, 4, 96, 0, 128},
        {6, 8, 112, 0, 256},        {7, 8, 128, 0, 256},         {8, 4, 0, 0x24002029, 128},
        {9, 4, 0, 0x2400202B, 128}, {10, 8, 0, 0x24002028, 256}, {11, 4, 0, 0x2400202A, 128},
        {12, 4, 96, 0, 128},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        FormattedTexture texture;
        texture.code = row.code;
        texture.width = texture.height = 16;
        texture.paletteKey = 0x77;
        // Code 12 stores two whole images one after the other, so its payload is twice as long.
        texture.pixels.assign(row.bytes * (row.code == 12 ? 2 : 1), 0x0F);
        ASSERT_TRUE(OpenBlock(HeaderOf(10), FormattedPayload(texture, {})));
        ASSERT_EQ(ReadAll(), 1);
        EXPECT_EQ(m_info.depth, row.depth);
        EXPECT_EQ(m_info.subFormat, row.subFormat);
        if (row.palette)
        {
            EXPECT_EQ(m_info.palette, row.palette);
            EXPECT_EQ(m_info.base, -1);
            EXPECT_EQ(m_info.colourMapEntrySize, 32);
        }
        ASSERT_NE(m_info.pixels, nullptr);
        // Code 11 is the one that changes what is stored: the fill 0x0F comes back as 0xF0.
        // Looking at the last byte also covers the far end of the image.
        EXPECT_EQ(m_info.pixels[row.bytes - 1], row.code == 11 ? 0xF0 : 0x0F);
        EXPECT_EQ(m_info.secondPixels != nullptr, row.code == 12);
        TEX_FreeImage(&m_info);
        TearDown();
        SetUp();
    }
}

TEST_F(TexBlockTest, FormattedMipChainAndVersionZero)
{
    FormattedTexture texture;
    texture.width = texture.height = 256;
    texture.levels = 8;
    // Sides halve from 128 but stop at 8, so levels five to eight are all 8 x 8. That makes 22016
    // texels, or 88064 bytes at 4 bytes each, on top of the full image.
    const std::uint64_t chain = 4u * (128 * 128 + 64 * 64 + 32 * 32 + 16 * 16 + 4 * 8 * 8);
    texture.pixels.assign(256 * 256 * 4 + chain, 1);
    ASSERT_TRUE(OpenBlock(HeaderOf(10), FormattedPayload(texture, {})));
    ASSERT_EQ(ReadAll(), 1);
    EXPECT_EQ(m_info.mipLevels, 8);
    TEX_FreeImage(&m_info);
    TearDown();
    SetUp();

    texture.version = 0;
    ASSERT_TRUE(OpenBlock(HeaderOf(10), FormattedPayload(texture, {})));
    m_info.control = TEX_CONTROL_PIXELS;
    // A marker value: the version 0 payload is accepted, yet it must write no size and give no
    // pixels, so 77 has to survive the read.
    m_info.width = 77;
    EXPECT_EQ(TEX_ReadBlock(kKey, &m_info), 1);
    EXPECT_EQ(m_info.width, 77);
    EXPECT_EQ(m_info.pixels, nullptr);
}

// The block formats hold a mip chain like every other code: a 256 x 256 image with 8 levels is the blocks
// of the full image, then levels of 128 down to 8 x 8 (sizes by depth), each whole image twice for code 12.
TEST_F(TexBlockTest, BlockFormatsKeepTheirMipChain)
{
    struct Row
    {
        std::uint32_t code;
        std::uint64_t image; // the full image's blocks
        std::uint64_t chain; // 128 x 128 down to four levels of 8 x 8 at the code's depth
    };
    const std::uint64_t texels = 128 * 128 + 64 * 64 + 32 * 32 + 16 * 16 + 4 * 8 * 8;
    // A 256 x 256 image has 64 x 64 blocks of 4 x 4 texels. At 8 bytes a block that is half a byte
    // per texel, so the chain takes texels / 2; at 16 bytes it is one byte per texel.
    const Row rows[] = {
        {5, 64 * 64 * 8, texels / 2},
        {6, 64 * 64 * 16, texels},
        {7, 64 * 64 * 16, texels},
        {12, 64 * 64 * 8, texels / 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        const std::uint64_t size = row.image + row.chain;
        const std::uint64_t copies = row.code == 12 ? 2 : 1;
        FormattedTexture texture;
        texture.code = row.code;
        texture.width = texture.height = 256;
        texture.levels = 8;
        for (std::uint64_t i = 0; i < size * copies; ++i)
        {
            // A period of 251 does not line up with power-of-two sizes, so data taken from a wrong
            // offset differs. For code 12 one image is 43776 bytes, and the second therefore
            // starts with 102 instead of 0.
            texture.pixels.push_back(static_cast<std::uint8_t>(i % 251));
        }
        // The word behind the pixels (version 2) is the payload's last 4 bytes: 5 fewer pixel bytes leave
        // the chain one byte short.
        FormattedTexture cut = texture;
        cut.pixels.resize(cut.pixels.size() - 5);
        ASSERT_TRUE(OpenBlock(HeaderOf(10), FormattedPayload(cut, {})));
        // The full image is all there, so this failure shows that the chain's length is checked as
        // well.
        ASSERT_EQ(ReadAll(), 0) << "one byte short of the chain";
        TearDown();
        SetUp();

        ASSERT_TRUE(OpenBlock(HeaderOf(10), FormattedPayload(texture, {})));
        ASSERT_EQ(ReadAll(), 1);
        EXPECT_EQ(m_info.mipLevels, 8);
        ASSERT_NE(m_info.pixels, nullptr);
        EXPECT_TRUE(std::equal(m_info.pixels, m_info.pixels + size, texture.pixels.begin()));
        if (row.code == 12)
        {
            ASSERT_NE(m_info.secondPixels, nullptr);
            // The second image starts behind the first image's own mip chain, not directly behind
            // its full-size blocks.
            EXPECT_TRUE(std::equal(m_info.secondPixels, m_info.secondPixels + size, texture.pixels.begin() + size));
        }
        TearDown();
        SetUp();
    }
}

// A pixel read after the header read keeps what the header read settled: the sub-format that a block code
// sets whatever the header's byte, and the flags the texture pass cleared.
TEST_F(TexBlockTest, APixelReadKeepsTheHeaderReadsFields)
{
    FormattedTexture texture;
    texture.code = 5;
    texture.width = texture.height = 8;
    // 8 x 8 texels in a 4-bit block format take 32 bytes.
    texture.pixels.assign(32, 7);
    // The header's sub-format byte is 0, so the 96 seen later can only come from the payload's
    // code.
    TexHeader header = HeaderOf(10, 0, 8, 8);
    header.flags = TEX_HEADER_MIP_CHAIN;
    ASSERT_TRUE(OpenBlock(header, FormattedPayload(texture, {})));
    ASSERT_EQ(TEX_ReadHeader(kKey, &m_info, true), 1);
    EXPECT_EQ(m_info.subFormat, 96);
    // The stored header still has this bit. A pixel read that copied the header's flags again
    // would bring it back, and the check for 0 below would fail.
    m_info.headerFlags &= ~TEX_HEADER_MIP_CHAIN;
    ASSERT_EQ(TEX_ReadPixels(kKey, &m_info), 1);
    EXPECT_EQ(m_info.subFormat, 96);
    EXPECT_EQ(m_info.headerFlags, 0);
    EXPECT_EQ(m_info.type, 10);
    ASSERT_NE(m_info.pixels, nullptr);
    EXPECT_EQ(m_info.pixels[31], 7);
}

TEST_F(TexBlockTest, JpegAndUnknownTypesFail)
{
    // Type 3 is refused with a fixed message. The whole list is compared, so any further line of
    // output would fail the test too.
    ASSERT_TRUE(OpenBlock(HeaderOf(3), {1, 2, 3}));
    EXPECT_EQ(ReadAll(), 0);
    EXPECT_EQ(g_output, std::vector<std::string>{"\nJpeg no longer supported... see Orrin Talbek for details\n"});
    // No reader takes these types, so the read returns 0 whatever the payload holds.
    for (std::uint8_t type : {8, 11, 0})
    {
        TearDown();
        SetUp();
        ASSERT_TRUE(OpenBlock(HeaderOf(type), {1, 2, 3}));
        EXPECT_EQ(ReadAll(), 0) << int(type);
    }
}

TEST_F(TexBlockTest, AHeaderOnlyReadStopsBeforeThePixels)
{
    ASSERT_TRUE(OpenBlock(HeaderOf(6, 16, 4, 4), Bytes8(64, 1)));
    // The same m_info goes on to the pixel read below, which relies on the type and size that this
    // call left in it. Sub-format 16 already settles the depth of 32.
    EXPECT_EQ(TEX_ReadHeader(kKey, &m_info, true), 1);
    EXPECT_EQ(m_info.width, 4);
    EXPECT_EQ(m_info.depth, 32);
    EXPECT_EQ(m_info.pixels, nullptr);
    EXPECT_EQ(TEX_ReadPixels(kKey, &m_info), 1);
    EXPECT_NE(m_info.pixels, nullptr);
}

// Every count, size and offset of a texture block against the bytes there: each row fails, allocates
// nothing and logs one line.
TEST_F(TexBlockTest, MalformedBlocksFailCleanly)
{
    // 70000 does not fit the 16-bit range of a width, whose limit is 65535.
    FormattedTexture wide;
    wide.width = 70000;
    wide.height = 1;
    FormattedTexture tooManyLevels;
    tooManyLevels.width = tooManyLevels.height = 16;
    tooManyLevels.levels = 300;
    tooManyLevels.pixels.assign(4096, 0);
    FormattedTexture shortChain;
    shortChain.width = shortChain.height = 16;
    shortChain.levels = 1;
    // Exactly the full image, 16 x 16 at 4 bytes; the one 8 x 8 level that the header promises
    // would need 256 bytes more.
    shortChain.pixels.assign(1024, 0);
    FormattedTexture shortTwoImages;
    shortTwoImages.code = 12;
    shortTwoImages.width = shortTwoImages.height = 16;
    // Enough for one 4-bit image of 16 x 16, while code 12 needs two, or 256 bytes.
    shortTwoImages.pixels.assign(128, 0);
    // 4 x 4 pixels of 4 bytes need 64, so the last pixel is missing.
    TgaImage shortTga = Tga(32, 4, 4, Bytes8(60));
    // The only packet yields two of the four pixels, and then the input ends.
    TgaImage brokenRun = Tga(32, 4, 1, TgaRun(2, {1, 2, 3, 4}));
    brokenRun.imageType = 10;
    TgaImage mapBeyond = Tga(8, 2, 1, {});
    // 500 entries of 32 bits claim 2000 bytes, while neither map nor pixels are stored.
    mapBeyond.colourMapLength = 500;
    mapBeyond.colourMapEntrySize = 32;
    TgaImage oddDepth = Tga(12, 2, 1, Bytes8(3));
    AnimatedTexture framesBeyond;
    framesBeyond.frames = {{1, 1}};
    // The payload claims nine frames but holds one.
    framesBeyond.countOverride = 9;
    DynamicTexture dynamicBeyond;
    dynamicBeyond.h = 400;
    DynamicTexture hugeWater;
    hugeWater.generator = 1;
    // Almost 2^32 texels: at more than one byte each, a size worked out in 32 bits would wrap
    // round to something small.
    hugeWater.width = hugeWater.height = 65535;
    DynamicTexture wideFire;
    wideFire.generator = 2;
    // One above the limit of 1024, so this row tests the boundary itself.
    wideFire.width = 1025;
    wideFire.height = 8;
    struct Row
    {
        const char* name;
        TexHeader header;
        Bytes8 payload;
        bool logged;
    };
    // Several rows miss by little: 8 x 8 raw pixels at 4 bytes need 256 and get 255. A TGA header
    // has 18 bytes and gets 10, and the two BMP headers together take 54 and get 40.
    const Row rows[] = {
        {"TGA header cut", HeaderOf(1), Bytes8(10), true},
        {"TGA pixels cut", HeaderOf(1), TgaPayload(shortTga, {}), true},
        {"TGA run beyond its input", HeaderOf(1), TgaPayload(brokenRun, {}), true},
        {"TGA colour map beyond the block", HeaderOf(1), TgaPayload(mapBeyond, {}), true},
        {"TGA depth 12", HeaderOf(1), TgaPayload(oddDepth, {}), true},
        {"TGA of no pixels", HeaderOf(1), TgaPayload(Tga(32, 0, 4, {}), {}), true},
        {"BMP header cut", HeaderOf(2), Bytes8(40), true},
        {"BMP pixels cut", HeaderOf(2), BmpPayload(8, 8, 32, Bytes8(10)), true},
        {"raw pixels cut", HeaderOf(6, 16, 8, 8), Bytes8(255), true},
        {"dynamic h beyond the payload", HeaderOf(5), DynamicPayload(dynamicBeyond, {}), true},
        {"dynamic water of 65535 x 65535", HeaderOf(5), DynamicPayload(hugeWater, {}), true},
        {"dynamic fire wider than 1024", HeaderOf(5), DynamicPayload(wideFire, {}), true},
        {"animated frames beyond the payload", HeaderOf(9), AnimatedPayload(framesBeyond, {}), true},
        {"formatted header cut", HeaderOf(10), {2, 0, 0, 0, 0, 0}, true},
        {"formatted width above 65535", HeaderOf(10), FormattedPayload(wide, {}), true},
        {"formatted mip count above 255", HeaderOf(10), FormattedPayload(tooManyLevels, {}), true},
        {"formatted chain beyond the payload", HeaderOf(10), FormattedPayload(shortChain, {}), true},
        {"formatted second image beyond the payload", HeaderOf(10), FormattedPayload(shortTwoImages, {}), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(OpenBlock(row.header, row.payload));
        EXPECT_EQ(ReadAll(), 0);
        EXPECT_EQ(m_info.pixels, nullptr);
        EXPECT_EQ(m_info.secondPixels, nullptr);
        // Exactly one line: a second message about the same block would fail as well.
        EXPECT_EQ(g_output.size(), row.logged ? 1u : 0u);
        TearDown();
        SetUp();
    }
}

TEST_F(TexBlockTest, ABlockShorterThanAHeaderFails)
{
    BigArchive archive;
    // One byte less than the 32-byte header that ends a block.
    archive.items = {{Bytes8(31, 0), false}};
    archive.fatBlocks = {{{kKey, ItemTarget(0)}}};
    ASSERT_TRUE(Open(archive));
    EXPECT_EQ(ReadAll(), 0);
    EXPECT_EQ(g_output.size(), 1u);
    // A key that is not in the archive gives 0 too. It comes after the line count, so its own
    // output does not matter here.
    EXPECT_EQ(TEX_ReadBlock(0x99999999, &m_info), 0);
}

// Streamed files under their keys in one bin; the first word of each file is its "texture" word.
class SkipStreamedTest : public LoaderTest
{
protected:
    // Puts the files into the bin in the order given, under consecutive keys, with a last file
    // "after" that shows how far the skipping went.
    void OpenFiles(const std::vector<std::vector<std::uint8_t>>& files)
    {
        BigBin bin;
        std::uint32_t key = 0x24000200;
        for (const std::vector<std::uint8_t>& bytes : files)
        {
            bin.files.push_back({key++, bytes});
        }
        bin.files.push_back({0x01000001, Bytes8{'a', 'f', 't', 'e', 'r'}});
        BigArchive archive;
        archive.bins = {bin};
        archive.fatBlocks = {{{kBinKey, BinTarget(0)}}};
        ASSERT_TRUE(Open(archive));
    }

    // The file the next any-key read gives.
    std::string Next()
    {
        // Any-key mode hands out the next file in bin order whatever its key is. It is switched
        // off again at once, because the setting is global and would affect later fetches.
        LOA_SetAnyKeyFetch(1);
        std::uint32_t size = 0;
        const std::uint8_t* file = LOA_FetchFile(&size);
        LOA_SetAnyKeyFetch(0);
        return file ? std::string(file, file + size) : std::string("(none)");
    }
};

// A file that begins with these bytes ends the skipping.
const Bytes8 kMarker{0xDE, 0xC0, 0xF7, 0x0F};

TEST_F(SkipStreamedTest, ReadsUpToAndIncludingTheMarkerFile)
{
    OpenFiles({{1, 2, 3, 4}, {9, 9, 9, 9, 9}, kMarker});
    LOA_BeginSpeedMode(kBinKey);
    ASSERT_TRUE(LOA_IsSpeedMode());
    TEX_SkipStreamedTextures();
    EXPECT_EQ(Next(), "after");
}

TEST_F(SkipStreamedTest, ReadsOneFileEvenWhenTheFirstIsTheMarker)
{
    // The second marker tells the cases apart: the skip takes the first file and stops there, so
    // the next read must still find the other one.
    OpenFiles({kMarker, kMarker});
    LOA_BeginSpeedMode(kBinKey);
    TEX_SkipStreamedTextures();
    EXPECT_EQ(Next(), std::string(kMarker.begin(), kMarker.end()));
}

TEST_F(SkipStreamedTest, StopsAtTheEndOfTheBinWithOneLine)
{
    std::vector<std::string> lines;
    // A lambda without captures cannot reach a local variable, but it can use a static one, so the
    // pointer is static and is set anew for this run.
    static std::vector<std::string>* sink;
    sink = &lines;
    DISP_ShellHooks hooks{};
    hooks.logPrint = [](const char* text) { sink->emplace_back(text); };
    DISP_SetShellHooks(hooks);
    OpenFiles({{1, 2, 3, 4}});
    LOA_BeginSpeedMode(kBinKey);
    TEX_SkipStreamedTextures();
    // With no marker in the bin the skip also runs through "after" to the end, logs that once and
    // leaves nothing to fetch.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(Next(), "(none)");
    // This fixture does not reset the hooks itself, and the lambda writes to a local vector, so it
    // must be taken out before the test returns.
    DISP_SetShellHooks({});
}

TEST_F(SkipStreamedTest, ReadsNothingOutsideSpeedMode)
{
    OpenFiles({{1, 2, 3, 4}, kMarker});
    // Speed mode has not begun yet, so this call must leave the bin alone and the first file is
    // still the next one.
    TEX_SkipStreamedTextures();
    LOA_BeginSpeedMode(kBinKey);
    EXPECT_EQ(Next(), std::string("\x01\x02\x03\x04"));
}

class TexPaletteTest : public LoaderTest
{
protected:
    void TearDown() override
    {
        // The loaded colours belong to the caller. The pointer is cleared after the free because
        // the loops call TearDown by hand and the test framework calls it once more at the end.
        if (m_palette.colours)
        {
            MEM_Free(m_palette.colours);
            m_palette.colours = nullptr;
        }
        LoaderTest::TearDown();
    }

    void OpenPalette(const Bytes8& block)
    {
        BigArchive archive;
        archive.items = {{block, false}};
        archive.fatBlocks = {{{kKey, ItemTarget(0)}}};
        ASSERT_TRUE(Open(archive));
        // Overwrites the palette without freeing it, so colours from an earlier load must already
        // have gone through TearDown.
        m_palette = {};
        m_palette.key = kKey;
    }

    TEX_Palette m_palette{};
};

TEST_F(TexPaletteTest, BlockSizesSelectTheLayout)
{
    struct Row
    {
        std::size_t colours;
        bool alpha;
        std::size_t padTo;
        std::uint8_t flags;
    };
    // Bit 0 of the flags stands for 16 colours and bit 1 for stored alpha: 0x19 is 16 colours
    // without alpha, 0x1A is 256 with it. Padding a block to 256 or 2176 bytes does not change the
    // result.
    const Row rows[] = {
        {16, false, 0, 0x19},  {16, true, 0, 0x1B},  {16, true, 256, 0x1B},
        {256, false, 0, 0x18}, {256, true, 0, 0x1A}, {256, true, 2176, 0x1A},
    };
    for (const Row& row : rows)
    {
        for (bool argb : {false, true})
        {
            SCOPED_TRACE(row.colours * 10000 + row.padTo * 10 + argb);
            std::vector<std::uint32_t> rgba(row.colours, 0x80112233);
            // Only the last colour differs, so reading it back at the last index checks the number
            // of colours and the bytes taken for each.
            rgba.back() = 0x40AABBCC;
            OpenPalette(PaletteBlock(rgba, row.alpha, row.padTo));
            ASSERT_TRUE(TEX_LoadPalette(&m_palette, argb));
            EXPECT_EQ(m_palette.flags, row.flags);
            ASSERT_NE(m_palette.colours, nullptr);
            // A block without alpha reads as opaque. With alpha the last colour becomes 0x40CCBBAA
            // when argb is asked for and 0x40AABBCC when it is not.
            const std::uint32_t alpha = row.alpha ? 0x40u : 0xFFu;
            // Stored bytes R=0xCC, G=0xBB, B=0xAA.
            EXPECT_EQ(m_palette.colours[row.colours - 1], argb ? alpha << 24 | 0xCCBBAAu : alpha << 24 | 0xAABBCCu);
            TearDown();
            SetUp();
        }
    }
}

TEST_F(TexPaletteTest, AnUnknownSizeHasNoColoursAndAMissingBlockFails)
{
    // 100 bytes fit none of the layouts. The load still reports success, so a caller has to look
    // at the flags or the colours pointer, not just the result.
    OpenPalette(Bytes8(100, 1));
    ASSERT_TRUE(TEX_LoadPalette(&m_palette, true));
    EXPECT_EQ(m_palette.flags, TEX_PALETTE_UNKNOWN_SIZE);
    EXPECT_EQ(m_palette.colours, nullptr);
    m_palette.key = 0x99999999;
    EXPECT_FALSE(TEX_LoadPalette(&m_palette, true));
}

TEST(TexPaletteDataSize, FromTheFlags)
{
    // Bit 0 selects 16 colours over 256, at 4 bytes each: 64 or 1024. Bit 0x40 adds 128 bytes,
    // giving 192 and 1152, and the bits of 0x1A leave the size at 1024.
    for (auto [flags, size] : {std::pair{0x00, 1024u}, {0x40, 1152u}, {0x41, 192u}, {0x01, 64u}, {0x1A, 1024u}})
    {
        TEX_Palette palette{};
        palette.flags = static_cast<std::uint8_t>(flags);
        EXPECT_EQ(TEX_PaletteDataSize(&palette), size) << flags;
    }
}

} // namespace texblock_test
