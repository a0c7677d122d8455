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
    const ColItem blocks = WriteGridBlocks(desc, order, &offsets);
    const ColItem grid = WriteGrid(desc, offsets, {form, order});
    std::vector<std::uint8_t> seed{static_cast<std::uint8_t>((form == Form::Streamed ? kCompact : 0) |
                                                             (order == ByteOrder::Big ? kSwapped : 0)),
                                   static_cast<std::uint8_t>(grid.bytes.size()),
                                   static_cast<std::uint8_t>(grid.bytes.size() >> 8)};
    seed.insert(seed.end(), grid.bytes.begin(), grid.bytes.end());
    seed.insert(seed.end(), blocks.bytes.begin(), blocks.bytes.end());
    return seed;
}
} // namespace

int FUZZ_Grid(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
    {
        return 0;
    }
    const std::uint8_t selector = data[0];
    const std::size_t length = data[1] | static_cast<std::size_t>(data[2]) << 8;
    if (length > size - 3)
    {
        return 0;
    }
    const std::uint32_t saved = LOA_ByteSwap;
    LOA_ByteSwap = (selector & kSwapped) ? 1 : 0;
    NAV_Grid* grid = NAV_ReadGrid(data + 3, static_cast<std::uint32_t>(length), selector & kCompact);
    // The block-data key was asked for into a record that is about to go.
    LOA_EmptyRequestRing();
    if (grid)
    {
        grid->blockData = NAV_ReadGridBlocks(data + 3 + length, static_cast<std::uint32_t>(size - 3 - length));
        NAV_ResetGrid(grid);
        NAV_CentreWindow(grid, grid->blocksX * grid->blockSize - 1, grid->blocksY * grid->blockSize - 1);
        NAV_CentreWindow(grid, 0, 0);
        NAV_FreeGrid(grid);
    }
    LOA_ByteSwap = saved;
    return 0;
}

std::vector<std::vector<std::uint8_t>> FUZZ_GridSeeds()
{
    GridDesc small = GridFromPicture({"#..4", "1.2.", "..##", "3333"}, 2);
    small.windowBlocksX = 1;
    GridDesc runs;
    runs.blocksX = 2;
    runs.blockSize = 20;
    runs.cells.assign(800, 0x20);
    runs.cells[5] = 7;
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const Form form : {Form::Direct, Form::Streamed})
    {
        for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big})
        {
            seeds.push_back(Seed(small, form, order));
            seeds.push_back(Seed(runs, form, order));
        }
    }
    return seeds;
}
