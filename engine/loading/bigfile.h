// The engine archive ("Talvan.bf", a ZevUrur): every item addressed by a 32-bit key. Opening reads the
// 44-byte header, the chained file allocation table (FAT) that turns keys into file positions, and the
// special items (bin sizes, world tables, description). A file position is the offset of an item's size
// word; the item's bytes follow it.
//
// The archive is outside input: every count, offset and size read from it is checked against the file,
// and an archive that breaks the format is refused whole. It is opened for reading only; an archive that
// cannot be read is refused, never made writable.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t BIG_kWorldTableKey = 0xFC000001;
inline constexpr std::uint32_t BIG_kBinSizeTableKey = 0xFC000002;
inline constexpr std::uint32_t BIG_kDescriptionKey = 0xFC000003;
// Bit 31 of an item's size word: the item is a per-language table whose selected key names the real item.
inline constexpr std::uint32_t BIG_kLanguageTable = 0x80000000;

struct BIG_Header
{
    std::uint8_t tag[4]; // as it stands
    std::uint32_t unused4;
    std::uint32_t highestIndex; // of the key table
    std::uint32_t unused12;
    std::uint32_t cleared16; // set to 0 once the FAT is read
    std::uint32_t unused20[4];
    std::uint32_t blockCount; // FAT blocks
    std::uint32_t universeKey;
};

struct BIG_FatBlock
{
    std::uint32_t count; // entries of the block
    std::uint32_t unused4;
    std::uint32_t entriesOffset;
    std::uint32_t next; // offset of the next descriptor + 24; 0xFFFFFFFF for the last
    std::uint32_t unused16;
    std::uint32_t unused20;
};

// Opens the archive (closing the one open before). True when its index was read; false, with a line on
// the debugger output and nothing open, when the file cannot be read or breaks the format. A missing
// file throws cvn::FileNotFoundException from the file manager.
bool BIG_Open(const char* path);
// Runs the close hook, then frees the index and tables and closes the file. Reads and key lookups on
// other threads meanwhile find no archive (positions 0xFFFFFFFF, reads false); they never touch what is
// being freed.
void BIG_Close();
// Called first by BIG_Close: speed mode installs its own ending here.
void BIG_SetCloseHook(void (*hook)());
bool BIG_IsOpen();
const BIG_Header* BIG_GetHeader();
// The archive's description text (empty when it has none).
const char* BIG_GetDescription();

// The position the FAT records for the key: 0xFFFFFFFF for a key recorded without data and for a key the
// FAT does not hold (a key is never taken for a position).
std::uint32_t BIG_GetFilePos(std::uint32_t key);

// The current language index (1 until set), which selects an entry of the per-language tables.
void BIG_SetLanguage(std::uint32_t index);
// The key that a per-language table of size bytes selects: the current language's entry when it exists
// and is not 0, else entry 0; 0xFFFFFFFF when that is 0 or the table is empty.
std::uint32_t BIG_GetLanguageKey(const void* table, std::uint32_t size);

// Resets the bin-size map to capacity n.
void BIG_InitBinSizes(std::uint32_t n);
// The stream length of a bin, from the bin-size table; 0xFFFFFFFF when the table does not list it.
std::uint32_t BIG_GetBinSize(std::uint32_t binKey);
// The bits of a key that select its bin.
std::uint32_t LOA_KeyToBin(std::uint32_t key);

// The byte count of the open archive, and a read of n bytes at a position: false when the archive is not
// open or the bytes do not all lie in it. Safe from any thread.
std::uint64_t BIG_GetArchiveSize();
bool BIG_ReadAt(std::uint64_t position, void* destination, std::uint32_t n);

// The size word at the position, when the word and the bytes it announces lie in the archive.
bool BIG_ReadSizeWord(std::uint32_t position, std::uint32_t* word);

// Where a direct item read puts the bytes: get(n) gives n bytes (the item and its NUL); drop lets go of
// memory that get gave and the read does not return.
struct BIG_ItemMemory
{
    std::uint8_t* (*get)(std::uint32_t n);
    void (*drop)(std::uint8_t* bytes);
};
// Reads the item at its position (size word, then bytes), NUL-terminated, following a per-language table
// once when asked; out size 0 and the table when it selects nothing. NULL (size 0) when the item cannot be
// read. end receives the position after the last item read.
std::uint8_t* BIG_ReadItem(std::uint32_t position, std::uint32_t* size, int followLanguage,
                           const BIG_ItemMemory& memory, std::uint64_t* end);
// The same into a fresh allocation (default engine allocator) that the caller frees; NULL for an empty
// item and for a table that selects nothing.
void* BIG_ReadItemAlloc(std::uint32_t position, std::uint32_t* size, int followLanguage, std::uint64_t* end);
