// Compressed blocks of the engine archive's bins, and the LZO1X buffers of the AI's instance copies.
//
// A block (always little-endian): u32 decoded size (at most 0x20000; 0 ends the stream), u32 stored word
// (bits 0-30 stored size, bit 31 two-pass: LZO1X twice), then the stored bytes. A block whose stored size
// is not below its decoded size holds its bytes as they are. An uncompressed bin is its decoded stream
// itself, without block headers. Blocks come from the archive: every size is checked, decoding uses the
// bounds-checked LZO decompressor and must produce exactly the stated size.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t BIGcomp_kMaxDecoded = 0x20000;
inline constexpr std::uint32_t BIGcomp_kTwoPass = 0x80000000;
inline constexpr std::uint32_t BIGcomp_kHeaderSize = 8;
// The most LZO1X can make of a full block: nothing stored larger is a block.
inline constexpr std::uint32_t BIGcomp_kMaxStored = BIGcomp_kMaxDecoded + BIGcomp_kMaxDecoded / 16 + 64 + 3;

struct BIGcomp_Context
{
    const std::uint8_t* source;
    std::uint8_t* destination;
    std::uint32_t decoded; // bytes written to the destination
    bool compressed;       // false in an uncompressed bin
    bool ended;            // the block of decoded size 0 was met
    bool corrupt;          // a block broke the format; nothing more is decoded
};

// Decodes one block's stored bytes into exactly decodedSize bytes at the destination. 1 on success, 0
// when the bytes do not decode to that size.
int BIGcomp_DecodeBlock(std::uint32_t storedWord, std::uint32_t* decodedSize, const std::uint8_t* source,
                        std::uint8_t* destination);
// Decodes up to n blocks that lie wholly before the input end and fit in the room (an uncompressed bin
// copies up to n pieces of 0x20000 bytes); stops after the end block. Returns the source position after
// the last block handled.
const std::uint8_t* BIGcomp_DecodeBlocks(BIGcomp_Context* context, std::uint32_t n, const std::uint8_t* inputEnd,
                                         std::uint32_t room);
// Every block that lies wholly before the input end and fits in the room: returns the source position of
// the first block not decoded (past the end word once the end block is met). An uncompressed bin copies
// all it can.
const std::uint8_t* BIGcomp_DecodeAllAvailableBlocks(BIGcomp_Context* context, const std::uint8_t* inputEnd,
                                                     std::uint32_t room);
// Whether the bytes available hold the whole block, its size with header, and whether it fits the room.
// A block whose header breaks the format marks the context corrupt.
bool BIGcomp_IsBlockComplete(BIGcomp_Context* context, const std::uint8_t* block, std::uint32_t available);
std::uint32_t BIGcomp_GetBlockSize(const BIGcomp_Context* context, const std::uint8_t* block);
bool BIGcomp_HasRoomForBlock(const BIGcomp_Context* context, const std::uint8_t* block, std::uint32_t room);

// LZO1X-1 into a fixed 22000-byte buffer; on success a fresh allocation (default engine allocator) of the
// compressed size as u32 followed by the compressed bytes, size = the compressed size, and 1. 0 when the
// input could overflow the buffer or the compressor fails.
int BIGcomp_CompressBuffer(const void* data, std::uint32_t n, void** allocation, std::uint32_t* size);
// LZO1X decompression into the fixed 22000-byte buffer, which the out pointer gets (valid until the next
// call); 1, or 0 when the data does not decode within it.
int BIGcomp_DecompressBuffer(const void* data, std::uint32_t n, void** pointer, std::uint32_t* size);
