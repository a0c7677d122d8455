/*
 * Builds text blocks by hand and registers them with the loader, so that a lookup by key finds
 * them without any text being parsed. The archive's one-byte items serve to give each key a
 * position, and that position is the address map's key. The blocks live in static arrays shared by
 * every scope, so scopes must not overlap.
 */
#include "tests/engine/loading/text_banks.h"

#include "engine/loading/bigfile.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/textblocks.h"
#include "tests/support/big_archive_file.h"
#include "tools/archive/bigwriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr std::size_t kBanks = 8;
constexpr std::size_t kTexts = 128;
constexpr std::size_t kBytes = 4096;

// Static, so that the loader's 32-bit address map can hold the blocks.
char g_bytes[kBanks][kBytes];
// Start of each text within its bank's row of g_bytes.
std::uint32_t g_ids[kBanks][kTexts];
TXT_TextTable g_tables[kBanks];
TXT_StringData g_strings[kBanks];
TXT_Block g_blocks[kBanks];
} // namespace

TextBanksScope::TextBanksScope(const std::vector<TextBank>& banks)
{
    LOA_ResetMaps();
    LOA_InitAsyncReader();
    BIG_InitBinSizes(0);
    if (banks.size() > kBanks)
    {
        ADD_FAILURE() << "more than " << kBanks << " text banks";
        return;
    }
    tvm_tools::BigArchive archive;
    for (std::size_t b = 0; b < banks.size(); ++b)
    {
        archive.items.push_back({{static_cast<std::uint8_t>(b + 1)}, false});
        archive.fatBlocks.push_back({{banks[b].key, tvm_tools::ItemTarget(static_cast<std::uint32_t>(b))}});
    }
    if (!BIG_Open(WriteArchiveFile(m_dir, tvm_tools::LayOutBig(archive).bytes).c_str()))
    {
        ADD_FAILURE() << "the text banks' archive does not open";
        return;
    }
    for (std::size_t b = 0; b < banks.size(); ++b)
    {
        const std::vector<std::string>& texts = banks[b].texts;
        std::uint32_t at = 0;
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            // The extra 1 is the closing zero: a first text of 4095 bytes just fits, and after it
            // not even an empty one does.
            if (i >= kTexts || at + texts[i].size() + 1 > kBytes)
            {
                ADD_FAILURE() << "text bank " << std::hex << banks[b].key << " does not fit";
                return;
            }
            // Texts lie end to end: "ab" and "c" get offsets 0 and 3, and at ends at 5.
            g_ids[b][i] = at;
            std::memcpy(g_bytes[b] + at, texts[i].c_str(), texts[i].size() + 1);
            at += static_cast<std::uint32_t>(texts[i].size()) + 1;
        }
        const auto count = static_cast<std::uint32_t>(texts.size());
        g_tables[b] = {count, g_ids[b], 1};
        g_strings[b] = {at, g_bytes[b], 1};
        g_blocks[b] = {0, count, &g_tables[b], &g_strings[b], 1};
        LOA_AddLoadedAddress(BIG_GetFilePos(banks[b].key), &g_blocks[b], TXT_LoadDescriptor);
    }
}

// Does no range check; the pointer leads into static storage that the next scope overwrites.
const char* TextBanksScope::StoredText(std::size_t bank, std::uint32_t index) const
{
    return g_strings[bank].bytes + g_tables[bank].ids[index];
}

// The block and its table each hold a count, and both must agree. Offsets and bytes stay, so
// StoredText still finds the dropped texts.
void TextBanksScope::SetCount(std::size_t bank, std::uint32_t count)
{
    g_blocks[bank].count = count;
    g_tables[bank].count = count;
}

// The body runs before m_dir is destroyed, so the archive is closed before its directory goes.
TextBanksScope::~TextBanksScope()
{
    BIG_Close();
    LOA_FreeMaps();
}
