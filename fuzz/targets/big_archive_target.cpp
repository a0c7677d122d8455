/*
 * Opens the bytes as an engine archive and reads what its FAT names along several paths. The keys
 * are collected first; each is read directly and added as a load request, one resolve then works
 * through the requests, and last each key is tried as a bin in speed mode. An archive that does
 * not open ends the run at once. The loader's state is global, so the streaming step puts its
 * switches back before the next key.
 */
#include "fuzz/targets/big_archive_target.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/loading/sortedpairs.h"
#include "engine/loading/speedmode.h"
#include "fuzz/loader/loaderstart.h"
#include "fuzz/loader/scratch.h"
#include "tools/archive/bigwriter.h"

#include <string>

namespace
{
// Every key the FAT holds, read from the archive's own entries as the loader would see them.
std::vector<std::uint32_t> FatKeys()
{
    std::vector<std::uint32_t> keys;
    const BIG_Header* header = BIG_GetHeader();
    std::uint64_t position = 44;
    // The two caps hold the walk to 64 * 256 = 16384 entries, however large the stored counts are
    // and even if the blocks are chained in a circle, in which case keys repeat.
    for (std::uint32_t block = 0; block < header->blockCount && block < 64; ++block)
    {
        std::uint8_t descriptor[24];
        if (!BIG_ReadAt(position, descriptor, 24))
        {
            break;
        }
        const std::uint32_t count = LOA_Field32(descriptor);
        const std::uint32_t entries = LOA_Field32(descriptor + 8);
        const std::uint32_t next = LOA_Field32(descriptor + 12);
        for (std::uint32_t e = 0; e < count && e < 256; ++e)
        {
            std::uint8_t entry[8];
            // The offset is summed in 64 bits: entries at 0xFFFFFFF8 with e = 1 gives 0x100000000,
            // where 32 bits would wrap to 0. An unreadable entry is skipped, while an unreadable
            // descriptor ends the walk.
            if (BIG_ReadAt(entries + std::uint64_t{e} * 8, entry, 8))
            {
                keys.push_back(LOA_Field32(entry + 4));
            }
        }
        // The link points 24 bytes past the start of the next descriptor, so a link of 1000 leads
        // to 976. Without a link the next descriptor follows this one directly.
        position = next == LOA_kNone ? position + 24 : next - std::uint64_t{24};
    }
    return keys;
}

// A loader callback that walks the item with the typed readers and builds nothing.
void* WalkItem(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* bytes = BIG_ReadFile(position, &size, 1);
    if (!bytes)
    {
        return nullptr;
    }
    LOA_Cursor cursor = LOA_MakeCursor(bytes, size);
    LOA_TranslationRecord record;
    LOA_NamedPair pair;
    MATH_Matrix matrix;
    // The overrun flag is the only way out, and it is looked at once a round, so the readers after
    // the one that ran out are still called on the spent cursor.
    while (!cursor.overrun)
    {
        LOA_ReadInt(&cursor, 0);
        LOA_ReadNamedPair(&cursor, &pair, 0);
        LOA_ReadMatrix(&cursor, &matrix, LOA_kStreamedAbsent);
        LOA_ReadTranslationRecord(&cursor, &record, 0);
    }
    return nullptr;
}

void ReadDirect(std::uint32_t key)
{
    const std::uint32_t position = BIG_GetFilePos(key);
    std::uint32_t size = 0;
    BIG_ReadFile(position, &size, 0);
    BIG_ReadFile(position, &size, 1);
    BIG_GetFileSize(position);
    MEM_Free(BIG_ReadFileAlloc(position, &size, 1));
    // The caller resolves the requests in one go, after it has added one for every key.
    LOA_AddLoadRequest(key, nullptr, WalkItem, LOA_kDoNotRecord);
}

void Stream(std::uint32_t key)
{
    LOA_BeginSpeedMode(key);
    LOA_SetAnyKeyFetch(1);
    std::uint32_t size = 0;
    // With any-key fetch on, each call asks for whatever file comes next, so the loop goes through
    // the bin until speed mode ends or a read gives nothing. A key that is no bin is tried as
    // well.
    while (LOA_IsSpeedMode() && BIG_ReadFile(0, &size, 1))
    {
    }
    LOA_SetAnyKeyFetch(0);
    LOA_EndSpeedMode();
    // And a key that no bin holds: the search must end with the bin.
    LOA_BeginSpeedMode(key);
    LOA_SetFetchKey(0x0BADBEEF);
    BIG_ReadFile(0, &size, 1);
    LOA_SetFetchKey(LOA_kNone);
    LOA_EndSpeedMode();
}

std::vector<std::uint8_t> Text(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes)
    {
        // Unsigned arithmetic wraps modulo 2^32, so a given seed yields the same bytes on every
        // run. Seed 1 becomes 1103527590, whose bits 16 to 18 make 6, so the first letter is g.
        seed = seed * 1103515245 + 12345;
        b = static_cast<std::uint8_t>("abcdefgh"[(seed >> 16) & 7]);
    }
    return bytes;
}
} // namespace

void FUZZ_ExerciseBigArchive(const char* path)
{
    FUZZ_StartLoader();
    try
    {
        if (!BIG_Open(path))
        {
            return;
        }
    }
    catch (const cvn::Exception&)
    {
        return;
    }
    const std::vector<std::uint32_t> keys = FatKeys();
    for (std::uint32_t key : keys)
    {
        ReadDirect(key);
    }
    LOA_Resolve();
    for (std::uint32_t key : keys)
    {
        Stream(key);
    }
    BIG_Close();
}

int FUZZ_BigArchive(const std::uint8_t* data, std::size_t size)
{
    FUZZ_ExerciseBigArchive(FUZZ_WriteScratchArchive("tvm-fuzz-", data, size).c_str());
    return 0;
}

std::vector<std::vector<std::uint8_t>> FUZZ_BigArchiveSeeds()
{
    using namespace tvm_tools;
    std::vector<std::vector<std::uint8_t>> seeds;

    BigArchive items;
    items.universeKey = 0x3D000001;
    items.items = {{Text("alpha"), false},
                   LanguageTable({0x01000001, 0x01000003}),
                   {Pattern(300, 1), false},
                   DescriptionRecord("seed archive", 260)};
    items.fatBlocks = {{{0x01000001, ItemTarget(0)}, {0x01000002, ItemTarget(1)}, EmptySlot()},
                       {{0x01000003, ItemTarget(2)}, {kDescriptionKey, ItemTarget(3)}},
                       {{0x01000004, {TargetKind::NoData, 0}}}};
    seeds.push_back(LayOutBig(items).bytes);

    for (bool uncompressed : {false, true})
    {
        BigArchive bins;
        BigBin bin;
        bin.files = {{0x01000010, Pattern(3000, 2), {}, 0},
                     {0x01000011, Text("small"), {}, 0},
                     {0x01000012, Pattern(700, 3), {}, 0}};
        bin.modes = {BlockMode::Lzo, BlockMode::TwoPass, BlockMode::Raw};
        bin.blockSize = 1024;
        bin.uncompressed = uncompressed;
        bins.bins = {bin};
        bins.items = {{Text("direct"), false}};
        // Key 0x01000010 is a file in the bin and also a direct item with other content, so the
        // direct and the streamed read find different bytes under one key.
        bins.fatBlocks = {{{0xFD000001, BinTarget(0)}, {kBinSizeTableKey, BinSizeTableTarget()}},
                          {{0x01000010, ItemTarget(0)}}};
        seeds.push_back(LayOutBig(bins).bytes);
    }
    return seeds;
}
