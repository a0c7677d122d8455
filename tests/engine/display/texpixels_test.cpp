#include "engine/display/teximage.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// An image record that owns a copy of the pixels in the engine allocator.
struct Image
{
    TEX_ImageInfo info{};

    Image(std::uint16_t w, std::uint16_t h, std::uint8_t depth, const std::vector<std::uint8_t>& bytes)
    {
        info.width = info.targetWidth = w;
        info.height = info.targetHeight = h;
        info.depth = info.targetDepth = depth;
        info.redMask = 0xFF0000;
        info.greenMask = 0xFF00;
        info.blueMask = 0xFF;
        info.alphaMask = depth == 32 ? 0xFF000000 : 0;
        info.pixels = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes.size()));
        std::memcpy(info.pixels, bytes.data(), bytes.size());
    }
    ~Image() { TEX_FreeImage(&info); }
    std::vector<std::uint8_t> Bytes(std::size_t n) const { return {info.pixels, info.pixels + n}; }
};

std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words)
{
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), std::data(words), bytes.size());
    return bytes;
}

TEST(TexPixels, HalvingA32BitPairAveragesEachByteWithoutCarry)
{
    Image image(2, 1, 32, Words({0xFFFFFFFF, 0x01010101}));
    image.info.targetWidth = 1;
    EXPECT_EQ(TEX_ResizePow2(&image.info), 1);
    EXPECT_EQ(image.Bytes(4), Words({0x7E7E7E7E}));
    EXPECT_EQ(image.info.width, 1);
}

TEST(TexPixels, PowerOfTwoResizingTable)
{
    struct Row
    {
        const char* name;
        std::uint16_t w, h, tw, th;
        std::uint8_t depth;
        std::vector<std::uint8_t> in, out;
    };
    const Row rows[] = {
        {"24-bit halving",
         2,
         1,
         1,
         1,
         24,
         {8, 16, 40, 4, 8, 12},
         {(8 / 4 + 4 / 4) * 2, (16 / 4 + 8 / 4) * 2, (40 / 4 + 12 / 4) * 2}},
        {"8-bit halving keeps the first", 4, 2, 2, 1, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 3}},
        {"4-bit halving keeps high nibbles", 4, 1, 2, 1, 4, {0x12, 0x34}, {0x13}},
        {"8-bit doubling", 2, 1, 4, 2, 8, {5, 6}, {5, 5, 6, 6, 5, 5, 6, 6}},
        {"4-bit doubling makes bytes of n x 17", 2, 1, 4, 1, 4, {0x3A}, {0x33, 0xAA}},
        {"32-bit doubling of the height", 1, 1, 1, 2, 32, Words({0x11223344}),
         Words({0x11223344, 0x11223344})},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Image image(row.w, row.h, row.depth, row.in);
        image.info.targetWidth = row.tw;
        image.info.targetHeight = row.th;
        ASSERT_EQ(TEX_ResizePow2(&image.info), 1);
        EXPECT_EQ(image.Bytes(row.out.size()), row.out);
        EXPECT_EQ(image.info.width, row.tw);
        EXPECT_EQ(image.info.height, row.th);
    }
}

TEST(TexPixels, PowerOfTwoResizingRefusesOtherSizesAndDepths)
{
    Image wide(100, 64, 32, std::vector<std::uint8_t>(100 * 64 * 4));
    wide.info.targetWidth = 64;
    EXPECT_EQ(TEX_ResizePow2(&wide.info), 0);
    Image sixteen(2, 2, 16, std::vector<std::uint8_t>(8));
    sixteen.info.targetWidth = 1;
    EXPECT_EQ(TEX_ResizePow2(&sixteen.info), 0);
}

TEST(TexPixels, ResamplingTwoPixelsToOneWeighs256And255)
{
    Image source(2, 1, 32, Words({0x00000064, 0x000000C8}));
    TEX_ImageInfo target = source.info;
    target.width = target.height = 1;
    target.pixels = nullptr;
    ASSERT_EQ(TEX_Resample(&source.info, &target), 1);
    std::uint32_t word;
    std::memcpy(&word, target.pixels, 4);
    EXPECT_EQ(word & 0xFF, (256u * 100 + 255u * 200) / 512);
    TEX_FreeImage(&target);
}

TEST(TexPixels, ResamplingReadsOnlyThePixelSizeOfA24BitImageAndRefusesAZeroStep)
{
    // The last source pixel ends the buffer: a 32-bit read there would pass it (the sanitizer sees it).
    Image source(3, 1, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    TEX_ImageInfo target = source.info;
    target.width = 1;
    target.height = 1;
    target.targetDepth = 24;
    target.pixels = nullptr;
    EXPECT_EQ(TEX_Resample(&source.info, &target), 1);
    TEX_FreeImage(&target);
    TEX_ImageInfo huge = source.info;
    huge.width = 3 * 257;
    huge.pixels = nullptr;
    EXPECT_EQ(TEX_Resample(&source.info, &huge), 0);
    EXPECT_EQ(huge.pixels, nullptr);
}

// The box filter as the format states it: every source pixel of a target pixel's span rectangle weighted
// by column weight x row weight, the sums divided by step x step.
struct ReferenceSpan
{
    std::uint32_t first, last;
    std::vector<std::uint32_t> weights;
};

std::vector<ReferenceSpan> ReferenceSpans(std::uint32_t source, std::uint32_t target, std::uint32_t* step)
{
    *step = source * 256 / target;
    std::vector<ReferenceSpan> spans(target);
    std::uint32_t p = 0;
    for (std::uint32_t i = 0; i < target; ++i)
    {
        const std::uint32_t old = p;
        p += *step;
        ReferenceSpan& s = spans[i];
        s.first = old >> 8;
        s.last = i + 1 == target ? source - 1 : std::min(p >> 8, source - 1);
        for (std::uint32_t x = s.first; x <= s.last; ++x)
        {
            std::uint32_t w = 256;
            if (x == s.first)
            {
                w = (p >> 8) == s.first ? (p & 0xFF) - (old & 0xFF) : 256 - (old & 0xFF);
            }
            else if (x == s.last)
            {
                w = i + 1 == target ? 255 : p & 0xFF;
            }
            s.weights.push_back(w);
        }
    }
    return spans;
}

std::vector<std::uint32_t> ReferenceResample(const std::vector<std::uint8_t>& in, std::uint32_t w, std::uint32_t h,
                                             std::uint32_t bytes, std::uint32_t tw, std::uint32_t th)
{
    std::uint32_t sx;
    std::uint32_t sy;
    const std::vector<ReferenceSpan> columns = ReferenceSpans(w, tw, &sx);
    const std::vector<ReferenceSpan> rows = ReferenceSpans(h, th, &sy);
    std::vector<std::uint32_t> out;
    for (const ReferenceSpan& r : rows)
    {
        for (const ReferenceSpan& c : columns)
        {
            std::uint64_t sums[4] = {};
            for (std::uint32_t y = r.first; y <= r.last; ++y)
            {
                for (std::uint32_t x = c.first; x <= c.last; ++x)
                {
                    std::uint32_t word = 0;
                    std::memcpy(&word, &in[(std::size_t{y} * w + x) * bytes], bytes);
                    const std::uint64_t weight = std::uint64_t{r.weights[y - r.first]} * c.weights[x - c.first];
                    for (int k = 0; k < 4; ++k)
                    {
                        sums[k] += (word >> (8 * k) & 0xFF) * weight;
                    }
                }
            }
            std::uint32_t word = 0;
            for (int k = 0; k < 4; ++k)
            {
                word |= static_cast<std::uint32_t>(sums[k] / (std::uint64_t{sx} * sy) & 0xFF) << (8 * k);
            }
            out.push_back(word);
        }
    }
    return out;
}

TEST(TexPixels, ResamplingMatchesTheBoxFilterOfTheFormat)
{
    struct Row
    {
        std::uint16_t w, h, tw, th;
        std::uint8_t depth;
    };
    for (const Row& row : {Row{37, 23, 10, 7, 32}, Row{64, 64, 16, 16, 32}, Row{30, 9, 7, 9, 24},
                           Row{5, 4, 13, 9, 32}, Row{300, 2, 3, 1, 24}})
    {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " to " + std::to_string(row.tw) + "x" +
                     std::to_string(row.th) + " at " + std::to_string(row.depth));
        std::vector<std::uint8_t> bytes(std::size_t{row.w} * row.h * row.depth / 8);
        std::uint32_t seed = 12345;
        for (std::uint8_t& b : bytes)
        {
            seed = seed * 1103515245 + 12345;
            b = static_cast<std::uint8_t>(seed >> 16);
        }
        Image source(row.w, row.h, row.depth, bytes);
        TEX_ImageInfo target = source.info;
        target.width = row.tw;
        target.height = row.th;
        target.targetDepth = 32;
        target.alphaMask = 0xFF000000;
        target.pixels = nullptr;
        ASSERT_EQ(TEX_Resample(&source.info, &target), 1);
        std::vector<std::uint32_t> words(std::size_t{row.tw} * row.th);
        std::memcpy(words.data(), target.pixels, words.size() * 4);
        TEX_FreeImage(&target);
        EXPECT_EQ(words, ReferenceResample(bytes, row.w, row.h, row.depth / 8, row.tw, row.th));
    }
}

TEST(TexPixels, RunLengthDecodingStopsAtBothEnds)
{
    // A run packet of 4 pixels of 32 bits writes 16 bytes.
    const std::vector<std::uint8_t> run{0x83, 1, 2, 3, 4};
    std::vector<std::uint8_t> out(16);
    EXPECT_TRUE(TEX_DecodeRle(out.data(), out.size(), run.data(), run.size(), 4));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
    // A raw packet of 2 pixels of 24 bits, then an input that ends.
    const std::vector<std::uint8_t> raw{0x01, 9, 8, 7, 6, 5, 4, 0x80};
    std::vector<std::uint8_t> small(9);
    EXPECT_FALSE(TEX_DecodeRle(small.data(), small.size(), raw.data(), raw.size(), 3));
    EXPECT_EQ(small[5], 4);
    // A packet longer than the output is cut.
    std::vector<std::uint8_t> two(8);
    EXPECT_TRUE(TEX_DecodeRle(two.data(), two.size(), run.data(), run.size(), 4));
}

TEST(TexPixels, ByteOrderOperations)
{
    std::vector<std::uint8_t> pixels = Words({0xAABBCCDD, 0x11223344});
    TEX_SwapRedBlue(pixels.data(), 2);
    EXPECT_EQ(pixels, Words({0xAADDCCBB, 0x11443322}));

    for (bool argb : {true, false})
    {
        std::vector<std::uint8_t> wide{1, 2, 3, 4, 5, 6, 0, 0};
        TEX_Widen24To32(wide.data(), 2, argb);
        const std::vector<std::uint8_t> plain{1, 2, 3, 0xFF, 4, 5, 6, 0xFF};
        EXPECT_EQ(wide, argb ? Words({0xFF010203, 0xFF040506}) : plain);
    }

    const std::uint8_t packed[2] = {0x12, 0xF0};
    std::uint8_t unpacked[4];
    TEX_Unpack4To8(unpacked, packed, 2, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(unpacked, unpacked + 4), (std::vector<std::uint8_t>{1, 2, 15, 0}));
    TEX_Unpack4To8(nullptr, packed, 2, 2);
}

TEST(TexPixels, NextPowerOfTwoAndMipChains)
{
    for (auto [n, expected] : {std::pair{0u, 1u},
                               {1u, 1u},
                               {2u, 2u},
                               {3u, 4u},
                               {640u, 1024u},
                               {0x40000000u, 0x40000000u},
                               {0x40000001u, 0x40000000u}})
    {
        EXPECT_EQ(TEX_NextPow2(n), expected) << n;
    }
    EXPECT_EQ(TEX_MipChainSize(256, 256, 32, 8), 4u * (128 * 128 + 64 * 64 + 32 * 32 + 16 * 16 + 4 * 8 * 8));
    EXPECT_EQ(TEX_MipChainSize(16, 16, 4, 2), (8u * 8 / 2) * 2);
    EXPECT_EQ(TEX_MipChainSize(64, 64, 32, 0), 0u);
}

TEST(TexPixels, DeriveFormatTable)
{
    struct Row
    {
        std::uint8_t code, depth;
        std::uint32_t red, alpha;
    };
    for (const Row& row :
         {Row{16, 32, 0xFF0000, 0xFF000000}, Row{32, 24, 0xFF0000, 0}, Row{48, 16, 0x7C00, 0x8000},
          Row{49, 16, 0xF00, 0xF000}, Row{64, 8, 0, 0}, Row{80, 4, 0, 0}})
    {
        TEX_ImageInfo info{};
        info.subFormat = row.code;
        info.headerWidth = 12;
        info.headerHeight = 34;
        info.redMask = 0x1234;
        TEX_DeriveFormat(&info);
        EXPECT_EQ(info.depth, row.depth);
        EXPECT_EQ(info.targetDepth, row.depth);
        EXPECT_EQ(info.redMask, row.red);
        EXPECT_EQ(info.alphaMask, row.alpha);
        EXPECT_EQ(info.width, 12);
        EXPECT_EQ(info.height, 34);
    }
    TEX_ImageInfo other{};
    other.subFormat = 7;
    other.depth = 9;
    TEX_DeriveFormat(&other);
    EXPECT_EQ(other.depth, 9);
}
} // namespace
