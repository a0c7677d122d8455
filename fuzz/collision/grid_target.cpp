/*
 * Reads a navigation grid and its block data from one input, then exercises the result. The input
 * is a selector byte, a two-byte length, the grid item of that length, and the block data as the
 * remainder. FUZZ_Grid splits it that way and Seed assembles it, so the layout must stay the same
 * in both.
 */
#include "fuzz/collision/grid_target.h"

#include "engine/collision/navtable.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "tools/collision/gridwriter.h"

using namespace tvm_tools;

namespace
{
constexpr std::uint8_t kCompact = 0x1;
constexpr std::uint8_t kSwapped = 0x2;

std::vector<std::uint8_t> Seed(const GridDesc& desc, Form form, ByteOrder order)
{
    std::vector<std::int32_t> offsets;
    // The blocks are written first, because this fills the offsets that the grid item needs.
    const ColItem blocks = WriteGridBlocks(desc, order, &offsets);
    const ColItem grid = WriteGrid(desc, offsets, {form, order});
    // The length goes low byte first, whatever the item's byte order: 300 bytes give 0x2C, 0x01.
    // Two bytes limit a grid item to 65535.
    std::vector<std::uint8_t> seed{
        static_cast<std::uint8_t>((form == Form::Streamed ? kCompact : 0) | (order == ByteOrder::Big ? kSwapped : 0)),
        static_cast<std::uint8_t>(grid.bytes.size()), static_cast<std::uint8_t>(grid.bytes.size() >> 8)};
    seed.insert(seed.end(), grid.bytes.begin(), grid.bytes.end());
    seed.insert(seed.end(), blocks.bytes.begin(), blocks.bytes.end());
    return seed;
}
} // namespace

FUZZ_Outcome FUZZ_Grid(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
    {
        return FUZZ_Outcome::Refused;
    }
    const std::uint8_t selector = data[0];
    const std::size_t length = data[1] | static_cast<std::size_t>(data[2]) << 8;
    // The subtraction cannot wrap, as size is at least 3 here. Equality is allowed and leaves the
    // block data empty.
    if (length > size - 3)
    {
        return FUZZ_Outcome::Refused;
    }
    const std::uint32_t saved = LOA_ByteSwap;
    LOA_ByteSwap = (selector & kSwapped) ? 1 : 0;
    NAV_Grid* grid = NAV_ReadGrid(data + 3, static_cast<std::uint32_t>(length), selector & kCompact);
    // The block-data key was asked for into a record that is about to go.
    LOA_EmptyRequestRing();
    if (grid)
    {
        // Attached before the reset and the window moves. The outcome depends on the grid alone,
        // not on what this read gives.
        grid->blockData = NAV_ReadGridBlocks(data + 3 + length, static_cast<std::uint32_t>(size - 3 - length));
        NAV_ResetGrid(grid);
        // Centres on the last cell, then on the first, so the window is tried at both extremes.
        // With 2 blocks of 20 the last column is 2 * 20 - 1 = 39.
        NAV_CentreWindow(grid, grid->blocksX * grid->blockSize - 1, grid->blocksY * grid->blockSize - 1);
        NAV_CentreWindow(grid, 0, 0);
        NAV_FreeGrid(grid);
    }
    LOA_ByteSwap = saved;
    return grid ? FUZZ_Outcome::Ran : FUZZ_Outcome::Refused;
}

std::vector<FUZZ_Seed> FUZZ_GridSeeds()
{
    GridDesc small = GridFromPicture({"#..4", "1.2.", "..##", "3333"}, 2);
    small.windowBlocksX = 1;
    GridDesc runs;
    runs.blocksX = 2;
    runs.blockSize = 20;
    // One value throughout except for cell 5, which leaves a run of 5 equal cells before it and
    // 794 after it.
    runs.cells.assign(800, 0x20);
    runs.cells[5] = 7;
    std::vector<FUZZ_Seed> seeds;
    for (const Form form : {Form::Direct, Form::Streamed})
    {
        for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big})
        {
            const std::string name = std::string(form == Form::Direct ? "direct" : "streamed") +
                                     (order == ByteOrder::Little ? " little" : " big");
            seeds.push_back({"small " + name, Seed(small, form, order), FUZZ_Outcome::Ran});
            seeds.push_back({"runs " + name, Seed(runs, form, order), FUZZ_Outcome::Ran});
        }
    }
    // The small grid's item cut to its first half, its length cut to match.
    std::vector<std::uint8_t> cut = Seed(small, Form::Direct, ByteOrder::Little);
    const std::size_t half = (cut[1] | static_cast<std::size_t>(cut[2]) << 8) / 2;
    cut[1] = static_cast<std::uint8_t>(half);
    cut[2] = static_cast<std::uint8_t>(half >> 8);
    // Drops the second half of the grid item and all block data. As the stored length now matches
    // what is left, the input passes the length check and it is the reader that must refuse it.
    cut.resize(3 + half);
    seeds.push_back({"grid cut short", cut, FUZZ_Outcome::Refused});
    return seeds;
}
