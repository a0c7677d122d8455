/*
 * Follows navigation grids from their stored bytes to the table of active grids. The resource
 * tests write a described grid to bytes, sound or damaged, and hand them straight to the readers.
 * The active table tests use bare grids to check slots and the choice of a grid for a point. The
 * load tests put grids, block data and lists in an archive, load them with a request and
 * LOA_Resolve, then activate and free them. LOA_ByteSwap, NAV_Active and the captured debug output
 * are shared by the whole process, so a test that changes one has to put it back.
 */
#include "engine/collision/navtable.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tools/collision/gridwriter.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

using namespace tvm_tools;

namespace navtable_test
{
// These keys must stay distinct within an archive. Tests that need a second list put it at kList +
// 0x100, clear of the others.
constexpr std::uint32_t kList = 0x0E000020;
constexpr std::uint32_t kGridA = 0x0E000021;
constexpr std::uint32_t kGridB = 0x0E000022;
constexpr std::uint32_t kBlocksA = 0x0E000023;
constexpr std::uint32_t kBlocksB = 0x0E000024;

// Two blocks of 3 with walls, types and a long run, and a window of one block.
GridDesc Sample(std::uint32_t blockDataKey, float height = 1.5f)
{
    // Six columns in blocks of 3 make two blocks side by side, the second without walls or types.
    // The window is stored as standing on that second block, and its origin has to agree: -4 + 1 x
    // 3 = -1. The tests expect the first block's picture after a reset, so they also show that the
    // window moves.
    GridDesc desc = GridFromPicture({"#.#...", "123...", "aaa..."}, 3);
    desc.blockDataKey = blockDataKey;
    desc.height = height;
    desc.originX = -4;
    desc.originY = 2;
    desc.windowOriginX = -1;
    desc.windowOriginY = 2;
    desc.windowBlocksX = 1;
    desc.windowBlockX = 1;
    return desc;
}

// The flag must match the form the bytes were written in: true for the streamed header, false for
// the direct one. The caller owns the grid that comes back, or gets null when the bytes are
// refused.
NAV_Grid* ReadBytes(const std::vector<std::uint8_t>& bytes, bool compact)
{
    return NAV_ReadGrid(bytes.data(), static_cast<std::uint32_t>(bytes.size()), compact);
}

// The table of active grids is the process's: emptied after each test, whose grids are freed with it.
struct NavActiveTable : testing::Test
{
    void TearDown() override { NAV_Active = {}; }
};

// A grid record alone (no block data) with the cells of its window, for the active table.
GridPtr Bare(float originX, float originY, float height, std::int16_t blocks)
{
    // With blocks of one cell, the number of blocks is also the width in units: origin 0 and 4
    // blocks cover 0 to 4 both ways.
    GridDesc desc;
    desc.originX = originX;
    desc.originY = originY;
    desc.height = height;
    desc.blocksX = desc.blocksY = blocks;
    desc.blockSize = 1;
    desc.cells.assign(static_cast<std::size_t>(blocks * blocks), 0);
    return ReadGrid(desc);
}

// Loads lists through the real loader, from the archive that a test has opened. The byte order
// flag is reset before the base class tears down, so that no later test reads with the order left
// by this one.
class NavGridLoad : public LoaderTest
{
protected:
    void TearDown() override
    {
        LOA_ByteSwap = 0;
        LoaderTest::TearDown();
    }

    // Loads the list stored under kList, either directly or in speed mode. The request keeps the
    // address of a local pointer that LOA_Resolve fills, so the resolve has to happen before this
    // returns. Speed mode must begin before the request is added and end after it is resolved, and
    // it needs an archive with a world bin for kList.
    NAV_GridList* LoadList(bool speed)
    {
        if (speed)
        {
            LOA_BeginSpeedMode(kList);
            EXPECT_TRUE(LOA_IsSpeedMode());
        }
        void* out = nullptr;
        LOA_AddLoadRequest(kList, &out, NAV_LoadGridList, LOA_kReportMissingKey);
        LOA_Resolve();
        if (speed)
        {
            LOA_EndSpeedMode();
        }
        return static_cast<NAV_GridList*>(out);
    }
};

// The header and offset table in both forms and both byte orders, and the block data in both orders,
// read back into the same grid.
TEST(NavGridResource, WriterRoundTrips)
{
    const GridDesc desc = Sample(kBlocksA);
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big})
    {
        for (const Form form : {Form::Direct, Form::Streamed})
        {
            // The flag tells the readers that the bytes are in the other order. It is set to match
            // the order given to the writers and must stay set until both the grid and its block
            // data have been read.
            LOA_ByteSwap = order == ByteOrder::Big;
            std::vector<std::int32_t> offsets;
            // The blocks are written first because that fills in the offsets which the grid's own
            // item then stores.
            const ColItem blocks = WriteGridBlocks(desc, order, &offsets);
            const ColItem item = WriteGrid(desc, offsets, {form, order});
            // The 8 bytes after the header are the offset table: two blocks at 4 bytes each.
            EXPECT_EQ(item.bytes.size(),
                      (form == Form::Direct ? NAV_GRID_HEADER_SIZE : NAV_GRID_STREAMED_HEADER_SIZE) + 8);
            GridPtr grid(ReadBytes(item.bytes, form == Form::Streamed));
            ASSERT_TRUE(grid);
            grid->blockData = NAV_ReadGridBlocks(blocks.bytes.data(), static_cast<std::uint32_t>(blocks.bytes.size()));
            LOA_ByteSwap = 0;
            EXPECT_FLOAT_EQ(grid->height, 1.5f);
            EXPECT_FLOAT_EQ(grid->originX, -4.0f);
            EXPECT_FLOAT_EQ(grid->originY, 2.0f);
            EXPECT_FLOAT_EQ(grid->windowOriginX, -1.0f);
            EXPECT_EQ(grid->blocksX, 2);
            EXPECT_EQ(grid->blocksY, 1);
            EXPECT_EQ(grid->windowBlocksX, 1);
            EXPECT_EQ(grid->windowBlockX, 1);
            EXPECT_EQ(grid->blockSize, 3);
            // The second block has nothing but free cells, so it has no record, and -1 stands in
            // place of an offset.
            EXPECT_EQ(grid->blockOffsets[1], -1);
            // The reset decodes the window from the block data, so the data must be attached
            // first. The picture is that of the first block, although the stored window stood on
            // the second.
            NAV_ResetGrid(grid.get());
            EXPECT_EQ(WindowPicture(grid.get()), (std::vector<std::string>{"#.#", "***", "***"}));
            // The picture's letter a is type 0x0a, and a decoded cell carries 0x80 on top: 0x0a |
            // 0x80 = 0x8a.
            EXPECT_EQ(NAV_GetCell(grid.get(), 2, 2), 0x8a);
            EXPECT_TRUE(NodesUntouched(grid.get()));
        }
    }
}

TEST(NavGridResource, BigEndianSixteenBitRuns)
{
    GridDesc desc;
    desc.blockSize = 20;
    desc.cells.assign(400, 9);
    // The different last cell ends the run of nines at 399, a length that does not fit in one byte
    // and so has to be swapped as a 16-bit number. 399 is 0x018F: the big-endian item has 01
    // before 8F, and the block that was read has 8F before 01.
    desc.cells[399] = 0x20;
    std::vector<std::int32_t> offsets;
    const ColItem blocks = WriteGridBlocks(desc, ByteOrder::Big, &offsets);
    EXPECT_EQ(blocks.bytes[4], 0x40);
    EXPECT_EQ(blocks.bytes[5], 0x01); // 399 big-endian
    LOA_ByteSwap = 1;
    NAV_BlockData* data = NAV_ReadGridBlocks(blocks.bytes.data(), static_cast<std::uint32_t>(blocks.bytes.size()));
    LOA_ByteSwap = 0;
    // The records run past the declared array: read from the block itself.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data) + offsetof(NAV_BlockData, bytes);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(bytes[5], 0x8f); // 399 little-endian
    EXPECT_EQ(bytes[6], 0x01);
    MEM_Free(data);
    // No input still gives an allocated block, of size 4 and starting with a zero byte, so a
    // caller need not deal with null but does have to free it.
    NAV_BlockData* empty = NAV_ReadGridBlocks(nullptr, 0);
    EXPECT_EQ(empty->size, 4u);
    EXPECT_EQ(empty->bytes[0], 0);
    MEM_Free(empty);
}

TEST(NavGridResource, HeightsOutsideTheRangeLoadAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both limits, -500 and 500, belong to the range and are kept. A height beyond them, or one
    // that is no number, becomes 0 and does not cause the grid to be refused.
    const std::pair<float, float> cases[] = {
        {750.0f, 0.0f}, {-500.0f, -500.0f}, {500.0f, 500.0f}, {-500.5f, 0.0f}, {nan, 0.0f}};
    for (const auto& [stored, loaded] : cases)
    {
        GridDesc desc = Sample(kBlocksA, stored);
        const GridPtr grid = ReadGrid(desc);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->height, loaded) << stored;
    }
}

// Header fields, the offset table and truncation: each is refused with a line, nothing allocated stays.
TEST(NavGridResource, MalformedHeadersAreRefused)
{
    const GridDesc desc = Sample(kBlocksA);
    std::vector<std::int32_t> offsets;
    WriteGridBlocks(desc, ByteOrder::Little, &offsets);
    const float inf = std::numeric_limits<float>::infinity();
    // Each case replaces the named header fields in an otherwise sound item. Read as signed 16-bit
    // numbers, 0xFFFF is -1 and 0x8000 is -32768, so these stand for negative counts. The two
    // origins are an infinity and a NaN, given by their bits.
    const Overrides cases[] = {
        {{"blocks_x", 0}},
        {{"blocks_y", 0xFFFF}},
        {{"window_blocks_x", 0}},
        {{"window_blocks_y", 0x8000}},
        {{"block_size", 0}},
        {{"block_size", 0x80}},
        {{"window_blocks_x", 2000}, {"window_blocks_y", 2000}}, // 36 x 10^6 cells
        {{"blocks_x", 0x7FFF}, {"blocks_y", 0x7FFF}},           // the offset table runs past the item
        {{"blocks_x", 3}},                                      // one offset short
        {{"origin_x", std::bit_cast<std::uint32_t>(inf)}},
        {{"origin_y", 0x7FC00000}},
    };
    // Started before the first refused read and compared after the last, so a grid left behind by
    // any refusal would show up here.
    AllocBalance balance;
    PLAT_CaptureDebugOutput(true);
    for (const Overrides& overrides : cases)
    {
        const ColItem item = WriteGrid(desc, offsets, {}, overrides);
        EXPECT_EQ(ReadBytes(item.bytes, false), nullptr) << overrides.begin()->first;
    }
    const ColItem whole = WriteGrid(desc, offsets, {});
    // Cuts the sound item at each length from 0 to one byte short, so that the end falls inside
    // every header field and offset in turn. None of these may give a grid.
    for (std::size_t size = 0; size < whole.bytes.size(); ++size)
    {
        EXPECT_EQ(NAV_ReadGrid(whole.bytes.data(), static_cast<std::uint32_t>(size), false), nullptr) << size;
    }
    EXPECT_NE(PLAT_CapturedDebugOutput().find("refused: the window is too large"), std::string::npos);
    PLAT_CaptureDebugOutput(false);
    EXPECT_TRUE(balance.AtStart());
}

// Damaged block data in both byte orders: the copier stops at the resource's end and every block decodes
// inside its record.
TEST(NavGridResource, MalformedBlockData)
{
    GridDesc desc = GridFromPicture({"1234", "5555", "6789", "####"}, 2);
    std::vector<std::int32_t> offsets;
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big})
    {
        const ColItem blocks = WriteGridBlocks(desc, order, &offsets);
        // Made from the sound offsets, before the damaged variants below pass the same vector to
        // the writer again. It is little-endian in both rounds, which is why the swap flag is
        // turned on later for the block data alone.
        const ColItem item = WriteGrid(desc, offsets, {});
        const Overrides recordCases[] = {
            {{"record1", 0}}, {{"record1", 3}}, {{"record1", 0xFFFFFFFF}}, {{"record3", 1000}}, {{"record0", 5}}};
        std::vector<std::vector<std::uint8_t>> datas;
        for (const Overrides& o : recordCases)
        {
            datas.push_back(WriteGridBlocks(desc, order, &offsets, o).bytes);
        }
        // Adds each shorter length of the sound data, the empty one included, so that the copier
        // meets the end at every possible byte.
        for (std::size_t size = 0; size < blocks.bytes.size(); ++size)
        {
            datas.emplace_back(blocks.bytes.begin(), blocks.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        }
        for (const std::vector<std::uint8_t>& data : datas)
        {
            GridPtr grid(ReadBytes(item.bytes, false));
            ASSERT_TRUE(grid);
            LOA_ByteSwap = order == ByteOrder::Big;
            grid->blockData = NAV_ReadGridBlocks(data.data(), static_cast<std::uint32_t>(data.size()));
            LOA_ByteSwap = 0;
            NAV_ResetGrid(grid.get());
            for (int y = 0; y < 4; ++y)
            {
                for (int x = 0; x < 4; ++x)
                {
                    const std::uint8_t cell = NAV_GetCell(grid.get(), x, y);
                    // The damaged data has no right picture to compare with. What must hold is
                    // that a window cell is either free or carries the 0x80 of a decoded cell, and
                    // so never a stray byte.
                    EXPECT_TRUE(cell == 0 || (cell & 0x80)) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(NavActiveTable, DeactivationMovesTheLastEntry)
{
    GridPtr a = Bare(0, 0, 0, 2), b = Bare(10, 0, 0, 2), c = Bare(20, 0, 0, 2);
    NAV_Grid* grids[] = {a.get(), b.get(), c.get()};
    NAV_GridList list{grids, 3, 0};
    NAV_ActivateGridList(&list);
    ASSERT_EQ(NAV_Active.count, 3);
    // The slots go from a, b, c to c, b: the last entry fills the gap, so the used slots stay
    // together without a shift, but their order is not kept. The slot that falls free is set to
    // null.
    NAV_DeactivateGrid(a.get(), 0);
    EXPECT_EQ(NAV_Active.count, 2);
    EXPECT_EQ(NAV_Active.slots[0], c.get());
    EXPECT_EQ(NAV_Active.slots[1], b.get());
    EXPECT_EQ(NAV_Active.slots[2], nullptr);
    NAV_DeactivateGrid(b.get(), 0);
    EXPECT_EQ(NAV_Active.slots[1], nullptr);
    NAV_DeactivateGrid(b.get(), 0); // absent: nothing
    EXPECT_EQ(NAV_Active.count, 1);
    // At this point c alone is active, so a and b are added and c is not entered a second time: 3,
    // not 4.
    NAV_ActivateGridList(&list); // an active grid keeps its one slot
    EXPECT_EQ(NAV_Active.count, 3);
}

TEST_F(NavActiveTable, TheHundredAndFirstGridIsRefused)
{
    // Two vectors, because the list wants a plain array of pointers while the grids need an owner
    // that outlives their time in the table.
    std::vector<GridPtr> owned;
    std::vector<NAV_Grid*> grids;
    for (int i = 0; i < 101; ++i)
    {
        owned.push_back(Bare(static_cast<float>(i), 0, 0, 1));
        grids.push_back(owned.back().get());
    }
    NAV_GridList list{grids.data(), 101, 0};
    PLAT_CaptureDebugOutput(true);
    NAV_ActivateGridList(&list);
    EXPECT_NE(PLAT_CapturedDebugOutput().find("table of active grids is full"), std::string::npos);
    PLAT_CaptureDebugOutput(false);
    EXPECT_EQ(NAV_Active.count, 100);
    EXPECT_EQ(NAV_Active.slots[99], grids[99]);
    // The refused grid is in this loop as well; taking out a grid that is not in the table does
    // nothing, so the count ends at exactly 0.
    for (NAV_Grid* grid : grids)
    {
        NAV_DeactivateGrid(grid, 0);
    }
    EXPECT_EQ(NAV_Active.count, 0);
}

TEST_F(NavActiveTable, GridChoiceForAPoint)
{
    // An empty table gives null. Once a grid is active, a point outside every grid gets slot 0
    // instead, as the last case below shows.
    EXPECT_EQ(NAV_FindGridForPoint(&MATH_ZeroVector), nullptr);
    // Both contain (1, 1); B's spread is the smaller (3.83 against A's 3.92).
    GridPtr a = Bare(0, 0, 0.0f, 4), b = Bare(-20, -20, 0.0f, 40), far = Bare(100, 100, 0, 2);
    struct Case
    {
        float heightA, heightB;
        MATH_Vector point;
        NAV_Grid* expected;
    };
    // The gap is between the point's z, here 0, and the grid's height. Heights of 0 and 0.005 are
    // closer than 0.01 and count as equal, so the spread decides; 0 and 0.02 are not, so the
    // nearer height wins. A grid that does not contain the point loses to one that does, whatever
    // the heights.
    const Case cases[] = {
        {0.0f, 0.005f, {1, 1, 0}, b.get()},                                        // within 0.01: the smaller spread
        {0.005f, 0.0f, {1, 1, 0}, b.get()},     {0.02f, 0.0f, {1, 1, 0}, b.get()}, // 0.02 apart: the lower gap
        {0.0f, 0.02f, {1, 1, 0}, a.get()},                                         // whatever the spread
        {0.0f, 0.0f, {-10, -10, 0}, b.get()},                                      // only B contains it
        {0.0f, 0.0f, {500, 500, 0}, far.get()},                                    // none: slot 0
    };
    for (const Case& c : cases)
    {
        a->height = c.heightA;
        b->height = c.heightB;
        // The far grid comes first to take slot 0, where the last case expects it. The table is
        // emptied after each case, so that the next one starts with the same slots.
        NAV_Grid* grids[] = {far.get(), a.get(), b.get()};
        NAV_GridList list{grids, 3, 0};
        NAV_ActivateGridList(&list);
        EXPECT_EQ(NAV_FindGridForPoint(&c.point), c.expected) << c.heightA << " " << c.heightB;
        for (NAV_Grid* grid : grids)
        {
            NAV_DeactivateGrid(grid, 0);
        }
    }
}

TEST_F(NavGridLoad, ListsTakeOnlyGridEntries)
{
    WorldArchive archive;
    AddGrids(archive, kList, {kGridA, kGridB}, {Sample(kBlocksA), Sample(kBlocksB, 2.5f)});
    // 20 bytes: two entries and 4 bytes left over; then a ".lkg" entry and a key 0.
    ColItem list =
        WriteGridList({{kGridA, ".gri"}, {kGridB, ".lkg"}, {0, ".gri"}, {kGridB, ".gri"}}, ByteOrder::Little);
    // An entry is 8 bytes, so this cut holds two whole entries and half a third, which has to be
    // ignored.
    std::vector<std::uint8_t> twenty(list.bytes.begin(), list.bytes.begin() + 20);
    WorldArchive cut;
    AddGrids(cut, kList + 0x100, {kGridA, kGridB}, {Sample(kBlocksA), Sample(kBlocksB, 2.5f)});
    ASSERT_TRUE(Open(archive.Build()));
    NAV_GridList* loaded = LoadList(false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->count, 2u);
    ASSERT_NE(loaded->grids[1], nullptr);
    EXPECT_FLOAT_EQ(loaded->grids[1]->height, 2.5f);
    ASSERT_NE(loaded->grids[0]->blockData, nullptr);
    NAV_FreeGridList(&loaded);

    // Reading a list from bytes asks for its grids but does not load them. The pointers are filled
    // by the LOA_Resolve below, which must therefore run before the list is freed.
    const NAV_GridList* fromBytes = NAV_ReadGridList(twenty.data(), 20);
    EXPECT_EQ(fromBytes->count, 1u); // the second entry is a ".lkg"
    LOA_Resolve();
    NAV_GridList* owned = const_cast<NAV_GridList*>(fromBytes);
    EXPECT_NE(owned->grids[0], nullptr);
    NAV_FreeGridList(&owned);
    // Skips the first entry and takes the next two, neither of which counts. With nothing to name,
    // the list has no pointer array, but it is still an allocation that has to be freed.
    NAV_GridList* none = NAV_ReadGridList(list.bytes.data() + 8, 16); // ".lkg" and key 0
    EXPECT_EQ(none->count, 0u);
    EXPECT_EQ(none->grids, nullptr);
    NAV_FreeGridList(&none);
}

// The streamed form read through the loader in speed mode gives the same window.
TEST_F(NavGridLoad, StreamedListsLoadLikeDirectOnes)
{
    WorldArchive archive;
    AddGrids(archive, kList, {kGridA}, {Sample(kBlocksA)});
    // Speed mode finds its data in this bin; the direct round of the loop reads the same archive
    // without it.
    archive.AddWorldBin(kList);
    ASSERT_TRUE(Open(archive.Build()));
    for (const bool speed : {false, true})
    {
        NAV_GridList* list = LoadList(speed);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count, 1u);
        // Activating also decodes the windows: there is no reset here before the picture is
        // compared.
        NAV_ActivateGridList(list);
        EXPECT_EQ(WindowPicture(list->grids[0]), (std::vector<std::string>{"#.#", "***", "***"})) << speed;
        NAV_FreeGridList(&list);
        EXPECT_EQ(NAV_Active.count, 0);
    }
}

// Loaded, activated and freed 200 times: the table comes back to its start each time and nothing stays
// allocated; a list that two holders share is freed with the last.
TEST_F(NavGridLoad, ListLifecycle)
{
    WorldArchive archive;
    AddGrids(archive, kList, {kGridA, kGridB}, {Sample(kBlocksA), Sample(kBlocksB, 2.5f)});
    ASSERT_TRUE(Open(archive.Build()));
    // One load and free before the balance starts, so that anything the loader allocates once and
    // keeps is not taken for a leak.
    NAV_GridList* warm = LoadList(false);
    NAV_FreeGridList(&warm);
    AllocBalance balance;
    for (int i = 0; i < 200; ++i)
    {
        NAV_GridList* list = LoadList(false);
        // One hold is matched by one free. The free also takes the grids out of the active table,
        // which is why there is no call to deactivate them.
        NAV_HoldGridList(list);
        NAV_ActivateGridList(list);
        ASSERT_EQ(NAV_Active.count, 2);
        NAV_FreeGridList(&list);
        ASSERT_EQ(NAV_Active.count, 0);
        ASSERT_EQ(NAV_Active.slots[0], nullptr);
    }
    EXPECT_TRUE(balance.AtStart());

    NAV_GridList* first = LoadList(false);
    NAV_GridList* second = LoadList(false);
    ASSERT_EQ(first, second); // one load shared between the requests
    // Both names mean the same list, so it needs two holds. The first free then just gives up one
    // of them and sets its own pointer to null, with the grids still active; the second removes
    // them and frees the memory.
    NAV_HoldGridList(first);
    NAV_HoldGridList(second);
    NAV_ActivateGridList(first);
    NAV_ActivateGridList(second);
    EXPECT_EQ(NAV_Active.count, 2);
    NAV_FreeGridList(&first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(NAV_Active.count, 2);
    EXPECT_EQ(second->count, 2u);
    NAV_FreeGridList(&second);
    EXPECT_EQ(NAV_Active.count, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(NavGridLoad, MissingGridLeavesANullSlot)
{
    WorldArchive archive;
    AddGrids(archive, kList, {kGridA}, {Sample(kBlocksA)});
    // The second key, 0x0E0000FF, is not in the archive.
    archive.Add(kList + 0x100,
                WrittenItem{WriteGridList({{kGridA, ".gri"}, {0x0E0000FF, ".gri"}}, ByteOrder::Little).bytes, {}, {}});
    ASSERT_TRUE(Open(archive.Build()));
    void* out = nullptr;
    LOA_AddLoadRequest(kList + 0x100, &out, NAV_LoadGridList, LOA_kReportMissingKey);
    LOA_Resolve();
    auto* list = static_cast<NAV_GridList*>(out);
    ASSERT_EQ(list->count, 2u);
    // The slot of a grid that failed to load stays in the count as null, so code that walks a list
    // has to check each pointer. Activating, resetting and freeing are all run over such a list
    // here.
    EXPECT_EQ(list->grids[1], nullptr);
    NAV_ActivateGridList(list);
    EXPECT_EQ(NAV_Active.count, 1);
    NAV_ResetGridList(list);
    NAV_FreeGridList(&list);
    EXPECT_EQ(NAV_Active.count, 0);
}

// A list naming one grid twice, and two grids naming one block data: each was loaded once and is freed
// once.
TEST_F(NavGridLoad, ItemsNamedTwiceAreFreedOnce)
{
    WorldArchive archive;
    AddGrids(archive, kList, {kGridA}, {Sample(kBlocksA)});
    GridDesc sharing = Sample(kBlocksA);
    std::vector<std::int32_t> offsets;
    // Run for its offsets alone. The description is the same as that of the first grid, so they
    // fit the block data already in the archive, which is not added again.
    WriteGridBlocks(sharing, ByteOrder::Little, &offsets);
    archive.Add(kGridB, WrittenItem{WriteGrid(sharing, offsets, {}).bytes, {}, {kBlocksA}});
    archive.Add(
        kList + 0x100,
        WrittenItem{
            WriteGridList({{kGridA, ".gri"}, {kGridA, ".gri"}, {kGridB, ".gri"}}, ByteOrder::Little).bytes, {}, {}});
    ASSERT_TRUE(Open(archive.Build()));
    void* out = nullptr;
    LOA_AddLoadRequest(kList + 0x100, &out, NAV_LoadGridList, LOA_kReportMissingKey);
    LOA_Resolve();
    auto* list = static_cast<NAV_GridList*>(out);
    // The count is that of the entries, repeats included, while the table takes a grid once: three
    // entries, two active grids.
    ASSERT_EQ(list->count, 3u);
    EXPECT_EQ(list->grids[0], list->grids[1]);
    EXPECT_EQ(list->grids[0]->blockData, list->grids[2]->blockData);
    NAV_ActivateGridList(list);
    EXPECT_EQ(NAV_Active.count, 2);
    NAV_FreeGridList(&list);
    EXPECT_EQ(NAV_Active.count, 0);
}

// Two lists of different keys naming one grid, and grids of the two lists sharing block data: the loader
// loads each key once, and whichever list goes first leaves what the other still names, active and whole.
TEST_F(NavGridLoad, ListsSharingAGridFreeItOnce)
{
    WorldArchive archive;
    AddGrids(archive, kList, {kGridA}, {Sample(kBlocksA)});
    GridDesc sharing = Sample(kBlocksA);
    std::vector<std::int32_t> offsets;
    WriteGridBlocks(sharing, ByteOrder::Little, &offsets);
    archive.Add(kGridB, WrittenItem{WriteGrid(sharing, offsets, {}).bytes, {}, {kBlocksA}});
    archive.Add(kList + 0x100,
                WrittenItem{WriteGridList({{kGridA, ".gri"}, {kGridB, ".gri"}}, ByteOrder::Little).bytes, {}, {}});
    ASSERT_TRUE(Open(archive.Build()));
    // LoadList always asks for kList, and here a second key is needed too.
    const auto load = [](std::uint32_t key)
    {
        void* out = nullptr;
        LOA_AddLoadRequest(key, &out, NAV_LoadGridList, LOA_kReportMissingKey);
        LOA_Resolve();
        return static_cast<NAV_GridList*>(out);
    };
    // Takes the loader's one-time allocations out of the balance, as in the lifecycle test.
    NAV_GridList* warm = load(kList);
    NAV_FreeGridList(&warm);
    AllocBalance balance;
    for (const bool firstGoesFirst : {true, false})
    {
        SCOPED_TRACE(firstGoesFirst);
        NAV_GridList* first = load(kList);
        NAV_GridList* second = load(kList + 0x100);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(second->count, 2u);
        ASSERT_EQ(first->grids[0], second->grids[0]);
        ASSERT_EQ(second->grids[0]->blockData, second->grids[1]->blockData);
        NAV_ActivateGridList(first);
        NAV_ActivateGridList(second);
        ASSERT_EQ(NAV_Active.count, 2);
        // References to the pointers, not copies, so that the free sets first or second itself to
        // null.
        NAV_GridList*& early = firstGoesFirst ? first : second;
        NAV_GridList*& late = firstGoesFirst ? second : first;
        // If the first list goes, the second still names both grids and 2 stay active. If the
        // second goes, the grid that it alone named leaves with it and 1 stays.
        NAV_FreeGridList(&early);
        // The shared grid is still active, and its window decodes from its block data.
        EXPECT_EQ(NAV_Active.count, firstGoesFirst ? 2 : 1);
        NAV_Grid* kept = late->grids[0];
        EXPECT_NE(std::find(NAV_Active.slots, NAV_Active.slots + NAV_Active.count, kept),
                  NAV_Active.slots + NAV_Active.count);
        // Decodes the window afresh, so the picture comes from the block data as it is now and not
        // from cells filled before the other list was freed.
        NAV_ResetGrid(kept);
        EXPECT_EQ(WindowPicture(kept), (std::vector<std::string>{"#.#", "***", "***"}));
        NAV_FreeGridList(&late);
        EXPECT_EQ(NAV_Active.count, 0);
    }
    // Covers both orders of freeing: a grid or block data kept too long in either one would show
    // up here.
    EXPECT_TRUE(balance.AtStart());
}

} // namespace navtable_test
