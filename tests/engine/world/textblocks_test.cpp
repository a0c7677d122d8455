/*
 * Tests the loading, sharing, language choice and release of text lists. An in-memory archive
 * holds a common list and a world list; each names blocks, a block's descriptor names a table and
 * string data per language, and TXT_LoadTextLists follows these keys to build the structures that
 * are checked. The language comes from shell hooks that the fixture points at a plain global.
 * Lists, loader maps and the open archive are global state, so a test that loads in a loop frees
 * the lists, then the maps, and closes the archive before the next round.
 */
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/world/shellhooks.h"
#include "engine/world/textblocks.h"
#include "tests/engine/world/load_fixture.h"
#include "tests/support/alloc_balance.h"

using namespace tvm_tools;

namespace textblocks_test
{
constexpr std::uint32_t kWorldList = 0x3E120345;
constexpr std::uint32_t kShared = 0x3E000100;
constexpr std::uint32_t kWorldBlock = 0x3E000101;
constexpr std::uint32_t kEnglishTable = 0x3E000201;
constexpr std::uint32_t kFrenchTable = 0x3E000202;
constexpr std::uint32_t kStrings = 0x3E000301;

// The numbers are byte offsets that count each string's terminator: "Hello" takes 6 bytes, so
// "World" starts at 6 and "Bye" at 12, while "Bonjour" takes 8. The second offset, 6 or 8, is what
// the tests use to tell the languages apart.
const std::vector<TextEntry> kEnglish = {{0, "Hello"}, {6, "World"}, {12, "Bye"}};
const std::vector<TextEntry> kFrench = {{0, "Bonjour"}, {8, "Monde"}};

std::uint32_t DirectSize(const std::vector<TextEntry>& entries)
{
    return static_cast<std::uint32_t>(entries.size()) * kTextEntrySize;
}

// Keys 0xFFFFFFFF and 0 are the invalid ones, so the table at index 1 answers to language 0 and
// the one at index 3 to language 1.
std::vector<TextDescriptorEntry> Descriptor()
{
    // An invalid entry first: positions count valid entries only.
    return {{0xFFFFFFFF, kStrings, 0},
            {kEnglishTable, kStrings, DirectSize(kEnglish)},
            {0, kStrings, 0},
            {kFrenchTable, kStrings, DirectSize(kFrench)}};
}

// Both lists name the shared block; the world's list also its own block and an untagged entry.
WorldArchive TextArchive(int language)
{
    WorldArchive archive;
    archive.Add(TXT_COMMON_LIST_KEY, WriteTextList({{kShared, ".txg"}}));
    // The shared key has the tag .bra here and .txg in the common list, and both must lead to the
    // same block. The .xyz entry is not loaded but keeps its slot, so the world's own block stays
    // at index 2.
    archive.Add(kWorldList, WriteTextList({{kShared, ".bra"}, {0x3E000999, ".xyz"}, {kWorldBlock, ".txg"}}));
    for (std::uint32_t key : {kShared, kWorldBlock})
    {
        archive.Add(key, WriteTextDescriptor(Descriptor(), language, Form::Direct),
                    WriteTextDescriptor(Descriptor(), language, Form::Streamed));
    }
    archive.Add(kEnglishTable, WriteTextTable(kEnglish, Form::Direct), WriteTextTable(kEnglish, Form::Streamed));
    archive.Add(kFrenchTable, WriteTextTable(kFrench, Form::Direct), WriteTextTable(kFrench, Form::Streamed));
    // The length is passed because a plain literal would end at the first embedded null: 5 + 1 + 5
    // + 1 + 3 = 15 bytes.
    archive.Add(kStrings, WriteStringData(std::string("Hello\0World\0Bye", 15)));
    archive.AddBin(TextBinKey(kWorldList, language), kWorldList);
    return archive;
}

// The shell's text language, as the engine reaches it through its hooks.
int g_textLanguage = 0;

void SetTestLanguage(int language)
{
    g_textLanguage = language;
}

int TestLanguage()
{
    return g_textLanguage;
}

class TextTest : public LoadTest
{
protected:
    void SetUp() override
    {
        LoadTest::SetUp();
        // Text state is global, so whatever an earlier test left is cleared before the hooks and
        // the language are set.
        TXT_ClearTextBlockState();
        ENG_ShellHooks hooks{};
        hooks.textLanguage = TestLanguage;
        hooks.setTextLanguage = SetTestLanguage;
        ENG_SetShellHooks(hooks);
        SetTestLanguage(0);
    }
    void TearDown() override
    {
        // The argument 1 releases the common list along with the world's, whereas 0 would keep the
        // common one. This runs while the loader fixture is still up.
        TXT_FreeTextLists(1);
        SetTestLanguage(0);
        ENG_SetShellHooks(ENG_ShellHooks{});
        LoadTest::TearDown();
    }
};

TEST(TextBinKey, LanguagesAndListKeyBits)
{
    // The language adds one to the digit at bit 20: language 0 gives 0xFD1E0345 and language 5
    // gives 0xFD6E0345. The engine's function and the helper that names bins in the test archives
    // are both checked, because a bin stored under a different key would not be found.
    for (int language = 0; language <= 5; ++language)
    {
        const std::uint32_t want = 0xFD000000 | (static_cast<std::uint32_t>(language + 1) << 20) |
                                   0xE0345; // bits 20-23 of the key move to 12-15, its low 16 bits stay
        EXPECT_EQ(TXT_TextBinKey(0x3EF20345, language), want) << language;
        EXPECT_EQ(TextBinKey(0x3EF20345, language), want) << language;
    }
}

TEST_F(TextTest, BothListsInDirectAndStreamedForms)
{
    for (std::uint32_t streaming : {0u, 1u})
    {
        SCOPED_TRACE(streaming);
        // The flag selects which of the two stored forms the loader reads; the expected result is
        // the same for both.
        LOA_SpeedModeEnabled = streaming;
        ASSERT_TRUE(Open(TextArchive(0)));
        TXT_LoadTextLists(kWorldList);
        const TXT_List* world = TXT_WorldList();
        const TXT_List* common = TXT_CommonList();
        ASSERT_NE(world, nullptr);
        ASSERT_NE(common, nullptr);
        ASSERT_EQ(world->count, 3u);
        EXPECT_EQ(world->blocks[1], nullptr);
        const TXT_Block* shared = world->blocks[0];
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(common->blocks[0], shared);
        // One reference for each list that names the block: it is loaded once and shared, not
        // copied.
        EXPECT_EQ(shared->references, 2);
        EXPECT_EQ(shared->count, 3u);
        ASSERT_NE(shared->table, nullptr);
        ASSERT_EQ(shared->table->count, 3u);
        EXPECT_EQ(shared->table->ids[1], 6u);
        ASSERT_NE(shared->strings, nullptr);
        EXPECT_STREQ(shared->strings->bytes + 6, "World");
        // The lists are released while the archive and maps still exist, and the maps are reset
        // last so that the next round's archive starts without entries from this one.
        TXT_FreeTextLists(1);
        LOA_FreeMaps();
        BIG_Close();
        LOA_ResetMaps();
    }
}

TEST_F(TextTest, DescriptorChoosesTheLanguageOrTheFirstValidEntry)
{
    // Language 4 has no valid entry at its position, so it falls back to the first valid one,
    // English, with 3 texts and the offset 6.
    for (int language : {0, 1, 4})
    {
        SCOPED_TRACE(language);
        SetTestLanguage(language);
        // The archive is rebuilt for each language, since both the descriptors and the key of the
        // bin depend on it.
        ASSERT_TRUE(Open(TextArchive(language)));
        TXT_LoadTextLists(kWorldList);
        const TXT_Block* block = TXT_WorldList()->blocks[2];
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->count, language == 1 ? 2u : 3u);
        EXPECT_EQ(block->table->ids[1], language == 1 ? 8u : 6u);
        EXPECT_EQ(block->listKey, kWorldList);
        TXT_FreeTextLists(1);
        LOA_FreeMaps();
        BIG_Close();
        LOA_ResetMaps();
    }
}

TEST_F(TextTest, SpeedModeSizeWordLargerThanTheTableKeepsTheTexts)
{
    WorldArchive archive = TextArchive(0);
    WorldArchive damaged;
    damaged.Add(kWorldList, WriteTextList({{kWorldBlock, ".txg"}}));
    std::vector<TextDescriptorEntry> entries = Descriptor();
    // Index 1 is the English entry. Its size word now claims 1000 entries while the table holds 3,
    // and the block's count below must follow the table.
    entries[1].tableSize = 1000 * kTextEntrySize;
    damaged.Add(kWorldBlock, WriteTextDescriptor(entries, 0, Form::Direct),
                WriteTextDescriptor(entries, 0, Form::Streamed));
    damaged.Add(TXT_COMMON_LIST_KEY, WriteTextList({}));
    damaged.Add(kEnglishTable, WriteTextTable(kEnglish, Form::Direct), WriteTextTable(kEnglish, Form::Streamed));
    damaged.Add(kStrings, WriteStringData("x"));
    damaged.AddBin(TextBinKey(kWorldList, 0), kWorldList);
    ASSERT_TRUE(Open(damaged));
    TXT_LoadTextLists(kWorldList);
    const TXT_Block* block = TXT_WorldList()->blocks[0];
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->count, 3u);
    ASSERT_NE(TXT_CommonList(), nullptr);
    EXPECT_EQ(TXT_CommonList()->count, 1u); // shorter than an entry: one empty slot
    EXPECT_EQ(TXT_CommonList()->blocks[0], nullptr);
}

TEST_F(TextTest, LanguageSwitch)
{
    LOA_SpeedModeEnabled = 0;
    ASSERT_TRUE(Open(TextArchive(0)));
    TXT_CurrentWorldListKey = kWorldList;
    TXT_LoadTextLists(kWorldList);
    const TXT_List* before = TXT_WorldList();
    // Choosing the language already in use must do nothing: the list keeps its address and no
    // change is flagged.
    TXT_ChangeLanguage(0);
    EXPECT_EQ(TXT_WorldList(), before);
    EXPECT_EQ(TXT_LanguageChanged(), 0);

    TXT_ChangeLanguage(1);
    EXPECT_EQ(TXT_LanguageChanged(), 1);
    EXPECT_EQ(TestLanguage(), 1);
    ASSERT_NE(TXT_WorldList(), nullptr);
    // The offset 8 exists only in the French table, so the list really was loaded again and not
    // merely marked as changed.
    EXPECT_EQ(TXT_WorldList()->blocks[2]->table->ids[1], 8u);
    // This key is a global that outlives the test, so it is put back to no list.
    TXT_CurrentWorldListKey = 0xFFFFFFFF;
}

TEST_F(TextTest, SharedBlockIsFreedWithItsLastReference)
{
    LOA_SpeedModeEnabled = 0;
    ASSERT_TRUE(Open(TextArchive(0)));
    TXT_LoadTextLists(kWorldList);
    // This first round takes any one-time allocations out of the way, so that the balance below
    // sees only what a load and its release leave behind.
    TXT_FreeTextLists(1);
    AllocBalance balance;
    TXT_LoadTextLists(kWorldList);
    // Releases the world's list only. The shared block drops from 2 references to 1 and must
    // survive, because the common list still points to it.
    TXT_FreeTextLists(0);
    ASSERT_NE(TXT_CommonList(), nullptr);
    EXPECT_EQ(TXT_CommonList()->blocks[0]->references, 1);
    TXT_FreeTextLists(1);
    EXPECT_TRUE(balance.AtStart());
}

} // namespace textblocks_test
