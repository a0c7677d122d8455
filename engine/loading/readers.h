// Typed readers over an item's bytes. A cursor walks the bytes and knows where they end: a read that
// would pass the end reads nothing, gives 0 (a zeroed destination) and sets the cursor's overrun flag,
// which stays set, so that a loader checks once, after its reads, whether the item was whole.
//
// Flags: LOA_kStreamedAbsent marks a field that the streamed (speed-mode) form of the data leaves out.
// In speed mode such a field is "skipped": nothing is read, the result is 0 and the cursor stays. Readers
// marked "raw" below copy their bytes as they stand in speed mode when the byte-order flag is clear;
// otherwise each 16- and 32-bit field goes through the byte-order flag and is a skipped field of its
// own. With a NULL destination a reader moves the cursor past its record unless skipped.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

inline constexpr int LOA_kStreamedAbsent = 2;

struct LOA_Cursor
{
    const std::uint8_t* at;
    const std::uint8_t* end;
    int overrun;
};

// The bytes between the cursor and the end of its block.
inline std::uint64_t LOA_BytesLeft(const LOA_Cursor* cursor)
{
    return static_cast<std::uint64_t>(cursor->end - cursor->at);
}

inline LOA_Cursor LOA_MakeCursor(const void* bytes, std::uint32_t size)
{
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    return {at, at + size, 0};
}

struct LOA_ShortByteByte
{
    std::uint16_t s;
    std::uint8_t b0;
    std::uint8_t b1;
};
static_assert(sizeof(LOA_ShortByteByte) == 4);

struct LOA_IntShortByteByte
{
    std::uint32_t i;
    std::uint16_t s;
    std::uint8_t b0;
    std::uint8_t b1;
};
static_assert(sizeof(LOA_IntShortByteByte) == 8);

struct LOA_NamedPair
{
    std::uint32_t key;
    std::uint32_t value;
    char name[30];
};

// A record of the AI's translation table of dynamic functions.
struct LOA_TranslationRecord
{
    std::uint32_t index;
    std::uint32_t id;
    std::uint32_t modelKey;
    std::uint32_t fileKey;
    std::uint32_t parameterCount;
    std::uint32_t returnType;
    std::uint32_t parameterTypes[16];
};
static_assert(sizeof(LOA_TranslationRecord) == 88);

// The header of a file in a bin's decoded stream.
struct LOA_StreamHeader
{
    std::uint32_t size;
    std::uint32_t unused;
    std::uint32_t key;
};
static_assert(sizeof(LOA_StreamHeader) == 12);

std::uint32_t LOA_ReadInt(LOA_Cursor* cursor, int flags);
std::uint16_t LOA_ReadShort(LOA_Cursor* cursor, int flags);
std::uint8_t LOA_ReadByte(LOA_Cursor* cursor, int flags);
float LOA_ReadFloat(LOA_Cursor* cursor, int flags);
// Raw.
void LOA_ReadIntTo(LOA_Cursor* cursor, std::uint32_t* destination, int flags);
// Copies n bytes whenever a destination is given; the cursor moves n unless skipped.
void LOA_ReadData(LOA_Cursor* cursor, void* destination, std::uint32_t n, int flags);
// buffer[0] = 0, LOA_ReadData of n bytes, buffer[n - 1] = 0. Nothing for n = 0.
void LOA_ReadString(LOA_Cursor* cursor, char* buffer, std::uint32_t n, int flags);
// Raw: 12 bytes.
void LOA_ReadVector(LOA_Cursor* cursor, MATH_Vector* destination, int flags);
// Raw: 16 bytes.
void LOA_ReadVector4(LOA_Cursor* cursor, float* destination, int flags);
// Raw: the first 68 bytes of the matrix (rows 0-2 with their fourth floats, translation, w, flag word).
void LOA_ReadMatrix(LOA_Cursor* cursor, MATH_Matrix* destination, int flags);
// Raw: 4 bytes.
void LOA_ReadShortByteByte(LOA_Cursor* cursor, LOA_ShortByteByte* destination, int flags);
// Raw: 6 bytes.
void LOA_ReadThreeShorts(LOA_Cursor* cursor, std::uint16_t* destination, int flags);
// Raw: 8 bytes.
void LOA_ReadIntShortByteByte(LOA_Cursor* cursor, LOA_IntShortByteByte* destination, int flags);
// Two u32 and a 30-byte string, then 2 bytes passed over outside speed mode: 40 bytes, 38 streamed.
void LOA_ReadNamedPair(LOA_Cursor* cursor, LOA_NamedPair* destination, int flags);
// 228 bytes, 88 streamed: the fields of LOA_TranslationRecord with 4 bytes after the file key and 136
// after the parameter types passed over outside speed mode.
void LOA_ReadTranslationRecord(LOA_Cursor* cursor, LOA_TranslationRecord* destination, int flags);
// Raw: 12 bytes.
void LOA_ReadStreamHeader(LOA_Cursor* cursor, LOA_StreamHeader* destination, int flags);
