// The description of the demo's Title, a text object out of view whose track 0 writes "Talvan of Meravo"
// into its string 0 at its first frame and runs its rig (demofxrig.h): from frame 10 a grid of 3 x 4
// coloured cells in the top left corner of the screen whose cells change every second, and at 2 s a
// snapshot of its string shown on the screen for 5 s. Its keys are the demo main world's, so its files
// travel in that world's bin.
#pragma once

#include "scripts/demo/demofxrig.h"
#include "scripts/kit/description.h"

#include <array>

namespace scripts::DemoTitle
{

inline constexpr std::uint32_t kObjectKey = 0x0e001460;
inline constexpr std::uint32_t kInstanceKey = 0x0e001461;
inline constexpr std::uint32_t kFrameKey = 0x0e001464;

inline constexpr VarRow kVars[] = {
    {"frames", type::Int, 0},
    {"grid", type::Int, 4},
    {"snapshot", type::Int, 8},
};
static_assert(LayoutIsSound(kVars, 12));

inline constexpr KeyRow kKeys[] = {{kFrameKey, "writes the title and runs the screen overlays (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoTitle",
    .key = 0x0e001462,
    .variablesKey = 0x0e001463,
    .blockSize = 12,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}},
};

inline constexpr auto frames = VarOf<std::int32_t>(kVars, "frames", 0);
inline constexpr auto grid = VarOf<std::int32_t>(kVars, "grid", 1);
inline constexpr auto snapshot = VarOf<std::int32_t>(kVars, "snapshot", 2);

inline constexpr std::int32_t kString = 0;
inline constexpr char kTitle[] = "Talvan of Meravo";
inline constexpr std::int32_t kTitleLetters = sizeof kTitle - 1;

inline constexpr std::int32_t kGridStart = 10;
inline constexpr std::int32_t kSnapshotFrame = 120; // 2 s
inline constexpr std::int32_t kRows = 3;
inline constexpr std::int32_t kColumns = 4;
inline constexpr std::int32_t kCellPeriod = 60; // 1 s
// The grid's corner (across and down the view, then the depth) and each row's height and column's width.
inline constexpr float kGridAt[3] = {0.02f, 0.02f, 1.0f};
inline constexpr float kCellSize = 0.04f;
inline constexpr std::uint32_t kPalette[8] = {0xFF202020u, 0xFFE04040u, 0xFF40E040u, 0xFF4040E0u,
                                              0xFFE0E040u, 0xFF40E0E0u, 0xFFE040E0u, 0xFFE0E0E0u};

namespace rig = DemoFxRig;
using rig::Op;

// The cell (r, c) in the k-th second of the grid: its palette colour moves one place along every second.
constexpr std::int32_t CellValue(std::int32_t r, std::int32_t c, std::int32_t k)
{
    return (r * kColumns + c + k) % 8;
}

// Made, two counts, the corner and the sizes, eight colours, switched on.
inline constexpr std::int32_t kSetUpSteps = 1 + 2 + 3 + 8 + 1;
inline constexpr std::int32_t kCellPhases = 2; // the values repeat every two seconds
inline constexpr std::int32_t kSnapshotSteps = 3;
inline constexpr std::size_t kRigSize = kSetUpSteps + kCellPhases * kRows * kColumns + kSnapshotSteps;

consteval std::array<rig::Step, kRigSize> MakeRig()
{
    std::array<rig::Step, kRigSize> steps{};
    std::size_t n = 0;
    steps[n++] = {kGridStart, 0, Op::Create, grid, 7};
    steps[n++] = {kGridStart, 0, Op::SetInt, grid, 7101, kRows};
    steps[n++] = {kGridStart, 0, Op::SetInt, grid, 7102, kColumns};
    steps[n++] = {kGridStart, 0, Op::SetVector, grid, 7200, 0, {kGridAt[0], kGridAt[1], kGridAt[2]}};
    steps[n++] = {kGridStart, 0, Op::SetVector, grid, 7201, 0, {-1.0f, kCellSize, 0.0f}};
    steps[n++] = {kGridStart, 0, Op::SetVector, grid, 7202, 0, {-1.0f, kCellSize, 0.0f}};
    for (std::int32_t i = 0; i < 8; ++i)
    {
        steps[n++] = {kGridStart, 0, Op::SetInt, grid, 7103 + i, rig::Argb(kPalette[i])};
    }
    steps[n++] = {kGridStart, 0, Op::SwitchOn, grid};
    for (std::int32_t k = 0; k < kCellPhases; ++k)
    {
        for (std::int32_t r = 0; r < kRows; ++r)
        {
            for (std::int32_t c = 0; c < kColumns; ++c)
            {
                steps[n++] = {kGridStart + k * kCellPeriod,
                              kCellPhases * kCellPeriod,
                              Op::SetVector,
                              grid,
                              7203,
                              0,
                              {static_cast<float>(r), static_cast<float>(c), static_cast<float>(CellValue(r, c, k))}};
            }
        }
    }
    steps[n++] = {kSnapshotFrame, 0, Op::Create, snapshot, 19};
    steps[n++] = {kSnapshotFrame, 0, Op::SetInt, snapshot, 19100, kString};
    steps[n++] = {kSnapshotFrame, 0, Op::SwitchOn, snapshot};
    // Every slot filled: the counts above add up.
    if (n != kRigSize)
    {
        throw "the rig's counts do not add up";
    }
    return steps;
}

inline constexpr std::array<rig::Step, kRigSize> kRig = MakeRig();

} // namespace scripts::DemoTitle
