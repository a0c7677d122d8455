// Worlds and world lists for the streaming tests: five worlds of one object each (a box that the tests
// turn into a transition zone), lists over them (one world shared by two lists, a list nesting another,
// the two variant-item worlds, a cycle of two lists, a list naming itself, a list shorter than 8 bytes,
// a list naming a missing key, a list with a damaged world) and the common text list.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace wlfix
{
inline constexpr std::uint32_t kW1 = 0x0E000021;
inline constexpr std::uint32_t kW2 = 0x0E000022;
inline constexpr std::uint32_t kW3 = 0x0E000023;
inline constexpr std::uint32_t kVariantA = 0x1F000F69;
inline constexpr std::uint32_t kVariantB = 0x1F000F72;
inline constexpr std::uint32_t kBroken = 0x0E000024; // its ".wow" has a wrong magic
inline constexpr std::uint32_t kMissing = 0x0E0000FF;
// {W1, W2}, main W2.
inline constexpr std::uint32_t kListA = 0x0F000021;
// {W2, W3, variant A, variant B} and the nested list C; main variant B.
inline constexpr std::uint32_t kListB = 0x0F000022;
// {W3} and the nested list B (a cycle of two lists).
inline constexpr std::uint32_t kListC = 0x0F000023;
inline constexpr std::uint32_t kListShort = 0x0F000024;
// {W1} and itself.
inline constexpr std::uint32_t kListSelf = 0x0F000025;
// {missing, W3}.
inline constexpr std::uint32_t kListMissing = 0x0F000026;
// {broken, W1}.
inline constexpr std::uint32_t kListBroken = 0x0F000027;
// {W2} and 4 bytes of a cut entry.
inline constexpr std::uint32_t kListCut = 0x0F000028;
// The common text list (the engine's fixed key) and its one block, of the one text "OK".
inline constexpr std::uint32_t kCommonTextList = 0x3E000001;
inline constexpr std::uint32_t kCommonTextBlock = 0x3E000002;
// The key of a world's one object, and its position (x = 10 per world).
std::uint32_t ObjectKey(std::uint32_t world);

tvm_tools::WorldArchive WorldListArchive();
} // namespace wlfix
