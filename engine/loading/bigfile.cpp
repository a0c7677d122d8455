/*
 * Opens the engine archive, loads its index into sorted tables and reads items by position.
 * Opening publishes the stream first, because all later loading steps read through BIG_ReadAt, and
 * then the key tables, because special items are found through them. A broken format throws a
 * Refusal, which BIG_Open turns into a full close and a false result. One lock guards the stream
 * and its size, another the key tables; neither is held while taking the other.
 */
#include "engine/loading/bigfile.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/sortedpairs.h"
#include "platform/crtfile.h"
#include "platform/dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
// The tag and ten 32-bit fields.
constexpr std::uint32_t kHeaderSize = 44;
constexpr std::uint32_t kDescriptorSize = 24;
constexpr std::uint32_t kEntrySize = 8;
constexpr std::uint32_t kEntriesPerChunk = 100;
constexpr std::uint32_t kFatIncrement = 200;
constexpr std::uint32_t kDescriptionOffset = 32;
constexpr std::uint32_t kDescriptionMinimum = 256;
constexpr std::uint32_t kDescriptionLength = 127;
constexpr std::uint32_t kPathLength = 259;

struct OpenArchive
{
    BIG_Header header;
    char path[kPathLength + 1];
    CRT_FILE* stream;
    std::uint64_t size;
    BIG_FatBlock* blocks;
    LOA_SortedPairs fat;       // {key, position}
    LOA_SortedPairs positions; // {position, key}: the scripts ask an object's key by where it was read from
    char description[kDescriptionLength + 1];
};

OpenArchive s_archive{};
// Bin key to bin size, filled from a special item of the archive.
LOA_SortedPairs s_binSizes{};
// Index into the language tables; entry 0 is the fallback there.
std::uint32_t s_language = 1;
void (*s_closeHook)() = nullptr;
// The stream and size: positioned reads come from the loader's thread and from the main thread's video
// textures, while the main thread opens and closes the archive.
std::mutex s_readLock;
// The key tables (FAT and bin sizes), searched from any thread and replaced by open and close.
std::mutex s_indexLock;

// Thrown inside BIG_Open when the archive breaks the format; caught there.
struct Refusal
{
    const char* reason;
};

void Require(bool condition, const char* reason)
{
    if (!condition)
    {
        throw Refusal{reason};
    }
}

// Turns sorted-insert mode off for a bulk load, and on again however it ends.
class BulkInsert
{
public:
    // Pairs inserted in this mode must be sorted before the table is searched. The destructor
    // turns the mode on whatever it was before, so these objects must not be nested.
    BulkInsert() { LOA_SetSortedInsert(false); }
    ~BulkInsert() { LOA_SetSortedInsert(true); }
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;
};

void ReadHeader()
{
    std::uint8_t bytes[kHeaderSize];
    Require(BIG_ReadAt(0, bytes, kHeaderSize), "no header");
    BIG_Header& header = s_archive.header;
    std::memcpy(header.tag, bytes, 4);
    // Listed in file order, since the index gives the offset: blockCount is number 8 and comes
    // from byte 4 + 4 * 8 = 36.
    std::uint32_t* fields[] = {&header.unused4,     &header.highestIndex, &header.unused12,    &header.cleared16,
                               &header.unused20[0], &header.unused20[1],  &header.unused20[2], &header.unused20[3],
                               &header.blockCount,  &header.universeKey};
    for (std::uint32_t i = 0; i < std::size(fields); ++i)
    {
        *fields[i] = LOA_Field32(bytes + 4 + 4 * i);
    }
}

void ReadDescriptors()
{
    // ReadHeader has already read 44 bytes, so the subtraction below cannot wrap.
    const std::uint32_t count = s_archive.header.blockCount;
    // Each descriptor takes 24 bytes of the file: a larger count is a loop or a lie.
    Require(count <= (s_archive.size - kHeaderSize) / kDescriptorSize, "FAT block count beyond the file");
    if (count == 0)
    {
        return;
    }
    // Stored in the archive at once, so that BIG_Close frees it if a later descriptor is refused.
    s_archive.blocks =
        static_cast<BIG_FatBlock*>(MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{count} * sizeof(BIG_FatBlock)));
    // The first descriptor follows the header. The loop is bounded by the count, so a chain that
    // points back to itself still ends.
    std::uint64_t position = kHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint8_t bytes[kDescriptorSize];
        Require(BIG_ReadAt(position, bytes, kDescriptorSize), "FAT block descriptor beyond the file");
        BIG_FatBlock& block = s_archive.blocks[i];
        std::uint32_t* fields[] = {&block.count, &block.unused4,  &block.entriesOffset,
                                   &block.next,  &block.unused16, &block.unused20};
        for (std::uint32_t f = 0; f < std::size(fields); ++f)
        {
            *fields[f] = LOA_Field32(bytes + 4 * f);
        }
        if (block.next == LOA_kNone)
        {
            position += kDescriptorSize;
        }
        else
        {
            // The link points just past the next descriptor: 4096 means it starts at 4072. A link
            // below 24 would wrap round in the subtraction.
            Require(block.next >= kDescriptorSize, "FAT block chain before the file");
            position = block.next - kDescriptorSize;
        }
    }
}

void ReadEntries()
{
    const std::uint32_t blockCount = s_archive.header.blockCount;
    std::uint64_t total = 0;
    // All blocks are checked before any table is made, with 64-bit sums so that a large offset and
    // count cannot wrap back into the file.
    for (std::uint32_t i = 0; i < blockCount; ++i)
    {
        const BIG_FatBlock& block = s_archive.blocks[i];
        Require(block.entriesOffset + std::uint64_t{block.count} * kEntrySize <= s_archive.size,
                "FAT entries beyond the file");
        total += block.count;
    }
    // Blocks do not share entries: more entries than the file can hold is a lie.
    Require(total <= s_archive.size / kEntrySize, "more FAT entries than the file holds");
    // The smaller of two bounds: highestIndex 499 and 600 entries give 500. Adding in 64 bits
    // keeps an index of 0xFFFFFFFF from becoming zero.
    const auto capacity =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{s_archive.header.highestIndex} + 1, total));
    LOA_SortedPairs fat;
    LOA_InitSortedPairs(&fat, capacity);
    fat.increment = kFatIncrement;
    LOA_SortedPairs positions;
    LOA_InitSortedPairs(&positions, capacity);
    positions.increment = kFatIncrement;
    s_archive.header.cleared16 = 0;

    BulkInsert bulk;
    // A refusal part way leaves nothing behind.
    struct Unpublished
    {
        LOA_SortedPairs* pairs;
        ~Unpublished()
        {
            if (pairs)
            {
                LOA_FreeSortedPairs(pairs);
            }
        }
    } unpublished{&fat}, unpublishedPositions{&positions};
    std::uint8_t chunk[kEntriesPerChunk * kEntrySize];
    for (std::uint32_t i = 0; i < blockCount; ++i)
    {
        const BIG_FatBlock& block = s_archive.blocks[i];
        for (std::uint32_t done = 0; done < block.count;)
        {
            // Reads go through an 800-byte stack buffer: 250 entries are read as 100, 100 and 50.
            const std::uint32_t n = std::min(block.count - done, kEntriesPerChunk);
            Require(BIG_ReadAt(block.entriesOffset + std::uint64_t{done} * kEntrySize, chunk, n * kEntrySize),
                    "FAT entries unreadable");
            for (std::uint32_t e = 0; e < n; ++e)
            {
                // In the file the position comes before the key, the reverse of the fat table's
                // pairs.
                const std::uint32_t position = LOA_Field32(chunk + e * kEntrySize);
                const std::uint32_t key = LOA_Field32(chunk + e * kEntrySize + 4);
                // A key of LOA_kNone marks a slot without an item.
                if (key != LOA_kNone)
                {
                    LOA_InsertSortedPair(key, position, &fat);
                    LOA_InsertSortedPair(position, key, &positions);
                }
            }
            done += n;
        }
    }
    // Sorted before publication, because searches may start as soon as the lock below is released.
    LOA_SortPairs(&fat);
    LOA_SortPairs(&positions);
    // BIG_Open closed the old archive first, so the tables overwritten here are already empty.
    // After the copy the archive owns the memory, hence the cleared guards.
    std::lock_guard<std::mutex> lock(s_indexLock);
    s_archive.fat = fat;
    s_archive.positions = positions;
    unpublished.pairs = nullptr;
    unpublishedPositions.pairs = nullptr;
}

// The bytes of a special item in a fresh allocation (following its language table), or NULL when the
// archive does not hold it or it cannot be read.
std::uint8_t* ReadSpecial(std::uint32_t key, std::uint32_t* size)
{
    const std::uint32_t position = BIG_GetFilePos(key);
    *size = 0;
    // Size is zero whenever the result is null, so callers can test the size alone before touching
    // the bytes.
    std::uint64_t end;
    return position == LOA_kNone ? nullptr : static_cast<std::uint8_t*>(BIG_ReadItemAlloc(position, size, 1, &end));
}

// A missing table has size 0 and gives an empty one, so opening goes on. Trailing bytes short of a
// full pair are ignored: 20 bytes hold two pairs.
void ReadBinSizes()
{
    std::uint32_t size;
    std::uint8_t* table = ReadSpecial(BIG_kBinSizeTableKey, &size);
    LOA_SortedPairs sizes;
    LOA_InitSortedPairs(&sizes, size / 8);
    {
        BulkInsert bulk;
        for (std::uint32_t at = 0; at + 8 <= size; at += 8)
        {
            LOA_InsertSortedPair(LOA_Field32(table + at), LOA_Field32(table + at + 4), &sizes);
        }
    }
    LOA_SortPairs(&sizes);
    MEM_Free(table);
    std::lock_guard<std::mutex> lock(s_indexLock);
    LOA_FreeSortedPairs(&s_binSizes);
    s_binSizes = sizes;
}

void ReadDescription()
{
    std::uint32_t size;
    std::uint8_t* record = ReadSpecial(BIG_kDescriptionKey, &size);
    // A shorter record is ignored and the description stays empty. The minimum also keeps the
    // subtraction of the text offset from wrapping.
    if (size >= kDescriptionMinimum)
    {
        const char* text = reinterpret_cast<const char*>(record + kDescriptionOffset);
        // The text may lack a terminator, so at most 127 characters are scanned and the zero is
        // added by hand.
        const std::size_t length = strnlen(text, std::min(kDescriptionLength, size - kDescriptionOffset));
        std::memcpy(s_archive.description, text, length);
        s_archive.description[length] = 0;
    }
    MEM_Free(record);
}

// Runs once the key tables are published, so the hooks can already look up and read items. Either
// hook may be absent.
void ReadWorldTables(const char* path)
{
    const LOA_EngineHooks& hooks = LOA_GetEngineHooks();
    if (hooks.loadWorldTable)
    {
        hooks.loadWorldTable();
    }
    if (!std::strstr(path, ".bf.vss") && hooks.loadListKeyTable)
    {
        hooks.loadListKeyTable();
    }
}

void Refuse(const char* path, const char* reason)
{
    char line[kPathLength + 128];
    std::snprintf(line, sizeof line, "Engine archive %s refused: %s\n", path, reason);
    OutputDebugStringA(line);
}
} // namespace

// Returns false for an unreadable or malformed archive; other exceptions, such as a failed
// allocation, pass through after the same cleanup. The previous archive is closed in either case.
bool BIG_Open(const char* path)
{
    BIG_Close();
    try
    {
        CRT_FILE* stream = crt_fopen(path, "rbS");
        // Stays negative if opening, seeking or telling fails, which the Require below turns into
        // a refusal. That check waits until the stream is published, so that BIG_Close can close
        // it.
        LONGLONG size = -1;
        if (stream && crt_fseek(stream, 0, SEEK_END) == 0)
        {
            size = crt_ftell(stream);
        }
        {
            // Published together, so that a reader sees either no archive or the whole of it.
            std::lock_guard<std::mutex> lock(s_readLock);
            s_archive.stream = stream;
            s_archive.size = size >= 0 ? static_cast<std::uint64_t>(size) : 0;
        }
        BIG_OpenAsyncStream(path);
        Require(stream && size >= 0, "cannot be read");
        ReadHeader();
        ReadDescriptors();
        ReadEntries();
        ReadBinSizes();
        ReadWorldTables(path);
        ReadDescription();
        std::snprintf(s_archive.path, sizeof s_archive.path, "%s", path);
        return true;
    }
    catch (const Refusal& refusal)
    {
        Refuse(path, refusal.reason);
        BIG_Close();
        return false;
    }
    catch (...)
    {
        BIG_Close();
        throw;
    }
}

// Also cleans up after a half-finished open. The hook runs first, while the archive can still be
// read.
void BIG_Close()
{
    if (s_closeHook)
    {
        s_closeHook();
    }
    BIG_CloseAsyncStream();
    CRT_FILE* stream;
    {
        // Cleared under the lock: a read that comes after finds no archive instead of a closed stream.
        std::lock_guard<std::mutex> lock(s_readLock);
        stream = s_archive.stream;
        s_archive.stream = nullptr;
        s_archive.size = 0;
    }
    // Closed outside the lock: a read holds the lock from seek to end, so none can still be using
    // the stream once it has been taken out.
    if (stream)
    {
        crt_fclose(stream);
    }
    // The tables are moved out under the lock and freed after it, so searching threads wait only
    // for the copies and then find empty tables.
    LOA_SortedPairs fat;
    LOA_SortedPairs positions;
    LOA_SortedPairs binSizes;
    {
        std::lock_guard<std::mutex> lock(s_indexLock);
        fat = s_archive.fat;
        positions = s_archive.positions;
        binSizes = s_binSizes;
        s_archive.fat = LOA_SortedPairs{};
        s_archive.positions = LOA_SortedPairs{};
        s_binSizes = LOA_SortedPairs{};
    }
    LOA_FreeSortedPairs(&fat);
    LOA_FreeSortedPairs(&positions);
    LOA_FreeSortedPairs(&binSizes);
    MEM_Free(s_archive.blocks);
    // The rest is the main thread's alone; stream, size and tables were cleared under their locks.
    s_archive.blocks = nullptr;
    s_archive.header = BIG_Header{};
    s_archive.path[0] = 0;
    s_archive.description[0] = 0;
}

void BIG_SetCloseHook(void (*hook)())
{
    s_closeHook = hook;
}

// Already true while BIG_Open is still loading the tables.
bool BIG_IsOpen()
{
    std::lock_guard<std::mutex> lock(s_readLock);
    return s_archive.stream != nullptr;
}

// Points into the static record, whose contents are zeroed by BIG_Close and replaced by the next
// open.
const BIG_Header* BIG_GetHeader()
{
    return &s_archive.header;
}

const char* BIG_GetDescription()
{
    return s_archive.description;
}

// LOA_kNone when the archive has no such key.
std::uint32_t BIG_GetFilePos(std::uint32_t key)
{
    std::lock_guard<std::mutex> lock(s_indexLock);
    return LOA_SearchSortedPairs(key, &s_archive.fat);
}

std::uint32_t BIG_GetKeyOfPos(std::uint32_t position)
{
    std::lock_guard<std::mutex> lock(s_indexLock);
    return LOA_SearchSortedPairs(position, &s_archive.positions);
}

void BIG_SetLanguage(std::uint32_t index)
{
    s_language = index;
}

// Entries are 8 bytes with the key first. With language 1 the key is read at byte 8; if it is
// zero, or the table is too short, entry 0 is used, and a zero there gives LOA_kNone.
std::uint32_t BIG_GetLanguageKey(const void* table, std::uint32_t size)
{
    const auto* entries = static_cast<const std::uint8_t*>(table);
    const std::uint32_t count = size / 8;
    if (count == 0)
    {
        return LOA_kNone;
    }
    std::uint32_t key = s_language < count ? LOA_Field32(entries + 8 * s_language) : 0;
    if (key == 0)
    {
        key = LOA_Field32(entries);
    }
    return key == 0 ? LOA_kNone : key;
}

// Replaces the loaded sizes with an empty table made for n entries.
void BIG_InitBinSizes(std::uint32_t n)
{
    std::lock_guard<std::mutex> lock(s_indexLock);
    LOA_FreeSortedPairs(&s_binSizes);
    LOA_InitSortedPairs(&s_binSizes, n);
}

std::uint32_t BIG_GetBinSize(std::uint32_t binKey)
{
    std::lock_guard<std::mutex> lock(s_indexLock);
    return LOA_SearchSortedPairs(binKey, &s_binSizes);
}

// Moves bits 24-27 down to 16-19, keeps the low 16 and drops the rest: 0x12345678 becomes
// 0x00025678.
std::uint32_t LOA_KeyToBin(std::uint32_t key)
{
    return ((key >> 8) & 0x000F0000) | (key & 0x0000FFFF);
}

std::uint64_t BIG_GetArchiveSize()
{
    std::lock_guard<std::mutex> lock(s_readLock);
    return s_archive.size;
}

bool BIG_ReadAt(std::uint64_t position, void* destination, std::uint32_t n)
{
    // Seek and read share the stream's position, so both must happen under one lock.
    std::lock_guard<std::mutex> lock(s_readLock);
    // Comparing with the bytes left avoids an overflowing sum: at position 90 of 100, n may be at
    // most 10. Testing the position first keeps the subtraction from wrapping.
    if (!s_archive.stream || position > s_archive.size || n > s_archive.size - position)
    {
        return false;
    }
    return n == 0 || (crt_fseek(s_archive.stream, static_cast<LONGLONG>(position), SEEK_SET) == 0 &&
                      crt_fread(destination, 1, n, s_archive.stream) == n);
}

// An item is a 32-bit word, with a language-table flag and the length, followed by its bytes. The
// result is false if those bytes would pass the archive's end, though the word is written even
// then.
bool BIG_ReadSizeWord(std::uint32_t position, std::uint32_t* word)
{
    std::uint8_t bytes[4];
    if (!BIG_ReadAt(position, bytes, 4))
    {
        return false;
    }
    *word = LOA_Field32(bytes);
    return std::uint64_t{position} + 4 + (*word & ~BIG_kLanguageTable) <= BIG_GetArchiveSize();
}

std::uint8_t* BIG_ReadItem(std::uint32_t position, std::uint32_t* size, int followLanguage,
                           const BIG_ItemMemory& memory, std::uint64_t* end)
{
    std::uint32_t word = 0;
    std::uint8_t* bytes = nullptr;
    // The first pass may meet a language table, the second reads the item that the table names.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (!BIG_ReadSizeWord(position, &word))
        {
            break;
        }
        const std::uint32_t length = word & ~BIG_kLanguageTable;
        // One byte extra for the terminating zero, which the reported size leaves out. The length
        // has already been checked against the archive, so a corrupt word cannot ask for more than
        // that.
        bytes = memory.get(length + 1);
        if (!BIG_ReadAt(std::uint64_t{position} + 4, bytes, length))
        {
            break;
        }
        bytes[length] = 0;
        *end = std::uint64_t{position} + 4 + length;
        if (!(word & BIG_kLanguageTable) || !followLanguage)
        {
            *size = length;
            return bytes;
        }
        if (pass == 1)
        {
            break; // a table that names a table: nothing real to read
        }
        const std::uint32_t target = BIG_GetFilePos(BIG_GetLanguageKey(bytes, length));
        // No item for this language: the table's buffer is returned with size 0 and the caller
        // still has to release it.
        if (target == LOA_kNone)
        {
            *size = 0;
            return bytes;
        }
        // Released before the next request, so the memory provider never has to hold two buffers
        // for one item.
        memory.drop(bytes);
        bytes = nullptr;
        position = target;
    }
    // Bytes is null here if a size word could not be read, so drop must accept null.
    memory.drop(bytes);
    *size = 0;
    return nullptr;
}

void* BIG_ReadItemAlloc(std::uint32_t position, std::uint32_t* size, int followLanguage, std::uint64_t* end)
{
    const BIG_ItemMemory fresh{[](std::uint32_t n)
                               { return static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(n)); },
                               [](std::uint8_t* bytes) { MEM_Free(bytes); }};
    std::uint8_t* bytes = BIG_ReadItem(position, size, followLanguage, fresh, end);
    // Size 0 covers a failed read, a language without an item and a truly empty item; the caller
    // gets null for all three and has nothing to free.
    if (*size == 0)
    {
        MEM_Free(bytes);
        return nullptr;
    }
    return bytes;
}
