/*
 * Answers whether a data file is localised, from one global hash table. A lookup hashes the name
 * to a bucket, then compares the bucket's entries one by one. Loading builds a complete set of
 * buckets outside the lock and swaps it in; emptying swaps the buckets out and frees them
 * afterwards. Init must come before a load, because buckets parsed while the table is disabled are
 * freed instead of installed.
 */
#include "Extern/Kelm/private/engine/common/src/directories/sndtoc.h"

#include "Extern/Kelm/private/engine/common/src/directories/sndsharedlock.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace
{
struct Entry
{
    char name[SND_kSndTocNameSize];
    std::int32_t localised;
};
// Stored bytes are copied straight into Entry arrays, so the layout must be 40 + 4 = 44 bytes
// without padding.
static_assert(sizeof(Entry) == SND_kSndTocEntrySize);

// A count of 0 goes with a null entries pointer; otherwise the bucket owns the block.
struct Bucket
{
    std::uint32_t count;
    Entry* entries;
};

// loaded is set only while enabled is set, and both change under the shared lock.
struct SndToc
{
    std::array<Bucket, SND_kSndTocBuckets> buckets;
    bool enabled;
    bool loaded;
};

SndToc g_toc{};

constexpr std::array<std::uint8_t, 256> kPermutation = {
    0,   61,  166, 19,  71,  94,  66,  252, 84,  238, 45,  219, 9,   3,   161, 127, 73,  205, 25,  118, 167, 248,
    171, 202, 144, 12,  225, 20,  79,  251, 22,  6,   8,   147, 134, 169, 186, 102, 100, 10,  230, 57,  220, 141,
    245, 160, 98,  241, 62,  133, 60,  227, 99,  109, 191, 92,  101, 55,  24,  153, 177, 115, 210, 13,  173, 68,
    193, 216, 46,  195, 114, 107, 39,  135, 123, 129, 28,  214, 226, 145, 132, 30,  91,  187, 2,   37,  29,  229,
    32,  85,  165, 174, 130, 93,  206, 113, 7,   59,  217, 106, 194, 97,  244, 188, 126, 203, 104, 192, 121, 181,
    53,  90,  34,  200, 1,   152, 209, 157, 136, 49,  143, 35,  122, 207, 117, 235, 213, 253, 255, 5,   86,  232,
    211, 75,  15,  254, 40,  164, 21,  76,  111, 116, 240, 231, 204, 112, 182, 16,  70,  125, 81,  131, 78,  17,
    146, 103, 148, 87,  58,  233, 67,  224, 222, 221, 33,  184, 69,  168, 26,  89,  239, 249, 159, 110, 51,  11,
    52,  175, 41,  156, 74,  142, 137, 96,  201, 50,  197, 208, 247, 48,  236, 185, 72,  176, 243, 189, 140, 23,
    199, 128, 31,  212, 138, 158, 234, 47,  162, 18,  154, 163, 190, 150, 223, 172, 64,  228, 44,  80,  54,  77,
    95,  250, 82,  149, 63,  242, 83,  215, 88,  183, 65,  179, 178, 151, 42,  218, 120, 105, 108, 170, 27,  38,
    119, 56,  139, 4,   198, 155, 124, 237, 246, 196, 43,  36,  14,  180};

char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A stored name may fill its 40 bytes without a terminator.
bool SameName(const char (&stored)[SND_kSndTocNameSize], const char* name)
{
    // A 40-character name matches an unterminated entry only if name[40] is the terminator.
    // Shorter names leave the loop at their own terminator, so nothing behind it is read.
    for (std::size_t i = 0; i < SND_kSndTocNameSize; ++i)
    {
        if (Fold(stored[i]) != Fold(name[i]))
        {
            return false;
        }
        if (name[i] == 0)
        {
            return true;
        }
    }
    return name[SND_kSndTocNameSize] == 0;
}

void FreeAll(std::array<Bucket, SND_kSndTocBuckets>& buckets)
{
    for (Bucket& bucket : buckets)
    {
        if (bucket.entries != nullptr)
        {
            SND_fn_vFreeSnd(bucket.entries);
        }
        // Resetting the bucket means a second pass over the same array frees nothing.
        bucket = {};
    }
}

// The entries are taken out under the lock and freed after it: the allocator is a call out.
void EmptyTable(bool disable)
{
    std::array<Bucket, SND_kSndTocBuckets> taken{};
    {
        SndSharedStateLock lock;
        taken = g_toc.buckets;
        g_toc.buckets = {};
        g_toc.loaded = false;
        // Can only switch the table off: a disabled table stays disabled whatever the argument.
        g_toc.enabled = g_toc.enabled && !disable;
    }
    FreeAll(taken);
}

// Copies the bytes because a count in the stored data need not be aligned.
std::uint32_t ReadCount(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
} // namespace

extern "C" std::int32_t SND_fn_lGenerateSndTocKey(const char* name)
{
    if (name == nullptr)
    {
        return -1;
    }
    // The loops below need a terminator within these 37 bytes, so at most 36 characters shape the
    // key. Longer names that differ only further on share a bucket, and SameName tells them apart.
    char copy[37];
    SND_fn_vStrncpy(copy, name, sizeof copy);
    SND_fn_lStrLwr(copy);
    for (const char* c = copy; *c; ++c)
    {
        // Plain char may be signed, which would make characters above 127 negative and let them
        // pass.
        if (static_cast<unsigned char>(*c) > 127)
        {
            char text[320];
            std::snprintf(text, sizeof text, "Filename %s contains an invalid character for SNDTOC.", name);
            SND_fn_vDisplayError(12, text);
            return -1;
        }
    }
    // The first character seeds the hash and each later one is mixed in through the table. "ab"
    // starts at 97 + 1 = 98, then 98 ^ 98 = 0 selects kPermutation[0], giving key 0. The seed is
    // at most 128, so the key stays within 0 to 255.
    std::uint32_t h = static_cast<unsigned char>(copy[0]) + 1u;
    // An empty name must not start at copy + 1, which lies behind its terminator; its key is the
    // seed, 1.
    for (const char* c = copy[0] ? copy + 1 : copy; *c; ++c)
    {
        h = kPermutation[(h ^ static_cast<unsigned char>(*c)) & 0xFF];
    }
    return static_cast<std::int32_t>(h);
}

extern "C" std::int32_t SND_fn_lFindInSndToc(const char* name)
{
    // Hashed before the lock is taken, since a bad character makes it report an error, which is a
    // call out.
    const std::int32_t key = SND_fn_lGenerateSndTocKey(name);
    SndSharedStateLock lock;
    // The negative key also covers a null name, so SameName below gets a real string.
    if (!g_toc.enabled || !g_toc.loaded || key < 0)
    {
        return SND_kSndTocUnusable;
    }
    const Bucket& bucket = g_toc.buckets[static_cast<std::size_t>(key)];
    for (std::uint32_t i = 0; i < bucket.count; ++i)
    {
        if (SameName(bucket.entries[i].name, name))
        {
            return bucket.entries[i].localised != 0 ? SND_kSndTocLocalised : SND_kSndTocCommon;
        }
    }
    return SND_kSndTocUnknown;
}

extern "C" std::int32_t SND_fn_bInitSndToc()
{
    SndSharedStateLock lock;
    // A repeated init keeps a table that is already loaded.
    if (!g_toc.enabled)
    {
        g_toc.buckets = {};
        g_toc.enabled = true;
        g_toc.loaded = false;
    }
    return 1;
}

// The table stays enabled, so another load can fill it without a new init.
extern "C" void SND_fn_vFreeSndToc()
{
    EmptyTable(false);
}

extern "C" void SND_fn_vDesInitSndToc()
{
    EmptyTable(true);
}

bool SND_LoadSndToc(const std::uint8_t* stored, std::size_t size)
{
    // Read and copied before the lock: the allocator is a call out.
    std::array<Bucket, SND_kSndTocBuckets> filled{};
    std::size_t at = 0;
    bool whole = true;
    for (Bucket& bucket : filled)
    {
        // at does not pass size, so the subtraction cannot wrap.
        if (size - at < 4)
        {
            whole = false;
            break;
        }
        const std::uint32_t count = ReadCount(stored + at);
        at += 4;
        // 44 x count in 32 bits would wrap: the count is weighed against the bytes that are left.
        if (count > (size - at) / SND_kSndTocEntrySize)
        {
            whole = false;
            break;
        }
        if (count != 0)
        {
            const std::size_t bytes = std::size_t{count} * SND_kSndTocEntrySize;
            bucket.entries = static_cast<Entry*>(SND_fn_pvMallocSnd(bytes));
            std::memcpy(bucket.entries, stored + at, bytes);
            bucket.count = count;
            at += bytes;
        }
    }
    if (!whole)
    {
        // A failed load drops the partly built buckets and also the table that was in use before.
        FreeAll(filled);
        EmptyTable(false);
        return false;
    }
    // Receives whichever set is not kept, the old table or the rejected new one, so it can be
    // freed once the lock is released.
    std::array<Bucket, SND_kSndTocBuckets> previous{};
    {
        SndSharedStateLock lock;
        if (!g_toc.enabled)
        {
            previous = filled;
        }
        else
        {
            previous = g_toc.buckets;
            g_toc.buckets = filled;
            g_toc.loaded = true;
        }
    }
    FreeAll(previous);
    return true;
}

bool SND_IsSndTocLoaded()
{
    SndSharedStateLock lock;
    return g_toc.loaded;
}
