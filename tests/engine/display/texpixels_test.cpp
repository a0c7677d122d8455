/*
 * Checks the pixel routines on small images: resizing by powers of two, free resampling,
 * run-length decoding, byte reordering, mip chain sizes and format derivation. Fixed cases carry
 * results worked out by hand. For resampling, a slow reference filter computes the expected bytes:
 * ReferenceSpans cuts each axis into weighted spans, ReferenceResample sums the channels over
 * them, and the engine's output must equal it byte for byte. Both sides are given the same masks
 * and sizes, so a change to the engine's rounding or weights has to be mirrored in the reference.
 */
#include "engine/display/teximage.h"

#include "tests/engine/loading/loader_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace texpixels_test
{
// An image record that owns a copy of the pixels in the engine allocator.
struct Image
{
    // Open to the tests, which change target sizes or masks between construction and the call
    // under test.
    TEX_ImageInfo info{};

    // Target size and depth start equal to the source, so a test sets only what should change. The
    // masks are those of 8-bit channels whatever the depth; a 16-bit image needs SetMasks
    // afterwards.
    Image(std::uint16_t w, std::uint16_t h, std::uint8_t depth, const std::vector<std::uint8_t>& bytes)
    {
        info.width = info.targetWidth = w;
        info.height = info.targetHeight = h;
        info.depth = info.targetDepth = depth;
        info.redMask = 0xFF0000;
        info.greenMask = 0xFF00;
        info.blueMask = 0xFF;
        info.alphaMask = depth == 32 ? 0xFF000000 : 0;
        // Allocated by the engine's default allocator because TEX_FreeImage releases the buffer in
        // the destructor.
        info.pixels = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes.size()));
        std::memcpy(info.pixels, bytes.data(), bytes.size());
    }
    ~Image() { TEX_FreeImage(&info); }
    // Reads whatever buffer info holds now, so after a resize it shows the result. The length n is
    // not checked and must lie within that buffer.
    std::vector<std::uint8_t> Bytes(std::size_t n) const { return {info.pixels, info.pixels + n}; }
};

// Lays the words out in the byte order of the machine: on a little-endian one, 0x11223344 becomes
// 44 33 22 11.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words)
{
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), std::data(words), bytes.size());
    return bytes;
}

// Each byte is quartered before the sum and doubled after it: 0xFF / 4 + 0x01 / 4 = 63 + 0, times
// 2 is 126, or 0x7E. The exact mean would be 128; the low bits are lost so that no byte carries
// into its neighbour.
TEST(TexPixels, HalvingA32BitPairAveragesEachByteWithoutCarry)
{
    Image image(2, 1, 32, Words({0xFFFFFFFF, 0x01010101}));
    image.info.targetWidth = 1;
    EXPECT_EQ(TEX_ResizePow2(&image.info), 1);
    EXPECT_EQ(image.Bytes(4), Words({0x7E7E7E7E}));
    EXPECT_EQ(image.info.width, 1);
}

// Only 24 and 32 bits are averaged. Indexed pixels cannot be mixed, so halving picks one: 4 x 2
// pixels at 8 bits keep columns 0 and 2 of the first row. Doubling repeats pixels and rows.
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
        {"32-bit doubling of the height", 1, 1, 1, 2, 32, Words({0x11223344}), Words({0x11223344, 0x11223344})},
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

// A width of 100 is no power of two. The 16-bit image has fitting sizes but is refused for its
// depth; both calls answer 0.
TEST(TexPixels, PowerOfTwoResizingRefusesOtherSizesAndDepths)
{
    Image wide(100, 64, 32, std::vector<std::uint8_t>(100 * 64 * 4));
    wide.info.targetWidth = 64;
    EXPECT_EQ(TEX_ResizePow2(&wide.info), 0);
    Image sixteen(2, 2, 16, std::vector<std::uint8_t>(8));
    sixteen.info.targetWidth = 1;
    EXPECT_EQ(TEX_ResizePow2(&sixteen.info), 0);
}

// The step is 2 x 256 = 512 and the last source pixel weighs 255, not 256. So 256 x 100 + 255 x
// 200 = 76600, and divided by 512 this gives 149 rather than the mean of 150.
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
    // Growing 3 columns to 771 gives a step of 3 x 256 / 771 = 0 in whole numbers. The call must
    // refuse and allocate nothing.
    huge.width = 3 * 257;
    huge.pixels = nullptr;
    EXPECT_EQ(TEX_Resample(&source.info, &huge), 0);
    EXPECT_EQ(huge.pixels, nullptr);
}

// The box filter as the format states it: every source pixel of a target pixel's span rectangle weighted
// by column weight x row weight, the sums divided by step x step.
struct ReferenceSpan
{
    // Both ends are inclusive, and weights[k] belongs to source pixel first + k.
    std::uint32_t first, last;
    std::vector<std::uint32_t> weights;
};

// Cuts one axis into spans, with positions counted in 1/256 of a source pixel. The step is rounded
// down: 5 pixels to 3 give 1280 / 3 = 426. The first span then covers pixels 0 and 1 with weights
// 256 and 170, the second pixels 1 to 3 with 86, 256 and 84. The target size must not be 0.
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
        // The final span always runs to the end and takes up what the rounded step left over: 1000
        // to 333 has a step of 768, and its last span is pixels 996 to 999. Elsewhere a step that
        // ends on a pixel border includes the next pixel with weight 0, as pixel 4 for 64 to 16.
        s.last = i + 1 == target ? source - 1 : std::min(p >> 8, source - 1);
        for (std::uint32_t x = s.first; x <= s.last; ++x)
        {
            std::uint32_t w = 256;
            if (x == s.first)
            {
                // When growing, a span can begin and end within one source pixel and then weighs
                // just its own length: 5 to 13 has a step of 98, so the first weight is 98.
                // Otherwise the first pixel counts from the start position to its right edge.
                w = (p >> 8) == s.first ? (p & 0xFF) - (old & 0xFF) : 256 - (old & 0xFF);
            }
            else if (x == s.last)
            {
                // The final pixel weighs 255 whatever p says; the engine's results match only with
                // this value.
                w = i + 1 == target ? 255 : p & 0xFF;
            }
            s.weights.push_back(w);
        }
    }
    return spans;
}

// Counts the zero bits below the mask, 5 for 0x7E0. An empty mask gives 0; without that test the
// loop would not end properly.
std::uint32_t MaskShift(std::uint32_t mask)
{
    std::uint32_t shift = 0;
    while (mask && !(mask >> shift & 1))
    {
        ++shift;
    }
    return shift;
}

// The source's pixels (the masks and depth of `from`) resampled to the size, masks and depth of `to`; the
// target's bits outside its masks stay 0.
std::vector<std::uint8_t> ReferenceResample(const std::vector<std::uint8_t>& in, const TEX_ImageInfo& from,
                                            const TEX_ImageInfo& to)
{
    std::uint32_t sx;
    std::uint32_t sy;
    const std::vector<ReferenceSpan> columns = ReferenceSpans(from.width, to.width, &sx);
    const std::vector<ReferenceSpan> rows = ReferenceSpans(from.height, to.height, &sy);
    const std::uint32_t bytes = from.depth / 8;
    const std::uint32_t targetBytes = to.targetDepth / 8;
    // Red, green, blue and alpha keep the same position in both arrays, so channel k of the source
    // lands in channel k of the target however the two layouts order their bytes.
    const std::uint32_t masks[4] = {from.redMask, from.greenMask, from.blueMask, from.alphaMask};
    const std::uint32_t targetMasks[4] = {to.redMask, to.greenMask, to.blueMask, to.alphaMask};
    std::vector<std::uint8_t> out;
    for (const ReferenceSpan& r : rows)
    {
        for (const ReferenceSpan& c : columns)
        {
            // 64 bits are needed: 4000 x 300 white pixels at full weight come to about 255 x 2^16
            // x 1200000, far past 32 bits.
            std::uint64_t sums[4] = {};
            for (std::uint32_t y = r.first; y <= r.last; ++y)
            {
                for (std::uint32_t x = c.first; x <= c.last; ++x)
                {
                    std::uint32_t word = 0;
                    // Copies only the bytes of one pixel into a zeroed word, so 16-bit and 24-bit
                    // pixels have clear upper bits and the last pixel is not read past its end.
                    std::memcpy(&word, &in[(std::size_t{y} * from.width + x) * bytes], bytes);
                    const std::uint64_t weight = std::uint64_t{r.weights[y - r.first]} * c.weights[x - c.first];
                    for (int k = 0; k < 4; ++k)
                    {
                        sums[k] += ((word & masks[k]) >> MaskShift(masks[k])) * weight;
                    }
                }
            }
            std::uint32_t word = 0;
            for (int k = 0; k < 4; ++k)
            {
                // The quotient is shifted into place but not scaled to the width of the target
                // channel, and the mask cuts it without clamping. An 8-bit value of 0x41 put into
                // the red of 565 keeps its low five bits, giving 1. Channels whose masks overlap
                // are merged by the OR.
                word |= static_cast<std::uint32_t>(sums[k] / (std::uint64_t{sx} * sy) << MaskShift(targetMasks[k])) &
                        targetMasks[k];
            }
            out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&word),
                       reinterpret_cast<const std::uint8_t*>(&word) + targetBytes);
        }
    }
    return out;
}

// A pixel layout with a name for the failure trace. A mask of 0 means the channel is absent.
struct Masks
{
    const char* name;
    std::uint8_t depth;
    std::uint32_t red, green, blue, alpha;
};

// Sets both depths because the filter reads the source's depth and the target's targetDepth.
void SetMasks(TEX_ImageInfo* info, const Masks& m)
{
    info->depth = info->targetDepth = m.depth;
    info->redMask = m.red;
    info->greenMask = m.green;
    info->blueMask = m.blue;
    info->alphaMask = m.alpha;
}

const Masks kArgb{"argb", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};

// Resamples the noise into a new target of the given size in the source's layout or the given one.
std::vector<std::uint8_t> Resampled(Image& source, std::uint16_t tw, std::uint16_t th, const Masks* layout,
                                    TEX_ImageInfo* target)
{
    *target = source.info;
    target->width = tw;
    target->height = th;
    if (layout)
    {
        SetMasks(target, *layout);
    }
    // TEX_Resample allocates the result itself. Clearing the pointer also keeps the copied record
    // from sharing the source's buffer.
    target->pixels = nullptr;
    EXPECT_EQ(TEX_Resample(&source.info, target), 1);
    std::vector<std::uint8_t> bytes(std::size_t{tw} * th * target->targetDepth / 8);
    // A refused call leaves the pointer null; the zero bytes are then returned after the failed
    // expectation instead of being copied from nowhere.
    if (target->pixels)
    {
        std::memcpy(bytes.data(), target->pixels, bytes.size());
    }
    // Frees only the pixels' buffer from the caller's view: the size, masks and target depth are
    // still read afterwards, when the record is handed to ReferenceResample.
    TEX_FreeImage(target);
    return bytes;
}

TEST(TexPixels, ResamplingMatchesTheBoxFilterOfTheFormat)
{
    struct Row
    {
        std::uint16_t w, h, tw, th;
        std::uint8_t depth;
    };
    for (const Row& row : {Row{37, 23, 10, 7, 32}, Row{64, 64, 16, 16, 32}, Row{30, 9, 7, 9, 24}, Row{5, 4, 13, 9, 32},
                           Row{300, 2, 3, 1, 24}})
    {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " to " + std::to_string(row.tw) + "x" +
                     std::to_string(row.th) + " at " + std::to_string(row.depth));
        const std::vector<std::uint8_t> bytes = Noise(std::size_t{row.w} * row.h * row.depth / 8, 12345);
        Image source(row.w, row.h, row.depth, bytes);
        TEX_ImageInfo target;
        // The target is 32-bit even for the 24-bit rows, so those also cover widening. Their
        // source has no alpha mask, and the alpha byte comes out as 0.
        const std::vector<std::uint8_t> out = Resampled(source, row.tw, row.th, &kArgb, &target);
        EXPECT_EQ(out, ReferenceResample(bytes, source.info, target));
    }
}

// Whole-byte and packed channels, steps of a whole and of odd fractions, shrinking and growing, sums just
// within 32 bits (16 x 16 to 1, 32 x 32 to 2 x 2, 257 rows to 1) and past them: every output byte as the
// box filter gives it. Whole steps of 1 to 16 (rows and columns all of weight 256, odd counts of them,
// widths that leave bytes after the last 16) in one direction or both; a last column span of 3 with a
// step of 2 columns; white images reach the largest sums. Steps of 2 and 4 columns over 1 to 128 rows, up to
// the largest sums that 16 bits hold and past them, in runs of spans that are and are not a multiple of four.
TEST(TexPixels, ResamplingAnyMasksAndRatioGivesTheBoxFilterByteForByte)
{
    const Masks masks[] = {{"argb", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                           {"abgr", 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
                           {"rgb24", 24, 0xFF0000, 0xFF00, 0xFF, 0},
                           {"565", 16, 0xF800, 0x7E0, 0x1F, 0},
                           {"4444", 16, 0xF00, 0xF0, 0xF, 0xF000}};
    struct Size
    {
        std::uint16_t w, h, tw, th;
        bool white = false;
    };
    // Sums are largest in white images. For 32 x 32 to 2 x 2 the step is 4096, and 255 x 4096 x
    // 4096 = 4278190080 still fits in 32 bits; 17 x 16 to 1 can exceed them. In whole pixels, 4
    // columns by 64 rows reach 255 x 256 = 65280, within 16 bits, while 4 by 128 go past.
    const Size sizes[] = {{1000, 9, 333, 3},     {7, 7, 3, 3},       {256, 4, 256, 4},       {64, 64, 16, 16},
                          {5, 3, 13, 11},        {16, 16, 1, 1},     {17, 16, 1, 1},         {4000, 300, 1, 1},
                          {3, 4000, 2, 1},       {256, 256, 64, 64}, {30, 12, 10, 4},        {40, 30, 10, 7},
                          {30, 40, 7, 10},       {1027, 6, 513, 3},  {66, 2, 33, 1},         {32, 32, 2, 2},
                          {34, 34, 2, 2},        {3, 514, 3, 2},     {32, 32, 2, 2, true},   {3, 514, 3, 2, true},
                          {30, 12, 10, 4, true}, {1024, 8, 256, 2},  {1030, 4, 515, 2},      {22, 8, 11, 4},
                          {64, 3, 16, 3},        {24, 5, 12, 5},     {40, 256, 10, 4, true}, {36, 512, 18, 4, true},
                          {40, 512, 10, 4, true}};
    for (const Masks& m : masks)
    {
        for (const Size& size : sizes)
        {
            SCOPED_TRACE(std::string(m.name) + " " + std::to_string(size.w) + "x" + std::to_string(size.h) + " to " +
                         std::to_string(size.tw) + "x" + std::to_string(size.th) + (size.white ? " white" : ""));
            std::vector<std::uint8_t> bytes = Noise(std::size_t{size.w} * size.h * m.depth / 8, size.w);
            if (size.white)
            {
                std::fill(bytes.begin(), bytes.end(), 0xFF);
            }
            Image source(size.w, size.h, m.depth, bytes);
            // Replaces the default masks of the Image, which would be wrong for the abgr and
            // 16-bit layouts.
            SetMasks(&source.info, m);
            TEX_ImageInfo target;
            const std::vector<std::uint8_t> out = Resampled(source, size.tw, size.th, nullptr, &target);
            EXPECT_EQ(out, ReferenceResample(bytes, source.info, target));
        }
    }
}

// Into another layout: bytes in another order, fewer bytes, an alpha byte the source lacks, two channels
// in one byte, packed channels; with a divisor that is a shift (4 x 4) and one that is not (3 x 3).
TEST(TexPixels, ResamplingIntoOtherLayoutsGivesTheBoxFilterByteForByte)
{
    const Masks abgr{"abgr", 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    const Masks rgb24{"rgb24", 24, 0xFF0000, 0xFF00, 0xFF, 0};
    struct Row
    {
        Masks from, to;
    };
    // The row with alpha over blue gives both channels the mask 0xFF, so the two results are ORed
    // into one byte.
    const Row rows[] = {{kArgb, abgr},
                        {abgr, kArgb},
                        {kArgb, rgb24},
                        {rgb24, kArgb},
                        {kArgb, {"rgb24 with alpha over blue", 24, 0xFF0000, 0xFF00, 0xFF, 0xFF}},
                        {kArgb, {"565", 16, 0xF800, 0x7E0, 0x1F, 0}}};
    for (const Row& row : rows)
    {
        // Both steps divide 48 x 24 evenly. Step 4 makes the divisor 1024 x 1024 = 2^20, step 3
        // makes it 768 x 768, which is no power of two.
        for (const std::uint16_t step : {std::uint16_t{4}, std::uint16_t{3}})
        {
            SCOPED_TRACE(std::string(row.from.name) + " to " + row.to.name + " by " + std::to_string(step));
            const std::vector<std::uint8_t> bytes = Noise(std::size_t{48} * 24 * row.from.depth / 8, step);
            Image source(48, 24, row.from.depth, bytes);
            SetMasks(&source.info, row.from);
            TEX_ImageInfo target;
            const std::vector<std::uint8_t> out = Resampled(source, 48 / step, 24 / step, &row.to, &target);
            EXPECT_EQ(out, ReferenceResample(bytes, source.info, target));
        }
    }
}

// In a packet's first byte the high bit marks a run and the low seven bits hold the pixel count
// less one: 0x83 is a run of 4, 0x01 two raw pixels. The function answers false when the input
// ends early and true once the output is full.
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
    // The closing 0x80 announces a run of one pixel but no pixel follows. The six bytes decoded
    // before it stay in the output, so small[5] is 4.
    EXPECT_FALSE(TEX_DecodeRle(small.data(), small.size(), raw.data(), raw.size(), 3));
    EXPECT_EQ(small[5], 4);
    // A packet longer than the output is cut.
    std::vector<std::uint8_t> two(8);
    // The run would write 16 bytes, but only the two pixels that fit are wanted, and this still
    // counts as success.
    EXPECT_TRUE(TEX_DecodeRle(two.data(), two.size(), run.data(), run.size(), 4));
}

// Swapping exchanges bytes 0 and 2 of each pixel and leaves green and alpha alone. Unpacking takes
// the high nibble first and keeps its value, so 0xF becomes 15 and not 255.
TEST(TexPixels, ByteOrderOperations)
{
    std::vector<std::uint8_t> pixels = Words({0xAABBCCDD, 0x11223344});
    TEX_SwapRedBlue(pixels.data(), 2);
    EXPECT_EQ(pixels, Words({0xAADDCCBB, 0x11443322}));

    for (bool argb : {true, false})
    {
        // Widening works in place: the 6 input bytes lie at the front of a buffer that must
        // already have room for 8.
        std::vector<std::uint8_t> wide{1, 2, 3, 4, 5, 6, 0, 0};
        TEX_Widen24To32(wide.data(), 2, argb);
        const std::vector<std::uint8_t> plain{1, 2, 3, 0xFF, 4, 5, 6, 0xFF};
        EXPECT_EQ(wide, argb ? Words({0xFF010203, 0xFF040506}) : plain);
    }

    const std::uint8_t packed[2] = {0x12, 0xF0};
    std::uint8_t unpacked[4];
    TEX_Unpack4To8(unpacked, packed, 2, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(unpacked, unpacked + 4), (std::vector<std::uint8_t>{1, 2, 15, 0}));
    // A null target has to be tolerated; the test passes if the call returns.
    TEX_Unpack4To8(nullptr, packed, 2, 2);
}

// Zero rounds up to 1, and values above 0x40000000 are held at that power, since the next one is
// not offered.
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
    // The chain leaves out the base image and stops shrinking at 8 x 8. Eight levels below 256 are
    // therefore 128, 64, 32, 16 and four times 8, at 4 bytes per pixel. With 4 bits per pixel, two
    // levels below 16 take 32 bytes each.
    EXPECT_EQ(TEX_MipChainSize(256, 256, 32, 8), 4u * (128 * 128 + 64 * 64 + 32 * 32 + 16 * 16 + 4 * 8 * 8));
    EXPECT_EQ(TEX_MipChainSize(16, 16, 4, 2), (8u * 8 / 2) * 2);
    EXPECT_EQ(TEX_MipChainSize(64, 64, 32, 0), 0u);
}

// Each known code sets depth, target depth and masks, and takes the size from the header fields.
TEST(TexPixels, DeriveFormatTable)
{
    struct Row
    {
        std::uint8_t code, depth;
        std::uint32_t red, alpha;
    };
    for (const Row& row : {Row{16, 32, 0xFF0000, 0xFF000000}, Row{32, 24, 0xFF0000, 0}, Row{48, 16, 0x7C00, 0x8000},
                           Row{49, 16, 0xF00, 0xF000}, Row{64, 8, 0, 0}, Row{80, 4, 0, 0}})
    {
        TEX_ImageInfo info{};
        info.subFormat = row.code;
        info.headerWidth = 12;
        info.headerHeight = 34;
        // A leftover value, to show that the mask is overwritten even by the indexed formats,
        // which set it to 0.
        info.redMask = 0x1234;
        TEX_DeriveFormat(&info);
        EXPECT_EQ(info.depth, row.depth);
        EXPECT_EQ(info.targetDepth, row.depth);
        EXPECT_EQ(info.redMask, row.red);
        EXPECT_EQ(info.alphaMask, row.alpha);
        EXPECT_EQ(info.width, 12);
        EXPECT_EQ(info.height, 34);
    }
    // An unknown code must leave the depth as it was.
    TEX_ImageInfo other{};
    other.subFormat = 7;
    other.depth = 9;
    TEX_DeriveFormat(&other);
    EXPECT_EQ(other.depth, 9);
}

} // namespace texpixels_test
