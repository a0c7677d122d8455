// A camera zone volume: a box the camera manager lists while the volume is registered.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"

namespace scripts::Cam_ZoneVolume
{

// The keys of bhv_Start and bhv_End, placed by number in the events of kModel.
inline constexpr std::uint32_t kStartKey = 0x1B04EEC4;
inline constexpr std::uint32_t kEndKey = 0x1B04EEC6;

// The flag takes bytes 0 to 3 and each vector 12, which puts the corners at 4 and 16 and ends the
// block at 28.
inline constexpr VarRow kVars[] = {
    {"mb_Registered", type::Int, 0},
    {"mv_BoxMin", type::Vector, 4},
    {"mv_BoxMax", type::Vector, 16},
};
inline constexpr std::uint32_t kBlockSize = 28;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kStartKey, "takes its box and joins the camera manager's volumes (event 4)"},
    {kEndKey, "leaves the camera manager's volumes (event 6)"},
};

// Slots count from 0: the start key answers event 4, the end key event 6. No track is set.
inline constexpr ModelDescription kModel = {
    .name = "Cam_ZoneVolume",
    .key = kOwnKeyFirst + 0x2C3,
    .variablesKey = kOwnVariablesFirst + 0x2C3,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kStartKey, 0, kEndKey}},
};

inline constexpr auto mb_Registered = VarOf<std::int32_t>(kVars, "mb_Registered", 0);
inline constexpr auto mv_BoxMin = VarOf<MATH_Vector>(kVars, "mv_BoxMin", 1);
inline constexpr auto mv_BoxMax = VarOf<MATH_Vector>(kVars, "mv_BoxMax", 2);

// Neither takes an argument: AI_CurObject and AI_CurInstance must point to the volume during the
// call.
int bhv_Start();
int bhv_End();

} // namespace scripts::Cam_ZoneVolume
