/*
 * Builds archive blocks in memory, valid and broken, and checks what the BIGcomp decoder makes of
 * them: the bytes, how far it read, and whether it reports an end or corruption. The block helpers
 * put a size header before compressed or raw bytes, and DecodeAll runs the result through a fresh
 * context. That context carries the read position, the decoded count and the flags from one call
 * to the next. The last tests cover the whole-buffer functions, which work without a context and
 * have a fixed size limit.
 */
#include "engine/loading/bigcomp.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tools/archive/lebytes.h"
#include "tools/archive/lzo.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tvm_tools;

namespace bigcomp_test
{
// A block as the archive stores it: {decoded size, stored word}, then the stored bytes.
std::vector<std::uint8_t> Block(std::uint32_t decodedSize, std::uint32_t storedWord,
                                const std::vector<std::uint8_t>& stored)
{
    // Neither size is checked against the stored bytes, which lets the tests write headers that
    // contradict their data.
    std::vector<std::uint8_t> block;
    PutU32(block, decodedSize);
    PutU32(block, storedWord);
    PutBytes(block, stored);
    return block;
}

// The plain bytes must shrink under LZO: a stored size not below the decoded size marks a raw
// block, and the compressed bytes would then be copied out as they are.
std::vector<std::uint8_t> LzoBlock(const std::vector<std::uint8_t>& plain)
{
    const std::vector<std::uint8_t> stored = LzoCompress(plain);
    return Block(static_cast<std::uint32_t>(plain.size()), static_cast<std::uint32_t>(stored.size()), stored);
}

// The header gives the size after the second pass, with the two-pass bit set in the same word, and
// the size of the plain bytes. The size between the passes is not recorded, so the decoder has to
// find it by undoing the outer pass.
std::vector<std::uint8_t> TwoPassBlock(const std::vector<std::uint8_t>& plain)
{
    const std::vector<std::uint8_t> stored = LzoCompress(LzoCompress(plain));
    return Block(static_cast<std::uint32_t>(plain.size()), static_cast<std::uint32_t>(stored.size()) | BIGcomp_kTwoPass,
                 stored);
}

struct Decoded
{
    std::vector<std::uint8_t> bytes;
    std::size_t consumed;
    // Only the count and the flags are of use here; the output pointer refers to a buffer local to
    // DecodeAll.
    BIGcomp_Context context;
};

Decoded DecodeAll(const std::vector<std::uint8_t>& input, std::uint32_t room, bool compressed = true)
{
    // One byte more than the decoder is told of. It holds 0xEE, so a write just past the room
    // shows up as a changed value.
    std::vector<std::uint8_t> output(room + 1, 0xEE);
    BIGcomp_Context context{input.data(), output.data(), 0, compressed, false, false};
    const std::uint8_t* next = BIGcomp_DecodeAllAvailableBlocks(&context, input.data() + input.size(), room);
    EXPECT_EQ(output[room], 0xEE) << "written past the room";
    // Cut to what was decoded, so that comparing the bytes also compares their number.
    output.resize(context.decoded);
    return {output, static_cast<std::size_t>(next - input.data()), context};
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(BigComp, BlocksOfEachKindDecodeToTheirBytes)
{
    const std::vector<std::uint8_t> a = Compressible(0x20000, 1);
    const std::vector<std::uint8_t> b = Compressible(5000, 2);
    const std::vector<std::uint8_t> c = Noise(300, 3);
    const std::vector<std::uint8_t> raw = Block(300, 300, c); // stored not below decoded: as it stands
    // The four zero bytes are the end marker. They count as consumed and set the ended flag,
    // though they add no output.
    const std::vector<std::uint8_t> input = Join({LzoBlock(a), TwoPassBlock(b), raw, {0, 0, 0, 0}});

    const Decoded decoded = DecodeAll(input, 0x40000);
    EXPECT_EQ(decoded.bytes, Join({a, b, c}));
    EXPECT_EQ(decoded.consumed, input.size());
    EXPECT_TRUE(decoded.context.ended);
    EXPECT_FALSE(decoded.context.corrupt);
}

TEST(BigComp, StopsBeforeAnIncompleteBlockAndBeforeOneThatDoesNotFit)
{
    const std::vector<std::uint8_t> a = Compressible(4000, 1);
    const std::vector<std::uint8_t> b = Compressible(6000, 2);
    const std::vector<std::uint8_t> first = LzoBlock(a);
    std::vector<std::uint8_t> input = Join({first, LzoBlock(b)});

    // After the 4000 bytes of a, 5999 are left, one too few for the 6000 of b.
    Decoded decoded = DecodeAll(input, 9999); // room for a, not for b
    EXPECT_EQ(decoded.bytes, a);
    EXPECT_EQ(decoded.consumed, first.size());

    // There is room enough now, but b must still be left unread and not called corrupt, so that a
    // caller can offer it again once the rest has arrived.
    input.pop_back(); // b is one byte short
    decoded = DecodeAll(input, 0x20000);
    EXPECT_EQ(decoded.bytes, a);
    EXPECT_EQ(decoded.consumed, first.size());
    EXPECT_FALSE(decoded.context.corrupt);
}

TEST(BigComp, BlocksThatBreakTheFormatStopDecoding)
{
    const std::vector<std::uint8_t> plain = Compressible(4000, 1);
    const std::vector<std::uint8_t> stored = LzoCompress(plain);
    const auto storedSize = static_cast<std::uint32_t>(stored.size());
    const std::vector<std::uint8_t> garbage = Noise(200, 9);
    // A long run of zeros packs very small, so the stored size passes its check and only the
    // result of the first pass is too large.
    const std::vector<std::uint8_t> zeros = LzoCompress(std::vector<std::uint8_t>(300000, 0));
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> block;
    };
    // The stored bytes of the single-pass cases really decode to 4000 bytes, so 4001 and 3999 each
    // miss by one. With the two-pass bit added, the second pass is given plain bytes where it
    // expects LZO data.
    const Case cases[] = {
        {"decoded size above the limit", Block(BIGcomp_kMaxDecoded + 1, storedSize, stored)},
        {"stored size above any block", Block(4000, BIGcomp_kMaxStored + 1, stored)},
        {"LZO garbage", Block(4000, 200, garbage)},
        {"decodes to fewer bytes", Block(4001, storedSize, stored)},
        {"decodes to more bytes", Block(3999, storedSize, stored)},
        {"two-pass bit on a single pass", Block(4000, storedSize | BIGcomp_kTwoPass, stored)},
        {"two-pass whose first pass is larger than any block",
         Block(4000, static_cast<std::uint32_t>(zeros.size()) | BIGcomp_kTwoPass, zeros)},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> input = c.block;
        // A block that seems incomplete makes the decoder wait without reporting corruption. The
        // padding rules that out: the largest case claims BIGcomp_kMaxStored + 1 bytes after an
        // 8-byte header, which is 9 over the maximum and within the 16 added.
        input.resize(std::max<std::size_t>(input.size(), BIGcomp_kMaxStored + 16), 0);
        const Decoded decoded = DecodeAll(input, 0x40000);
        EXPECT_TRUE(decoded.context.corrupt) << c.name;
        // A failed block must not count towards the output, even if some of its bytes were decoded
        // before the fault showed.
        EXPECT_EQ(decoded.bytes.size(), 0u) << c.name;
    }
}

TEST(BigComp, DecodeBlockChecksTheProducedSize)
{
    const std::vector<std::uint8_t> plain = Compressible(3000, 4);
    const std::vector<std::uint8_t> once = LzoCompress(plain);
    const std::vector<std::uint8_t> twice = LzoCompress(once);
    std::vector<std::uint8_t> out(plain.size());

    std::uint32_t size = 3000;
    EXPECT_EQ(BIGcomp_DecodeBlock(static_cast<std::uint32_t>(once.size()), &size, once.data(), out.data()), 1);
    EXPECT_EQ(out, plain);
    // The size is passed by address, so it is set afresh before each call. Clearing the output
    // keeps the second comparison from passing on bytes left by the first.
    size = 3000;
    std::fill(out.begin(), out.end(), 0);
    EXPECT_EQ(BIGcomp_DecodeBlock(static_cast<std::uint32_t>(twice.size()) | BIGcomp_kTwoPass, &size, twice.data(),
                                  out.data()),
              1);
    EXPECT_EQ(out, plain);
    // The data still yields 3000 bytes, so a stated size of 2999 must fail.
    size = 2999;
    EXPECT_EQ(BIGcomp_DecodeBlock(static_cast<std::uint32_t>(once.size()), &size, once.data(), out.data()), 0);
}

TEST(BigComp, DecodeBlocksStopsAfterTheAskedCount)
{
    const std::vector<std::uint8_t> a = Compressible(1000, 1);
    const std::vector<std::uint8_t> b = Compressible(2000, 2);
    const std::vector<std::uint8_t> first = LzoBlock(a);
    const std::vector<std::uint8_t> input = Join({first, LzoBlock(b), {0, 0, 0, 0}});
    std::vector<std::uint8_t> output(0x1000);
    BIGcomp_Context context{input.data(), output.data(), 0, true, false, false};
    const std::uint8_t* next = BIGcomp_DecodeBlocks(&context, 1, input.data() + input.size(), 0x1000);
    EXPECT_EQ(context.decoded, 1000u);
    EXPECT_EQ(next, input.data() + first.size());
    // The context continues after the first block in both buffers, so the room passed is what
    // remains: 4096 - 1000 = 3096, enough for the 2000 bytes of b. Five blocks are asked for, but
    // the end marker stops the call after one.
    next = BIGcomp_DecodeBlocks(&context, 5, input.data() + input.size(), 0x1000 - 1000);
    EXPECT_EQ(context.decoded, 3000u);
    EXPECT_EQ(next, input.data() + input.size());
    EXPECT_TRUE(context.ended);
    output.resize(3000);
    EXPECT_EQ(output, Join({a, b}));
}

TEST(BigComp, UncompressedBinsAreCopiedAsTheyStand)
{
    const std::vector<std::uint8_t> input = Noise(0x30000, 5);
    // Without compression there are no headers, and the copy may end inside a block: 0x28000 is
    // one block of 0x20000 and 0x8000 of the next.
    const Decoded decoded = DecodeAll(input, 0x28000, false);
    EXPECT_EQ(decoded.bytes, std::vector<std::uint8_t>(input.begin(), input.begin() + 0x28000));
    EXPECT_EQ(decoded.consumed, 0x28000u);

    BIGcomp_Context context{input.data(), nullptr, 0, false, false, false};
    EXPECT_FALSE(BIGcomp_IsBlockComplete(&context, input.data(), 0x1FFFF));
    EXPECT_TRUE(BIGcomp_IsBlockComplete(&context, input.data(), 0x20000));
    EXPECT_EQ(BIGcomp_GetBlockSize(&context, input.data()), 0x20000u);
    EXPECT_FALSE(BIGcomp_HasRoomForBlock(&context, input.data(), 0x1FFFF));
}

TEST(BigComp, BlockSizeRoomAndCompleteness)
{
    const std::vector<std::uint8_t> block = LzoBlock(Compressible(5000, 3));
    // The whole size includes the 8 header bytes. Completeness is measured against this, but room
    // against the 5000 decoded bytes.
    const auto whole = static_cast<std::uint32_t>(block.size());
    BIGcomp_Context context{block.data(), nullptr, 0, true, false, false};
    EXPECT_EQ(BIGcomp_GetBlockSize(&context, block.data()), whole);
    EXPECT_TRUE(BIGcomp_IsBlockComplete(&context, block.data(), whole));
    EXPECT_FALSE(BIGcomp_IsBlockComplete(&context, block.data(), whole - 1));
    EXPECT_TRUE(BIGcomp_HasRoomForBlock(&context, block.data(), 5000));
    EXPECT_FALSE(BIGcomp_HasRoomForBlock(&context, block.data(), 4999));
}

TEST(BigComp, BufferRoundTripUpToTheBound)
{
    // The largest input whose worst case fits the 22000-byte buffer.
    const std::uint32_t largest = 20643;
    // LZO's worst case is n + n/16 + 64 + 3 bytes: 20643 + 1290 + 67 is exactly 22000. The noise
    // input tests that bound with data that hardly compresses.
    for (const std::vector<std::uint8_t>& plain : {Compressible(1000, 1), Noise(largest, 2), Compressible(largest, 3)})
    {
        void* allocation = nullptr;
        std::uint32_t size = 0;
        ASSERT_EQ(BIGcomp_CompressBuffer(plain.data(), static_cast<std::uint32_t>(plain.size()), &allocation, &size),
                  1);
        // The allocation begins with a 4-byte size that does not count itself, so the compressed
        // data starts at offset 4, where decoding is pointed below.
        std::uint32_t stored;
        std::memcpy(&stored, allocation, 4);
        EXPECT_EQ(stored, size);
        void* decoded = nullptr;
        std::uint32_t decodedSize = 0;
        ASSERT_EQ(BIGcomp_DecompressBuffer(static_cast<std::uint8_t*>(allocation) + 4, size, &decoded, &decodedSize),
                  1);
        EXPECT_EQ(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(decoded),
                                            static_cast<std::uint8_t*>(decoded) + decodedSize),
                  plain);
        MEM_Free(allocation);
    }
}

TEST(BigComp, BufferRefusesWhatCouldOverflowIt)
{
    // One byte over the bound, since 20644 + 1290 + 67 is 22001. The data would compress well,
    // which shows that the refusal depends on the input's length and not on the result.
    const std::vector<std::uint8_t> plain = Compressible(20644, 1);
    void* allocation = nullptr;
    std::uint32_t size = 0;
    EXPECT_EQ(BIGcomp_CompressBuffer(plain.data(), static_cast<std::uint32_t>(plain.size()), &allocation, &size), 0);
    EXPECT_EQ(allocation, nullptr);

    // Decoded bytes beyond the buffer, and garbage.
    const std::vector<std::uint8_t> big = LzoCompress(Compressible(30000, 2));
    void* decoded = nullptr;
    std::uint32_t decodedSize = 0;
    // The 30000 decoded bytes exceed the 22000-byte buffer, so this must fail although the LZO
    // data is valid.
    EXPECT_EQ(BIGcomp_DecompressBuffer(big.data(), static_cast<std::uint32_t>(big.size()), &decoded, &decodedSize), 0);
    const std::vector<std::uint8_t> garbage = Noise(500, 3);
    EXPECT_EQ(BIGcomp_DecompressBuffer(garbage.data(), 500, &decoded, &decodedSize), 0);
}

} // namespace bigcomp_test
