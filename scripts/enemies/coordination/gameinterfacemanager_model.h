// stand-in: the in-game interface manager's own layout is not described yet; this description holds only
// the five variables its activation counter reads and writes, at the bytes the interface's layout gives
// them, and the two words the countdown timer writes, in its block of 420 bytes. The interface's full
// description replaces it under the same name.
#pragma once

#include "scripts/kit/description.h"

#include <bit>

namespace scripts::GameInterfaceManager
{

// The interface object's key and the function of its main track.
inline constexpr std::uint32_t kObjectKey = 0x0E00027F;
inline constexpr std::uint32_t kMainKey = 0x0E00024F;

// Registered functions: track 2 while hidden, and during the delay before it shows again.
inline constexpr std::uint32_t kHiddenKey = 0x0B00431F;
inline constexpr std::uint32_t kReappearKey = 0x0B01FF24;

inline constexpr std::uint32_t kUnset = std::bit_cast<std::uint32_t>(-1.0f);
inline constexpr std::uint32_t kNoSound = 0xFFFFFFFFu;

inline constexpr VarRow kVars[] = {
    {"TimeLeftHolder", type::Float, 0},
    {"mi_DeactivateCount", type::Int, 140},
    {"mf_ReactivateTime", type::Float, 252, Storage::Scalar, 1, 0, kUnset},
    {"mi_SoundHandle", type::Int, 256, Storage::Scalar, 1, 0, kNoSound},
    {"mf_LowLifeStart", type::Float, 308, Storage::Scalar, 1, 0, kUnset},
    {"TimerVisible", type::Int, 324},
    {"mf_LowLifeBeat", type::Float, 340, Storage::Scalar, 1, 0, kUnset},
};
inline constexpr std::uint32_t kBlockSize = 420;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kHiddenKey, "keeps the interface hidden (track 2)"},
    {kReappearKey, "shows the interface again after half a second (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "GameInterfaceManager",
    .key = kOwnKeyFirst + 0xF1,
    .variablesKey = kOwnVariablesFirst + 0xF1,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
};

inline constexpr auto mi_DeactivateCount = VarOf<std::int32_t>(kVars, "mi_DeactivateCount");
inline constexpr auto mf_ReactivateTime = VarOf<float>(kVars, "mf_ReactivateTime");
inline constexpr auto mi_SoundHandle = VarOf<std::int32_t>(kVars, "mi_SoundHandle");
inline constexpr auto mf_LowLifeStart = VarOf<float>(kVars, "mf_LowLifeStart");
inline constexpr auto mf_LowLifeBeat = VarOf<float>(kVars, "mf_LowLifeBeat");

} // namespace scripts::GameInterfaceManager
