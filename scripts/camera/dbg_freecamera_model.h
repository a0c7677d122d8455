// The free-fly camera object: it becomes a viewport's camera and flies with the pad.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Dbg_FreeCamera
{

inline constexpr std::uint32_t kStartKey = 0x03002045;
inline constexpr std::uint32_t kFlyKey = 0x0300203D;

// Each row gives a name, a type and a byte offset. The last variable starts at 16 and takes 4
// bytes, hence the block size of 20, which the assertion checks against the rows.
inline constexpr VarRow kVars[] = {
    {"mf_MoveSpeed", type::Float, 0}, {"mi_Pad", type::Int, 4},       {"mf_TurnSpeed", type::Float, 8},
    {"mf_Focal", type::Float, 12},    {"mi_Viewport", type::Int, 16},
};
inline constexpr std::uint32_t kBlockSize = 20;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kStartKey, "becomes its viewport's camera (track 2 at start)"},
    {kFlyKey, "flies with the pad (track 2)"},
};

// The start key stands at index 2 of the tracks, so bhv_Start runs on track 2 and its switch puts
// the flying function on that same track.
inline constexpr ModelDescription kModel = {
    .name = "Dbg_FreeCamera",
    .key = kOwnKeyFirst + 0x2C2,
    .variablesKey = kOwnVariablesFirst + 0x2C2,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kStartKey}},
};

// The last argument is the row's index in kVars, not its offset: mi_Pad is 1 here but lies at byte
// 4. Reordering the rows means renumbering these handles.
inline constexpr auto mf_MoveSpeed = VarOf<float>(kVars, "mf_MoveSpeed", 0);
inline constexpr auto mi_Pad = VarOf<std::int32_t>(kVars, "mi_Pad", 1);
inline constexpr auto mf_TurnSpeed = VarOf<float>(kVars, "mf_TurnSpeed", 2);
inline constexpr auto mf_Focal = VarOf<float>(kVars, "mf_Focal", 3);
inline constexpr auto mi_Viewport = VarOf<std::int32_t>(kVars, "mi_Viewport", 4);

int bhv_Start();
int bhv_Fly();

} // namespace scripts::Dbg_FreeCamera
