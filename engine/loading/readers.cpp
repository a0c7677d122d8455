/*
 * Reads numbers, strings and small records from a loaded item through a cursor, in either the
 * ordinary or the speed-mode layout. Every access to the bytes goes through Take, which checks the
 * bounds and sets a lasting overrun mark on failure; after that, reads deliver zeros instead of
 * data. Record chooses between copying a whole record, stepping over it and reading it field by
 * field, and the public readers supply the size and the fields. Callers must therefore read in
 * file order and look at the overrun mark to tell a stored zero from missing data.
 */
#include "engine/loading/readers.h"

#include "engine/loading/loaderflags.h"
#include "engine/loading/speedmode.h"

#include <bit>
#include <cstring>

namespace
{
constexpr std::uint32_t kNamedPairSize = 40;
constexpr std::uint32_t kNamedPairPadding = 2;
// The field path reads 16 bytes, a pad of 4, then 8, the parameter types and a tail of 136. The
// types must thus take 228 - 164 = 64 bytes for the two ways of consuming a record to agree.
constexpr std::uint32_t kTranslationSize = 228;
constexpr std::uint32_t kTranslationPadding = 4;
constexpr std::uint32_t kTranslationTail = 128 + 4 + 4;

bool Skipped(int flags)
{
    return (flags & LOA_kStreamedAbsent) && LOA_IsSpeedMode();
}

// Whole records may be copied only when no byte swapping is wanted, since a block copy cannot
// reorder the bytes within each field.
bool Raw()
{
    return LOA_IsSpeedMode() && !LOA_ByteSwap;
}

// The next n bytes, or NULL (overrun set) when the item ends before them or has already overrun.
const std::uint8_t* Take(LOA_Cursor* cursor, std::uint32_t n, bool move)
{
    // The mark is tested first, so one failure blocks all later reads: with 3 bytes left, asking
    // for 4 fails, and asking for 1 afterwards fails too. The cursor stays where it was. Comparing
    // against the bytes left avoids forming a pointer beyond the item.
    if (cursor->overrun || static_cast<std::size_t>(cursor->end - cursor->at) < n)
    {
        cursor->overrun = 1;
        return nullptr;
    }
    const std::uint8_t* bytes = cursor->at;
    if (move)
    {
        cursor->at += n;
    }
    return bytes;
}

template <class T> T Field(LOA_Cursor* cursor, int flags)
{
    // A field absent from the streamed form reads as 0 and neither moves the cursor nor marks an
    // overrun.
    if (Skipped(flags))
    {
        return 0;
    }
    const std::uint8_t* bytes = Take(cursor, sizeof(T), true);
    if (!bytes)
    {
        return 0;
    }
    T value;
    // Fields may start at any byte of the item, so the value is copied out instead of read through
    // a cast pointer.
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (sizeof(T) == 4)
    {
        return LOA_Order32(value);
    }
    else if constexpr (sizeof(T) == 2)
    {
        return LOA_Order16(value);
    }
    return value;
}

// Bytes passed over outside speed mode.
void Pad(LOA_Cursor* cursor, std::uint32_t n)
{
    // The streamed form carries no padding, so moving the cursor there would eat the next field.
    if (!LOA_IsSpeedMode())
    {
        Take(cursor, n, true);
    }
}

// The common frame of the records: the raw copy, the NULL destination, else the fields one by one.
template <class Fields>
void Record(LOA_Cursor* cursor, void* destination, std::uint32_t size, bool raw, int flags, Fields fields)
{
    // The block copy needs a struct whose members lie exactly as in the file, without gaps, and a
    // size equal to the sum of its fields.
    if (raw && Raw())
    {
        const std::uint8_t* bytes = Take(cursor, size, true);
        if (destination)
        {
            // A record cut short becomes all zeros here, while the field path keeps what it could
            // read: a vector with 8 bytes left is zero in the raw path, but has x and y with z = 0
            // in the other.
            bytes ? std::memcpy(destination, bytes, size) : std::memset(destination, 0, size);
        }
    }
    else if (!destination)
    {
        if (!Skipped(flags))
        {
            Take(cursor, size, true);
        }
    }
    else
    {
        // Runs only with a destination, so the callers' lambdas may write through it unchecked.
        fields();
    }
}
} // namespace

std::uint32_t LOA_ReadInt(LOA_Cursor* cursor, int flags)
{
    return Field<std::uint32_t>(cursor, flags);
}

std::uint16_t LOA_ReadShort(LOA_Cursor* cursor, int flags)
{
    return Field<std::uint16_t>(cursor, flags);
}

std::uint8_t LOA_ReadByte(LOA_Cursor* cursor, int flags)
{
    return Field<std::uint8_t>(cursor, flags);
}

float LOA_ReadFloat(LOA_Cursor* cursor, int flags)
{
    // Byte order is settled on the integer; only then are the bits taken as a float, so no
    // half-swapped value is ever handled as one.
    return std::bit_cast<float>(Field<std::uint32_t>(cursor, flags));
}

void LOA_ReadIntTo(LOA_Cursor* cursor, std::uint32_t* destination, int flags)
{
    Record(cursor, destination, 4, true, flags, [&] { *destination = LOA_ReadInt(cursor, flags); });
}

void LOA_ReadData(LOA_Cursor* cursor, void* destination, std::uint32_t n, int flags)
{
    const bool skipped = Skipped(flags);
    // A field absent from the streamed form may close the item: it asks nothing of the bytes left, and
    // only a destination sees the bytes that follow, when there are that many.
    if (skipped && (!destination || static_cast<std::size_t>(cursor->end - cursor->at) < n || cursor->overrun))
    {
        if (destination && n > 0)
        {
            std::memset(destination, 0, n);
        }
        return;
    }
    // A skipped field is only peeked at: with 10 bytes left and n = 4, the destination receives
    // the next 4, but the cursor stays and the following field reads them again.
    const std::uint8_t* bytes = Take(cursor, n, !skipped);
    if (destination && n > 0)
    {
        bytes ? std::memcpy(destination, bytes, n) : std::memset(destination, 0, n);
    }
}

void LOA_ReadString(LOA_Cursor* cursor, char* buffer, std::uint32_t n, int flags)
{
    // Without this, n - 1 below would wrap to 0xFFFFFFFF and write far outside the buffer.
    if (n == 0)
    {
        return;
    }
    if (buffer)
    {
        buffer[0] = 0;
    }
    LOA_ReadData(cursor, buffer, n, flags);
    if (buffer)
    {
        // The last byte is given up for the terminator, so n = 4 over "ABCD" yields "ABC"; all 4
        // bytes are still consumed.
        buffer[n - 1] = 0;
    }
}

void LOA_ReadVector(LOA_Cursor* cursor, MATH_Vector* destination, int flags)
{
    Record(cursor, destination, sizeof(MATH_Vector), true, flags,
           [&]
           {
               destination->x = LOA_ReadFloat(cursor, flags);
               destination->y = LOA_ReadFloat(cursor, flags);
               destination->z = LOA_ReadFloat(cursor, flags);
           });
}

void LOA_ReadVector4(LOA_Cursor* cursor, float* destination, int flags)
{
    Record(cursor, destination, 4 * sizeof(float), true, flags,
           [&]
           {
               for (int i = 0; i < 4; ++i)
               {
                   destination[i] = LOA_ReadFloat(cursor, flags);
               }
           });
}

void LOA_ReadMatrix(LOA_Cursor* cursor, MATH_Matrix* destination, int flags)
{
    // The raw copy fills the struct from its start, so the rows must come first and the flags
    // straight after them, as in the field order below.
    Record(cursor, destination, MATH_MATRIX_RECORD_SIZE, true, flags,
           [&]
           {
               for (auto& row : destination->m)
               {
                   for (float& value : row)
                   {
                       value = LOA_ReadFloat(cursor, flags);
                   }
               }
               destination->flags = LOA_ReadInt(cursor, flags);
           });
}

void LOA_ReadShortByteByte(LOA_Cursor* cursor, LOA_ShortByteByte* destination, int flags)
{
    Record(cursor, destination, sizeof(LOA_ShortByteByte), true, flags,
           [&]
           {
               destination->s = LOA_ReadShort(cursor, flags);
               destination->b0 = LOA_ReadByte(cursor, flags);
               destination->b1 = LOA_ReadByte(cursor, flags);
           });
}

void LOA_ReadThreeShorts(LOA_Cursor* cursor, std::uint16_t* destination, int flags)
{
    // The destination must have room for three values; the raw path writes all 6 bytes at once.
    Record(cursor, destination, 3 * sizeof(std::uint16_t), true, flags,
           [&]
           {
               for (int i = 0; i < 3; ++i)
               {
                   destination[i] = LOA_ReadShort(cursor, flags);
               }
           });
}

void LOA_ReadIntShortByteByte(LOA_Cursor* cursor, LOA_IntShortByteByte* destination, int flags)
{
    Record(cursor, destination, sizeof(LOA_IntShortByteByte), true, flags,
           [&]
           {
               destination->i = LOA_ReadInt(cursor, flags);
               destination->s = LOA_ReadShort(cursor, flags);
               destination->b0 = LOA_ReadByte(cursor, flags);
               destination->b1 = LOA_ReadByte(cursor, flags);
           });
}

void LOA_ReadNamedPair(LOA_Cursor* cursor, LOA_NamedPair* destination, int flags)
{
    // Used only to step over the record when there is no destination: 40 bytes, or 38 in speed
    // mode. The raw copy is turned off because the name must be terminated.
    const std::uint32_t size = kNamedPairSize - (LOA_IsSpeedMode() ? kNamedPairPadding : 0);
    Record(cursor, destination, size, false, flags,
           [&]
           {
               destination->key = LOA_ReadInt(cursor, flags);
               destination->value = LOA_ReadInt(cursor, flags);
               LOA_ReadString(cursor, destination->name, sizeof destination->name, flags);
               Pad(cursor, kNamedPairPadding);
           });
}

void LOA_ReadTranslationRecord(LOA_Cursor* cursor, LOA_TranslationRecord* destination, int flags)
{
    // Speed mode drops both pads, leaving 228 - 4 - 136 = 88 bytes, which the struct's size has to
    // match.
    const std::uint32_t size = LOA_IsSpeedMode() ? sizeof(LOA_TranslationRecord) : kTranslationSize;
    Record(cursor, destination, size, false, flags,
           [&]
           {
               destination->index = LOA_ReadInt(cursor, flags);
               destination->id = LOA_ReadInt(cursor, flags);
               destination->modelKey = LOA_ReadInt(cursor, flags);
               destination->fileKey = LOA_ReadInt(cursor, flags);
               Pad(cursor, kTranslationPadding);
               destination->parameterCount = LOA_ReadInt(cursor, flags);
               destination->returnType = LOA_ReadInt(cursor, flags);
               for (std::uint32_t& type : destination->parameterTypes)
               {
                   type = LOA_ReadInt(cursor, flags);
               }
               // Passes over the unread tail so that the cursor stops at the start of the next
               // record.
               Pad(cursor, kTranslationTail);
           });
}

void LOA_ReadStreamHeader(LOA_Cursor* cursor, LOA_StreamHeader* destination, int flags)
{
    Record(cursor, destination, sizeof(LOA_StreamHeader), true, flags,
           [&]
           {
               destination->size = LOA_ReadInt(cursor, flags);
               destination->unused = LOA_ReadInt(cursor, flags);
               destination->key = LOA_ReadInt(cursor, flags);
           });
}
