/*
 * Keeps the current world's text list and the common one loaded in the language the shell reports.
 * A load queues the list, whose callback queues a block for each usable entry; the block's
 * callback picks one language and queues its table and strings. References are counted only after
 * LoadList has resolved that queue, when the blocks are in their slots. Blocks are shared through
 * these counts, so lists are given up through FreeList, which frees a block with its last
 * reference. A language change frees both lists and loads them again.
 */
#include "engine/world/textblocks.h"

#include "engine/world/dynamicloading.h"
#include "engine/world/shellhooks.h"

#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/loading/speedmode.h"
#include "engine/sound/soundglue.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cassert>
#include <cstring>

std::uint32_t TXT_CurrentWorldListKey = 0xFFFFFFFF;

namespace
{
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;

TXT_List* g_worldList = nullptr;
TXT_List* g_commonList = nullptr;
int g_languageChanged = 0;

template <class Record> Record* NewZeroed(std::size_t count = 1)
{
    auto* record = static_cast<Record*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(Record) * count));
    std::memset(record, 0, sizeof(Record) * count);
    return record;
}

bool IsValid(std::uint32_t key)
{
    return key != 0 && key != kNoKey;
}

void FreeBlock(TXT_Block* block)
{
    // The table and the strings may serve other blocks too, so this block gives up one use of each
    // and frees only what has no users left; the loader forgets each address before its memory
    // goes.
    if (block->table && --block->table->users <= 0)
    {
        LOA_ForgetAddress(block->table);
        MEM_Free(block->table->ids);
        MEM_Free(block->table);
    }
    if (block->strings && --block->strings->users <= 0)
    {
        LOA_ForgetAddress(block->strings);
        MEM_Free(block->strings->bytes);
        MEM_Free(block->strings);
    }
    LOA_ForgetAddress(block);
    MEM_Free(block);
}

void FreeList(TXT_List** slot)
{
    TXT_List* list = *slot;
    *slot = nullptr;
    if (!list)
    {
        return;
    }
    for (std::uint32_t i = 0; i < list->count; ++i)
    {
        TXT_Block* block = list->blocks[i];
        // A block counts one reference per slot, so one that both lists name outlives the first
        // list freed.
        if (block && --block->references <= 0)
        {
            FreeBlock(block);
        }
    }
    LOA_ForgetAddress(list);
    MEM_Free(list->blocks);
    MEM_Free(list);
}

// A block whose table has fewer texts than its count keeps the count the table holds.
void CountReferences(TXT_List* list, std::uint32_t listKey)
{
    for (std::uint32_t i = 0; list && i < list->count; ++i)
    {
        if (TXT_Block* block = list->blocks[i])
        {
            // References rise per slot, but users rise only with a block's first reference,
            // matching FreeBlock, which takes back one use per block. A block in two slots has 2
            // references and adds 1 user.
            if (block->references++ == 0)
            {
                for (std::int32_t* users :
                     {block->table ? &block->table->users : nullptr, block->strings ? &block->strings->users : nullptr})
                {
                    if (users)
                    {
                        ++*users;
                    }
                }
            }
            block->listKey = listKey;
            const std::uint32_t held = block->table ? block->table->count : 0;
            if (block->count > held)
            {
                block->count = held;
            }
        }
    }
}

TXT_List* LoadList(std::uint32_t listKey)
{
    // The request holds the address of this local, so the queue has to be resolved before the
    // function returns.
    TXT_List* list = nullptr;
    LOA_AddLoadRequest(listKey, reinterpret_cast<void**>(&list), TXT_LoadTextList, LOA_kReportMissingKey);
    LOA_Resolve();
    return list;
}

int Language()
{
    const int language = ENG_CallShell(ENG_GetShellHooks().textLanguage);
    assert(language >= 0 && language < TXT_MAX_LANGUAGES);
    return language;
}
} // namespace

// Moves bits 24 to 27 of the list key down to bits 16 to 19 and keeps its low 16 bits. Key
// 0x3E000001 with language 0 gives 0xFD000000 | 0x100000 | 0xE0000 | 1 = 0xFD1E0001.
std::uint32_t TXT_TextBinKey(std::uint32_t listKey, int language)
{
    return 0xFD000000 | (static_cast<std::uint32_t>(language + 1) << 20) | ((listKey >> 8) & 0xF0000) |
           (listKey & 0xFFFF);
}

void* TXT_LoadTextList(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data)
    {
        return nullptr;
    }
    const std::uint32_t count = size < TXT_LIST_ENTRY_SIZE ? 1 : size / TXT_LIST_ENTRY_SIZE;
    auto* list = NewZeroed<TXT_List>();
    list->count = count;
    list->blocks = NewZeroed<TXT_Block*>(count);
    LOA_Cursor c = LOA_MakeCursor(data, size);
    for (std::uint32_t i = 0; size >= TXT_LIST_ENTRY_SIZE && i < count; ++i)
    {
        const std::uint32_t key = LOA_ReadInt(&c, 0);
        // The tag is read for rejected entries too, which keeps the cursor on its 8-byte step;
        // their slots stay null from the zeroed array.
        char tag[4] = {};
        LOA_ReadData(&c, tag, 4, 0);
        const bool named = std::memcmp(tag, ".txg", 4) == 0 || std::memcmp(tag, ".bra", 4) == 0;
        if (IsValid(key) && named)
        {
            LOA_AddLoadRequest(key, reinterpret_cast<void**>(&list->blocks[i]), TXT_LoadDescriptor,
                               LOA_kReportMissingKey);
        }
    }
    return list;
}

void* TXT_LoadDescriptor(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data)
    {
        return nullptr;
    }
    const bool streamed = LOA_IsSpeedMode();
    // In speed mode the last 4 bytes hold the table's size, not an entry: 36 bytes make 2 entries
    // of 16 plus that size.
    const std::uint32_t entries = (streamed && size >= 4 ? size - 4 : size) / TXT_DESCRIPTOR_ENTRY_SIZE;
    const int language = Language();
    LOA_Cursor c = LOA_MakeCursor(data, size);
    std::uint32_t first = entries;
    std::uint32_t chosen = entries;
    int valid = 0;
    std::uint32_t tableKeys[2] = {kNoKey, kNoKey};
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        const std::uint32_t tableKey = LOA_ReadInt(&c, 0);
        LOA_ReadInt(&c, 0);
        const std::uint32_t stringKey = LOA_ReadInt(&c, 0);
        LOA_ReadInt(&c, 0);
        if (!IsValid(tableKey))
        {
            continue;
        }
        if (first == entries)
        {
            first = i;
            tableKeys[0] = tableKey;
            tableKeys[1] = stringKey;
        }
        // The language counts usable entries, not positions. With table keys 0, A, B, language 0
        // takes A, language 1 takes B, and language 2 falls back on A, the first usable one.
        if (valid++ == language && chosen == entries)
        {
            chosen = i;
            tableKeys[0] = tableKey;
            tableKeys[1] = stringKey;
        }
    }
    if (first == entries)
    {
        return nullptr;
    }
    std::uint32_t tableSize = 0;
    if (streamed)
    {
        c.at = data + std::size_t{entries} * TXT_DESCRIPTOR_ENTRY_SIZE;
        tableSize = LOA_ReadInt(&c, 0);
    }
    else
    {
        const std::uint32_t tablePosition = BIG_GetFilePos(tableKeys[0]);
        tableSize = tablePosition == kNoKey ? 0 : BIG_GetFileSize(tablePosition);
    }
    auto* block = NewZeroed<TXT_Block>();
    // The size is that of the 68-byte form in both modes: 680 bytes make 10 texts, even where the
    // streamed table spends only 4 bytes on each.
    block->count = tableSize / TXT_TEXT_ENTRY_SIZE;
    LOA_AddLoadRequest(tableKeys[0], reinterpret_cast<void**>(&block->table), TXT_LoadTextTable, LOA_kReportMissingKey);
    LOA_AddLoadRequest(tableKeys[1], reinterpret_cast<void**>(&block->strings), TXT_LoadStringData,
                       LOA_kReportMissingKey);
    return block;
}

void* TXT_LoadTextTable(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data)
    {
        return nullptr;
    }
    const std::uint32_t entrySize = LOA_IsSpeedMode() ? 4 : TXT_TEXT_ENTRY_SIZE;
    auto* table = NewZeroed<TXT_TextTable>();
    table->count = size / entrySize;
    table->ids = table->count ? NewZeroed<std::uint32_t>(table->count) : nullptr;
    LOA_Cursor c = LOA_MakeCursor(data, size);
    for (std::uint32_t i = 0; i < table->count; ++i)
    {
        table->ids[i] = LOA_ReadInt(&c, 0);
        if (entrySize == TXT_TEXT_ENTRY_SIZE)
        {
            LOA_ReadData(&c, nullptr, TXT_TEXT_ENTRY_SIZE - 4, 0);
        }
    }
    return table;
}

void* TXT_LoadStringData(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data)
    {
        return nullptr;
    }
    auto* strings = NewZeroed<TXT_StringData>();
    strings->size = size;
    // The extra zeroed byte ends the last text even when the data has no terminator.
    strings->bytes = NewZeroed<char>(std::size_t{size} + 1);
    std::memcpy(strings->bytes, data, size);
    return strings;
}

void TXT_LoadTextLists(std::uint32_t listKey)
{
    TXT_LoadWorldTexts(listKey);
    if (!g_commonList || LOA_SpeedModeEnabled)
    {
        // The new world list already holds its references here, so blocks it shares with the
        // common list survive this free.
        FreeList(&g_commonList);
        g_commonList = LoadList(TXT_COMMON_LIST_KEY);
        CountReferences(g_commonList, TXT_COMMON_LIST_KEY);
    }
}

void TXT_LoadWorldTexts(std::uint32_t listKey)
{
    FreeList(&g_worldList);
    if (listKey == kNoKey)
    {
        return;
    }
    const bool pass = LOA_SpeedModeEnabled != 0;
    if (pass)
    {
        LOA_BeginSpeedMode(TXT_TextBinKey(listKey, Language()));
    }
    g_worldList = LoadList(listKey);
    if (pass)
    {
        LOA_EndSpeedMode();
    }
    CountReferences(g_worldList, listKey);
}

void TXT_FreeTextLists(int both)
{
    FreeList(&g_worldList);
    if (both)
    {
        FreeList(&g_commonList);
    }
}

void TXT_ChangeLanguage(int language)
{
    if (language == ENG_CallShell(ENG_GetShellHooks().textLanguage))
    {
        return;
    }
    // This pass takes the loader lock on the main thread: a load parked half done finishes first.
    if (g_DynamicLoading)
    {
        g_DynamicLoading->RunToIdle();
    }
    g_languageChanged = 1;
    // The shell gets the new language before the reload, because the descriptor callback asks it
    // which entry to take. The common list has to go as well, or TXT_LoadTextLists could keep it
    // in the old language.
    TXT_FreeTextLists(1);
    ENG_CallShell(ENG_GetShellHooks().setTextLanguage, language);
    TXT_LoadTextLists(TXT_CurrentWorldListKey);
    SNDG_ApplyLanguage();
}

const TXT_List* TXT_WorldList()
{
    return g_worldList;
}

const TXT_List* TXT_CommonList()
{
    return g_commonList;
}

int TXT_LanguageChanged()
{
    return g_languageChanged;
}

void TXT_ClearTextBlockState()
{
    // Drops the pointers and frees nothing, so lists still loaded have to go through
    // TXT_FreeTextLists first.
    g_worldList = nullptr;
    g_commonList = nullptr;
    g_languageChanged = 0;
}
