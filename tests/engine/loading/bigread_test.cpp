/*
 * Checks reading items by file position: into the loader's own buffer, into a fresh allocation,
 * and through the seek and read pair. The fixture opens one archive whose items cover plain text,
 * language tables and an empty item, with French selected. BIG_ReadFile and BIG_ReadFileAlloc are
 * run on the same positions, because they differ when there is nothing to return. The last test
 * swaps the engine hooks to see when the read buffer is given back.
 */
#include "engine/loading/bigread.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/sortedpairs.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace bigread_test
{
std::string Text(const void* bytes, std::uint32_t size)
{
    return {static_cast<const char*>(bytes), size};
}

// Items: 0 English, 1 French, 2 the language table {English, French}, 3 a table naming table 2, 4 a
// table naming an unknown key, 5 an empty item.
class ReadTest : public LoaderTest
{
protected:
    // The base SetUp has to come first: it resets the maps that Open then fills.
    void SetUp() override
    {
        LoaderTest::SetUp();
        BigArchive archive;
        archive.items = {
            {Bytes("english text"), false}, {Bytes("texte"), false},     LanguageTable({0x01000001, 0x01000002}),
            LanguageTable({0x01000003}),    LanguageTable({0x01000099}), {{}, false}};
        archive.fatBlocks = {{{0x01000001, ItemTarget(0)},
                              {0x01000002, ItemTarget(1)},
                              {0x01000003, ItemTarget(2)},
                              {0x01000004, ItemTarget(3)},
                              {0x01000005, ItemTarget(4)},
                              {0x01000006, ItemTarget(5)}}};
        ASSERT_TRUE(Open(archive));
        BIG_SetLanguage(1);
    }

    // Takes the index into archive.items, not a key. The keys run one ahead: item 0 has key
    // 0x01000001.
    std::uint32_t Position(std::size_t item) const { return m_layout.itemPositions[item]; }
};

TEST_F(ReadTest, ItemBytesComeNulTerminated)
{
    std::uint32_t size = 0;
    const std::uint8_t* bytes = BIG_ReadFile(Position(0), &size, 1);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(Text(bytes, size), "english text");
    EXPECT_EQ(bytes[size], 0);
    EXPECT_EQ(BIG_GetFileSize(Position(0)), 12u);
    EXPECT_EQ(BIG_GetFileSize(Position(2)), 16u); // without the table bit
}

TEST_F(ReadTest, LanguageTableIsFollowedOnlyWhenAsked)
{
    std::uint32_t size = 0;
    // Language 1 picks the table's second key, 0x01000002, which leads to item 1 and its text
    // "texte". With 0 as the last argument, the table's own 16 bytes come back: two entries of 8
    // bytes.
    const std::uint8_t* bytes = BIG_ReadFile(Position(2), &size, 1);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(Text(bytes, size), "texte");

    bytes = BIG_ReadFile(Position(2), &size, 0);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(BIG_GetLanguageKey(bytes, size), 0x01000002u);

    // The table is evaluated at each read, so a new language takes effect without reopening the
    // archive.
    BIG_SetLanguage(0);
    void* copy = BIG_ReadFileAlloc(Position(2), &size, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Text(copy, size), "english text");
    EXPECT_EQ(static_cast<const char*>(copy)[size], 0);
    // The caller owns what BIG_ReadFileAlloc returns and frees it; the pointer from BIG_ReadFile
    // stays the loader's.
    MEM_Free(copy);
}

TEST_F(ReadTest, TableThatSelectsNothingReturnsItselfWithSizeZero)
{
    std::uint32_t size = 99;
    const std::uint8_t* bytes = BIG_ReadFile(Position(4), &size, 1);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    // The reported size is 0, so the table's real size of 8, one entry, is given by hand to show
    // that the bytes are those of the table.
    EXPECT_EQ(BIG_GetLanguageKey(bytes, 8), 0x01000099u);

    size = 99;
    EXPECT_EQ(BIG_ReadFileAlloc(Position(4), &size, 1), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ReadTest, TableThatSelectsATableIsNotFollowedAgain)
{
    std::uint32_t size = 99;
    // Language 1 is beyond this one-entry table, so entry 0 is chosen: 0x01000003, which is itself
    // a table. Only one step is followed, so the result is null with size 0.
    EXPECT_EQ(BIG_ReadFile(Position(3), &size, 1), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(BIG_ReadFileAlloc(Position(3), &size, 1), nullptr);
}

TEST_F(ReadTest, EmptyItemAllocatesNothing)
{
    std::uint32_t size = 99;
    EXPECT_EQ(BIG_ReadFileAlloc(Position(5), &size, 1), nullptr);
    EXPECT_EQ(size, 0u);
    const std::uint8_t* bytes = BIG_ReadFile(Position(5), &size, 1);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(bytes[0], 0);
}

TEST_F(ReadTest, PositionsOutsideTheArchiveReadNothing)
{
    std::uint32_t size = 99;
    const auto end = static_cast<std::uint32_t>(m_layout.bytes.size());
    // At end - 2 only two bytes are left, too few for the 4-byte size word.
    for (std::uint32_t position : {end, end - 2, LOA_kNone - 8, LOA_kNone})
    {
        EXPECT_EQ(BIG_ReadFile(position, &size, 1), nullptr) << position;
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(BIG_GetFileSize(position), 0u);
    }
}

TEST_F(ReadTest, SeekAndReadGoOnFromWhereTheThreadLeft)
{
    char bytes[8] = {};
    // The 4 skips the size word in front of the item's bytes. The two reads then fetch 3 and 2
    // bytes, and the zeroed array supplies the terminator.
    BIG_Seek(Position(1) + 4);
    ASSERT_EQ(BIG_Read(bytes, 3), 1);
    ASSERT_EQ(BIG_Read(bytes + 3, 2), 1);
    EXPECT_EQ(std::string(bytes), "texte");
    BIG_Seek(static_cast<std::uint32_t>(m_layout.bytes.size()) - 2);
    EXPECT_EQ(BIG_Read(bytes, 4), 0);
}

TEST_F(ReadTest, TheReadBufferGoesOnlyOnceTheQuitFlagIsSet)
{
    // Static, so that the hook's lambda can read it without a capture.
    static int quit = 1;
    const LOA_EngineHooks saved = LOA_GetEngineHooks();
    LOA_EngineHooks hooks = saved;
    hooks.quitRequested = [] { return quit; };
    LOA_SetEngineHooks(hooks);
    // Gives back any buffer left by earlier reads before the balance is taken; otherwise the read
    // below might reuse it and allocate nothing.
    LOA_FreeReadBuffers();
    AllocBalance balance;
    std::uint32_t size = 0;
    ASSERT_NE(BIG_ReadFile(Position(0), &size, 1), nullptr);
    quit = 0;
    LOA_FreeReadBuffers();
    EXPECT_FALSE(balance.AtStart());
    quit = 1;
    LOA_FreeReadBuffers();
    EXPECT_TRUE(balance.AtStart());
    LOA_SetEngineHooks(saved);
}

} // namespace bigread_test
