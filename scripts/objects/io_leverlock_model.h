// The descriptions of the two lever locks: each opens when five conditions reported by other interactive
// objects under their IO ids hold at once, and tells the GPs when it opens and when it closes again.
#pragma once

#include "scripts/kit/description.h"

#include <array>

namespace scripts::lever_lock
{

// Both locks' registered keys: the message loop, the receipt, the set-up and the function that does nothing.
constexpr std::array<KeyRow, 4> Keys(std::uint32_t messages, std::uint32_t enableReceive, std::uint32_t init,
                                     std::uint32_t diagOnly)
{
    return {{{messages, "the five conditions, open and closed (track 0)"},
             {enableReceive, "receives (event 5)"},
             {init, "the message loop (event 4)"},
             {diagOnly, "does nothing"}}};
}

} // namespace scripts::lever_lock

namespace scripts::IO_LeverLock
{

inline constexpr std::uint32_t kMessagesKey = 0x680015e3;
inline constexpr std::uint32_t kEnableReceiveKey = 0x680015e6;
inline constexpr std::uint32_t kInitKey = 0x680015e7;
inline constexpr std::uint32_t kDiagOnlyKey = 0x680015e8;

inline constexpr VarRow kVars[] = {
    {"mi_CondLever", type::Int, 0},    {"mi_CondRotA", type::Int, 4},   {"mi_Open", type::Int, 8},
    {"mi_CondRotB", type::Int, 16},    {"mo_Switch", type::Object, 24}, {"mi_CondSwitchB", type::Int, 48},
    {"mi_CondSwitchA", type::Int, 52},
};
inline constexpr std::uint32_t kBlockSize = 56;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr auto kKeys = lever_lock::Keys(kMessagesKey, kEnableReceiveKey, kInitKey, kDiagOnlyKey);

inline constexpr ModelDescription kModel = {
    .name = "IO_LeverLock",
    .key = kOwnKeyFirst + 0xD8,
    .variablesKey = kOwnVariablesFirst + 0xD8,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kInitKey, kEnableReceiveKey}},
};

} // namespace scripts::IO_LeverLock

namespace scripts::IO_LeverLock2
{

inline constexpr std::uint32_t kMessagesKey = 0x68001762;
inline constexpr std::uint32_t kEnableReceiveKey = 0x68001765;
inline constexpr std::uint32_t kInitKey = 0x68001766;
inline constexpr std::uint32_t kDiagOnlyKey = 0x68001767;

inline constexpr VarRow kVars[] = {
    {"mi_CondLever", type::Int, 0},    {"mi_CondRotA", type::Int, 4},   {"mi_Open", type::Int, 8},
    {"mi_CondRotB", type::Int, 12},    {"mo_Switch", type::Object, 20}, {"mi_CondSwitchB", type::Int, 44},
    {"mi_CondSwitchA", type::Int, 48},
};
inline constexpr std::uint32_t kBlockSize = 52;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr auto kKeys = lever_lock::Keys(kMessagesKey, kEnableReceiveKey, kInitKey, kDiagOnlyKey);

inline constexpr ModelDescription kModel = {
    .name = "IO_LeverLock2",
    .key = kOwnKeyFirst + 0xD9,
    .variablesKey = kOwnVariablesFirst + 0xD9,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kInitKey, kEnableReceiveKey}},
};

} // namespace scripts::IO_LeverLock2
