/*
 * Checks the archive writer's bins by laying out small archives and reading the bytes back with a
 * separate decoder written here. The helpers supply data that shrinks or does not, build the plain
 * stream that a bin should hold, and walk a compressed bin block by block. The tests then compare
 * that walk with the layout the writer reports, covering block modes, the fallbacks when packing
 * does not help, header values, and empty, uncompressed and oversized bins.
 */
#include "tools/archive/bigwriter.h"
#include "tools/archive/lebytes.h"
#include "tools/archive/lzo.h"

#include <gtest/gtest.h>

#include <lzo/lzo1x.h>

#include <span>
#include <stdexcept>

using namespace tvm_tools;

namespace bigbin_test
{

// Text-like bytes that LZO shrinks well.
std::vector<uint8_t> Compressible(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes;
    while (bytes.size() < size)
    {
        // The number runs through 97 values and then starts over, so long output repeats itself;
        // the seed just picks the starting item.
        const std::string phrase = "item " + std::to_string(seed++ % 97) + " of the streamed bin; ";
        bytes.insert(bytes.end(), phrase.begin(), phrase.end());
    }
    // The loop adds whole phrases and may overshoot, so the last one is cut to the exact size.
    bytes.resize(size);
    return bytes;
}

// Bytes that LZO cannot shrink.
std::vector<uint8_t> Noise(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
    {
        // The product wraps at 32 bits, which is well defined for unsigned values, and the same
        // seed gives the same bytes on each run. The top byte is used because the low bits of such
        // a generator repeat after short periods.
        seed = seed * 1664525 + 1013904223;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

// The decoded stream as the format defines it: each file's {size, not used, key} header and bytes.
std::vector<uint8_t> ExpectedStream(const std::vector<StreamedFile>& files)
{
    std::vector<uint8_t> stream;
    for (const StreamedFile& file : files)
    {
        // A declared size replaces just the number in the header; the file's real bytes still
        // follow in full.
        PutU32(stream, file.declaredSize.value_or(static_cast<uint32_t>(file.bytes.size())));
        PutU32(stream, file.unused);
        PutU32(stream, file.key);
        stream.insert(stream.end(), file.bytes.begin(), file.bytes.end());
    }
    return stream;
}

std::vector<uint8_t> Decompress(std::span<const uint8_t> source, size_t capacity)
{
    // The capacity is an upper limit: LZO gets it in size, reports an error if the output would
    // not fit, and puts the real length back there. Callers that need an exact size must compare
    // it themselves.
    std::vector<uint8_t> out(capacity);
    lzo_uint size = out.size();
    if (lzo1x_decompress_safe(source.data(), source.size(), out.data(), &size, nullptr) != LZO_E_OK)
    {
        throw std::runtime_error("LZO payload does not decompress");
    }
    out.resize(size);
    return out;
}

// What the decoder found, with one entry in modes and in decodedSizes for each block, in archive
// order. The modes are inferred from the stored words, so they can be held against the writer's
// own report.
struct ReadBin
{
    std::vector<uint8_t> decoded;
    std::vector<BlockMode> modes;
    std::vector<uint32_t> decodedSizes;
};

// Reads a compressed bin back from the archive bytes: length word, blocks, closing zero word.
ReadBin ReadCompressedBin(std::span<const uint8_t> archive, uint32_t position)
{
    const uint32_t length = GetU32(archive, position);
    // The length counts its own word as well. The sum is made in 64 bits so that a huge length
    // cannot wrap round and pass the check.
    if (uint64_t{position} + length > archive.size())
    {
        throw std::runtime_error("bin length runs past the archive");
    }
    ReadBin bin;
    uint64_t at = position + 4;
    for (;;)
    {
        const uint32_t decodedSize = GetU32(archive, at);
        at += 4;
        if (decodedSize == 0)
        {
            break;
        }
        const uint32_t word = GetU32(archive, at);
        at += 4;
        // The low 31 bits hold the stored size; the two-pass flag is tested apart from it.
        const uint32_t storedSize = word & 0x7FFFFFFF;
        if (at + storedSize > archive.size())
        {
            throw std::runtime_error("block runs past the archive");
        }
        const std::span<const uint8_t> stored = archive.subspan(at, storedSize);
        std::vector<uint8_t> piece;
        // Size is tested before the flag: a block that is stored no smaller than its decoded size
        // counts as raw, whatever the flag says.
        if (storedSize >= decodedSize)
        {
            bin.modes.push_back(BlockMode::Raw);
            piece.assign(stored.begin(), stored.begin() + decodedSize);
        }
        else if ((word & kTwoPassBit) == 0)
        {
            bin.modes.push_back(BlockMode::Lzo);
            piece = Decompress(stored, decodedSize);
        }
        else
        {
            bin.modes.push_back(BlockMode::TwoPass);
            // The result of the first unpacking is itself LZO data and can be larger than the
            // final block, so it gets LZO's worst-case room: for a block of 4096 bytes, 4096 + 256
            // + 67 = 4419.
            const std::vector<uint8_t> once = Decompress(stored, decodedSize + decodedSize / 16 + 67);
            piece = Decompress(once, decodedSize);
        }
        if (piece.size() != decodedSize)
        {
            throw std::runtime_error("block decodes to the wrong size");
        }
        bin.decodedSizes.push_back(decodedSize);
        bin.decoded.insert(bin.decoded.end(), piece.begin(), piece.end());
        at += storedSize;
    }
    // The zero word must be the last thing the length covers; bytes left over or missing both fail
    // here.
    if (at != uint64_t{position} + length)
    {
        throw std::runtime_error("bin length does not match its blocks");
    }
    return bin;
}

// Three files, each behind a 12-byte header, make a stream of 600037 bytes, so the files begin at
// 0, 200012 and 200012 + 13 = 200025. Blocks are cut without regard to file borders. The three
// modes are used in turn and start over, which makes the fourth block raw and the fifth LZO.
TEST(BigBin, RawLzoAndTwoPassBlocksDecodeBackToTheStreamedFiles)
{
    BigBin bin;
    bin.files = {{0x01000001, Compressible(200000, 1), {}, 0},
                 {0x01000002, Compressible(1, 2), {}, 0},
                 {0x01000003, Compressible(400000, 3), {}, 0}};
    bin.modes = {BlockMode::Raw, BlockMode::Lzo, BlockMode::TwoPass};
    BigArchive archive;
    archive.bins = {bin};
    archive.fatBlocks = {{{0xFF000001, BinTarget(0)}}};

    const BigLayout layout = LayOutBig(archive);
    const BinLayout& written = layout.bins[0];
    // The position is read from the archive's own table entry and not from the layout, so the link
    // from entry to bin is tested too.
    const ReadBin read =
        ReadCompressedBin(layout.bytes, GetU32(layout.bytes, layout.Entry(0, 0, FatEntryField::Position)));

    const std::vector<uint8_t> expected = ExpectedStream(bin.files);
    EXPECT_EQ(written.decoded, expected);
    EXPECT_TRUE(read.decoded == expected);
    EXPECT_EQ(written.fileOffsets, (std::vector<uint32_t>{0, 200012, 200025}));
    EXPECT_EQ(read.modes, (std::vector<BlockMode>{BlockMode::Raw, BlockMode::Lzo, BlockMode::TwoPass, BlockMode::Raw,
                                                  BlockMode::Lzo}));
    EXPECT_EQ(read.decodedSizes, (std::vector<uint32_t>{kMaxBlockSize, kMaxBlockSize, kMaxBlockSize, kMaxBlockSize,
                                                        600037 - 4 * kMaxBlockSize}));
    ASSERT_EQ(written.blocks.size(), read.modes.size());
    for (size_t i = 0; i < written.blocks.size(); ++i)
    {
        EXPECT_EQ(written.blocks[i].mode, read.modes[i]) << "block " << i;
        EXPECT_EQ(written.blocks[i].decodedSize, read.decodedSizes[i]) << "block " << i;
    }
    EXPECT_EQ(GetU32(layout.bytes, layout.BinLengthWord(0)), written.length);
    // The end word takes up the last four bytes of the bin.
    EXPECT_EQ(written.endWord + 4, written.position + written.length);
}

// The stream is 10000 + 12 = 10012 bytes, which gives blocks of 4096, 4096 and 1820. Packing was
// asked for, yet each block must come out raw.
TEST(BigBin, BlocksThatDoNotShrinkAreStoredAsTheyAre)
{
    BigBin bin;
    bin.files = {{7, Noise(10000, 7), {}, 0}};
    bin.modes = {BlockMode::Lzo, BlockMode::TwoPass};
    bin.blockSize = 4096;
    BigArchive archive;
    archive.bins = {bin};

    const BigLayout layout = LayOutBig(archive);

    const BinLayout& written = layout.bins[0];
    ASSERT_EQ(written.blocks.size(), 3u);
    for (size_t i = 0; i < written.blocks.size(); ++i)
    {
        SCOPED_TRACE(i);
        const BlockLayout& block = written.blocks[i];
        EXPECT_EQ(block.mode, BlockMode::Raw);
        // Comparing the whole word also shows that the two-pass flag is clear.
        EXPECT_EQ(GetU32(layout.bytes, layout.Block(0, i, BlockField::StoredWord)), block.decodedSize);
        EXPECT_TRUE(std::equal(written.decoded.begin() + 4096 * i,
                               written.decoded.begin() + 4096 * i + block.decodedSize,
                               layout.bytes.begin() + layout.Block(0, i, BlockField::Data)));
    }
    EXPECT_EQ(ReadCompressedBin(layout.bytes, written.position).decoded, written.decoded);
}

TEST(BigBin, TwoPassThatDoesNotShrinkFallsBackToOnePass)
{
    // Noise after a short run of zeros: one pass gains a few bytes, a second pass adds more overhead.
    std::vector<uint8_t> bytes = Noise(30000, 11);
    std::fill(bytes.begin(), bytes.begin() + 128, 0);
    BigBin bin;
    bin.files = {{9, bytes, {}, 0}};
    bin.modes = {BlockMode::TwoPass};
    const std::vector<uint8_t> decoded = ExpectedStream(bin.files);
    const std::vector<uint8_t> once = LzoCompress(decoded);
    // These two checks prove that the data suits the test: one pass must gain something, and a
    // second pass must end up no smaller than the plain stream. If another LZO build packs
    // differently, the test stops here instead of failing further down for an unclear reason.
    ASSERT_LT(once.size(), decoded.size());
    ASSERT_GE(LzoCompress(once).size(), decoded.size());
    BigArchive archive;
    archive.bins = {bin};

    const BigLayout layout = LayOutBig(archive);

    ASSERT_EQ(layout.bins[0].blocks.size(), 1u);
    EXPECT_EQ(layout.bins[0].blocks[0].mode, BlockMode::Lzo);
    // The block must hold exactly the one-pass result.
    EXPECT_EQ(layout.bins[0].blocks[0].storedSize, once.size());
    EXPECT_EQ(ReadCompressedBin(layout.bytes, layout.bins[0].position).decoded, decoded);
}

// The first file declares 0x7FFFFFFF bytes but has 40, so the second header still starts at 12 +
// 40 = 52, with its size there and its unused word at 56.
TEST(BigBin, StreamedHeaderKnobsReachTheDecodedStream)
{
    BigBin bin;
    bin.files = {{0x01000001, Compressible(40, 0), 0x7FFFFFFF, 0x12345678}, {0x01000002, Compressible(8, 0), {}, 0}};
    BigArchive archive;
    archive.bins = {bin};

    const BigLayout layout = LayOutBig(archive);

    const std::vector<uint8_t> decoded = ReadCompressedBin(layout.bytes, layout.bins[0].position).decoded;
    EXPECT_EQ(GetU32(decoded, 0), 0x7FFFFFFFu);
    EXPECT_EQ(GetU32(decoded, 4), 0x12345678u);
    EXPECT_EQ(GetU32(decoded, 8), 0x01000001u);
    EXPECT_EQ(GetU32(decoded, 52), 8u);
    EXPECT_EQ(GetU32(decoded, 56), 0u);
}

TEST(BigBin, AnEmptyBinIsItsLengthWordAndEndWord)
{
    BigArchive archive;
    archive.bins.emplace_back();

    const BigLayout layout = LayOutBig(archive);

    EXPECT_EQ(layout.bins[0].length, 8u);
    // This archive has no table blocks, so the bin directly follows the header: a little-endian
    // length of 8, then the zero word.
    EXPECT_EQ(std::vector<uint8_t>(layout.bytes.begin() + kBigHeaderSize, layout.bytes.end()),
              (std::vector<uint8_t>{8, 0, 0, 0, 0, 0, 0, 0}));
}

// The 1012-byte stream fills four pieces of 256, so 12 zero bytes pad it to 1024, and the length
// word adds 4. Such a bin has no block headers and no end word, which is why asking for the end
// word throws.
TEST(BigBin, UncompressedBinHoldsPlainPiecesPaddedToTheBlockSize)
{
    BigBin bin;
    bin.files = {{5, Compressible(1000, 5), {}, 0}};
    bin.uncompressed = true;
    bin.blockSize = 256;
    BigArchive archive;
    archive.bins = {bin};

    const BigLayout layout = LayOutBig(archive);

    const BinLayout& written = layout.bins[0];
    EXPECT_TRUE(written.blocks.empty());
    EXPECT_THROW(layout.BinEndWord(0), std::out_of_range);
    ASSERT_EQ(written.length, 4u + 1024u);
    EXPECT_EQ(GetU32(layout.bytes, written.position), written.length);
    std::vector<uint8_t> expected = ExpectedStream(bin.files);
    expected.resize(1024, 0);
    EXPECT_EQ(std::vector<uint8_t>(layout.bytes.begin() + written.position + 4, layout.bytes.end()), expected);
}

// The stream is the block limit plus 100 bytes of data and a 12-byte header. With the block size
// doubled it must stay in one block and not be split at the limit.
TEST(BigBin, OversizedBlocksAreWrittenWhenAsked)
{
    BigBin bin;
    bin.files = {{5, Compressible(kMaxBlockSize + 100, 5), {}, 0}};
    bin.blockSize = kMaxBlockSize * 2;
    BigArchive archive;
    archive.bins = {bin};

    const BigLayout layout = LayOutBig(archive);

    ASSERT_EQ(layout.bins[0].blocks.size(), 1u);
    EXPECT_EQ(GetU32(layout.bytes, layout.Block(0, 0, BlockField::DecodedSize)), kMaxBlockSize + 112);
}

} // namespace bigbin_test
