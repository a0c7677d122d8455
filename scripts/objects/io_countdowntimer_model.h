// The description of the countdown timer model.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_CountdownTimer
{

// kSetupKey and kEnableReceiveKey fill event slots in kModel. The message and countdown functions
// are put on their tracks at run time, by bhv_Setup and by the start message.
inline constexpr std::uint32_t kMessageKey = 0x680022ff;
inline constexpr std::uint32_t kEnableReceiveKey = 0x68002302;
inline constexpr std::uint32_t kSetupKey = 0x68002303;
inline constexpr std::uint32_t kStopKey = 0x68002304;
inline constexpr std::uint32_t kCountdownKey = 0x68002308;
// The in-game interface object.
inline constexpr std::uint32_t kInterfaceObjectKey = 0x0e00027f;

// The six four-byte fields lie without gaps in this order, and the accessors below count on that
// order.
inline constexpr VarRow kVars[] = {
    {"mf_TimeLeft", type::Float, 0},       {"mi_Halted", type::Int, 4},         {"mf_LastTick", type::Float, 8},
    {"mi_ShowOnInterface", type::Int, 12}, {"mo_Controller", type::Object, 16}, {"mi_InterfaceShown", type::Int, 20},
};
// The size 24 is written out both here and in kModel.blockSize, so a new field means changing
// both.
static_assert(LayoutIsSound(kVars, 24));

inline constexpr KeyRow kKeys[] = {
    {kMessageKey, "message function (track 0)"},
    {kEnableReceiveKey, "enables message receipt"},
    {kSetupKey, "set-up: track 0 gets the message function"},
    {kStopKey, "stops track 2"},
    {kCountdownKey, "countdown (track 2)"},
};

// The interface object's block, written at offsets the countdown's rules state.
inline constexpr CrossRow kWrites[] = {
    {"TimerVisible", "GameInterfaceManager", 324, type::Int, "objects::fn_SetTimerVisible"},
    {"TimeLeftHolder", "GameInterfaceManager", 0, type::Float, "Enemies::fn_SetHolder"},
};

// Events go by position: set-up is at index 4 and message receipt at index 5.
inline constexpr ModelDescription kModel = {
    .name = "IO_CountdownTimer",
    .key = kOwnKeyFirst + 1,
    .variablesKey = kOwnVariablesFirst + 1,
    .blockSize = 24,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kSetupKey, kEnableReceiveKey, 0}},
    .writes = kWrites,
};

// The last argument of each accessor is the row's place in kVars, from 0 to 5, so moving a row
// means changing its number here as well.
inline constexpr auto mf_TimeLeft = VarOf<float>(kVars, "mf_TimeLeft", 0);
inline constexpr auto mi_Halted = VarOf<std::int32_t>(kVars, "mi_Halted", 1);
inline constexpr auto mf_LastTick = VarOf<float>(kVars, "mf_LastTick", 2);
inline constexpr auto mi_ShowOnInterface = VarOf<std::int32_t>(kVars, "mi_ShowOnInterface", 3);
// Read as a plain 32-bit value although the row's type is Object; the functions use it as an
// object reference.
inline constexpr auto mo_Controller = VarOf<std::uint32_t>(kVars, "mo_Controller", 4);
inline constexpr auto mi_InterfaceShown = VarOf<std::int32_t>(kVars, "mi_InterfaceShown", 5);
// Found by the row's name in kWrites, and it refers to offset 324 of the interface object's block,
// not of the timer's own.
inline constexpr auto kInterfaceTimerVisible = CrossOf<std::int32_t>(kWrites, "TimerVisible");

} // namespace scripts::IO_CountdownTimer
