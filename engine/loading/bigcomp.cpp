/*
 * Decodes the block stream of a bin and packs small buffers with LZO1X. Both block-decoding entry
 * points run one loop that advances the caller's context, so decoding can resume when more input
 * or room is available. The loop tests completeness before room, and either test can end it with
 * the source still on the block. The buffer functions are separate from the context and share one
 * static output buffer.
 */
#include "engine/loading/bigcomp.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/loading/loaderhooks.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t kBufferSize = 22000;

// The AI's instance copies go through these; the main thread and the streaming loader thread take
// turns, never both at once.
alignas(16) std::uint8_t s_buffer[kBufferSize];
// Scratch space for the compressor; the decompressor is passed null instead.
alignas(16) std::uint8_t s_workMemory[LZO1X_1_MEM_COMPRESS];

// The local static runs lzo_init once, even with several threads, and keeps the result; after a
// failure every later compression or decompression fails too.
bool LzoReady()
{
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

// Copied bytewise because a block may start at any alignment. The value is read in the machine's
// own byte order.
std::uint32_t U32(const std::uint8_t* bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// LZO1X decompression of at most the capacity's worth; produced gets the byte count.
bool Decompress(const std::uint8_t* source, std::uint32_t size, std::uint8_t* destination, std::uint32_t capacity,
                std::uint32_t* produced)
{
    // In: the capacity; out: the bytes produced. If the library failed to start it still holds the
    // capacity, so produced means something only when the result is true.
    lzo_uint length = capacity;
    const bool done = LzoReady() && lzo1x_decompress_safe(source, size, destination, &length, nullptr) == LZO_E_OK;
    *produced = static_cast<std::uint32_t>(length);
    return done;
}

// Decodes at most maxBlocks blocks (in an uncompressed bin, pieces of 0x20000 bytes).
const std::uint8_t* Decode(BIGcomp_Context* context, const std::uint8_t* inputEnd, std::uint32_t room,
                           std::uint32_t maxBlocks)
{
    if (!context->compressed)
    {
        // The block limit is multiplied in 64 bits, since UINT32_MAX blocks of 0x20000 bytes would
        // overflow 32. Unlike compressed blocks, a piece may be cut short by the input or the
        // room.
        const auto take =
            static_cast<std::uint32_t>(std::min<std::uint64_t>({static_cast<std::uint64_t>(inputEnd - context->source),
                                                                room, std::uint64_t{maxBlocks} * BIGcomp_kMaxDecoded}));
        std::memcpy(context->destination, context->source, take);
        context->destination += take;
        context->decoded += take;
        context->source += take;
        return context->source;
    }
    for (std::uint32_t done = 0; !context->ended && !context->corrupt && context->source < inputEnd && done < maxBlocks;
         ++done)
    {
        const auto available = static_cast<std::uint32_t>(inputEnd - context->source);
        const std::uint8_t* block = context->source;
        // The end word is 4 bytes long and may be the last input, so it is tested before the check
        // that demands a full 8-byte header.
        if (available >= 4 && U32(block) == 0)
        {
            context->ended = true;
            context->source += 4;
            break;
        }
        // Completeness comes first: it makes sure the header is there and its sizes are legal
        // before the room check reads them. On a stop the source stays on this block, ready for
        // another call.
        if (!BIGcomp_IsBlockComplete(context, block, available) || !BIGcomp_HasRoomForBlock(context, block, room))
        {
            break;
        }
        std::uint32_t decodedSize = U32(block);
        const std::uint32_t storedWord = U32(block + 4);
        const std::uint32_t stored = storedWord & ~BIGcomp_kTwoPass;
        // Stored as is, whatever the two-pass bit says. The copy takes the decoded size, but the
        // source later advances by the stored size plus the header.
        if (stored >= decodedSize)
        {
            std::memcpy(context->destination, block + BIGcomp_kHeaderSize, decodedSize);
        }
        else if (!BIGcomp_DecodeBlock(storedWord, &decodedSize, block + BIGcomp_kHeaderSize, context->destination))
        {
            context->corrupt = true;
            break;
        }
        context->decoded += decodedSize;
        context->destination += decodedSize;
        LOA_Yield("BIGcomp_DecodeAllAvailableBlocks", 0);
        context->source += BIGcomp_kHeaderSize + stored;
        room -= decodedSize;
    }
    return context->source;
}
} // namespace

int BIGcomp_DecodeBlock(std::uint32_t storedWord, std::uint32_t* decodedSize, const std::uint8_t* source,
                        std::uint8_t* destination)
{
    const std::uint32_t stored = storedWord & ~BIGcomp_kTwoPass;
    // Kept apart because decodedSize is overwritten with the bytes really produced, and a shorter
    // result must count as failure.
    const std::uint32_t wanted = *decodedSize;
    if (!(storedWord & BIGcomp_kTwoPass))
    {
        return Decompress(source, stored, destination, wanted, decodedSize) && *decodedSize == wanted;
    }
    // The first pass gives the once-compressed bytes, which may be a little larger than the block.
    auto* temporary = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(BIGcomp_kMaxStored));
    std::uint32_t once = 0;
    const bool done = Decompress(source, stored, temporary, BIGcomp_kMaxStored, &once) &&
                      Decompress(temporary, once, destination, wanted, decodedSize) && *decodedSize == wanted;
    MEM_Free(temporary);
    return done;
}

const std::uint8_t* BIGcomp_DecodeBlocks(BIGcomp_Context* context, std::uint32_t n, const std::uint8_t* inputEnd,
                                         std::uint32_t room)
{
    return Decode(context, inputEnd, room, n);
}

const std::uint8_t* BIGcomp_DecodeAllAvailableBlocks(BIGcomp_Context* context, const std::uint8_t* inputEnd,
                                                     std::uint32_t room)
{
    return Decode(context, inputEnd, room, UINT32_MAX);
}

bool BIGcomp_IsBlockComplete(BIGcomp_Context* context, const std::uint8_t* block, std::uint32_t available)
{
    // An uncompressed piece is complete only at the full 0x20000 bytes; Decode copies a shorter
    // tail without asking here.
    if (!context->compressed)
    {
        return available >= BIGcomp_kMaxDecoded;
    }
    if (available < BIGcomp_kHeaderSize)
    {
        return false;
    }
    const std::uint32_t decodedSize = U32(block);
    const std::uint32_t stored = U32(block + 4) & ~BIGcomp_kTwoPass;
    if (decodedSize > BIGcomp_kMaxDecoded || stored > BIGcomp_kMaxStored)
    {
        // Such a block can never be decoded, nor ever fit the windows: waiting for it would never end.
        context->corrupt = true;
        return false;
    }
    return available >= BIGcomp_GetBlockSize(context, block);
}

// Reads the second header word, so a compressed block needs 8 bytes available: stored word
// 0x80000010 gives 16 + 8 = 24.
std::uint32_t BIGcomp_GetBlockSize(const BIGcomp_Context* context, const std::uint8_t* block)
{
    return context->compressed ? (U32(block + 4) & ~BIGcomp_kTwoPass) + BIGcomp_kHeaderSize : BIGcomp_kMaxDecoded;
}

bool BIGcomp_HasRoomForBlock(const BIGcomp_Context* context, const std::uint8_t* block, std::uint32_t room)
{
    return context->compressed ? room >= U32(block) : room >= BIGcomp_kMaxDecoded;
}

// The largest input accepted is 20643 bytes: 20643 + 1290 + 67 is exactly 22000. The caller owns
// the allocation, which is 4 bytes longer than the size reported.
int BIGcomp_CompressBuffer(const void* data, std::uint32_t n, void** allocation, std::uint32_t* size)
{
    // LZO1X-1 may grow incompressible input by n / 16 + 67 bytes.
    if (std::uint64_t{n} + n / 16 + 64 + 3 > kBufferSize || !LzoReady())
    {
        return 0;
    }
    lzo_uint length = kBufferSize;
    if (lzo1x_1_compress(static_cast<const std::uint8_t*>(data), n, s_buffer, &length, s_workMemory) != LZO_E_OK)
    {
        return 0;
    }
    auto* out = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(length + 4));
    const auto compressed = static_cast<std::uint32_t>(length);
    std::memcpy(out, &compressed, 4);
    std::memcpy(out + 4, s_buffer, length);
    *allocation = out;
    *size = compressed;
    return 1;
}

// Expects the bare LZO bytes, without the 4-byte size that BIGcomp_CompressBuffer puts in front.
// The result lies in the buffer the compressor also writes, so a call to either function
// overwrites it.
int BIGcomp_DecompressBuffer(const void* data, std::uint32_t n, void** pointer, std::uint32_t* size)
{
    if (!Decompress(static_cast<const std::uint8_t*>(data), n, s_buffer, kBufferSize, size))
    {
        return 0;
    }
    *pointer = s_buffer;
    return 1;
}
