// The archive keys of the fighters' AI models that the coordination models dispatch on.
#pragma once

#include <cstdint>

namespace scripts::model_keys
{

inline constexpr std::uint32_t kTalvan = 0xCC000230;
inline constexpr std::uint32_t kDisciple = 0x3207CC10;
inline constexpr std::uint32_t kHorde = 0x13016C78;
// The body object of a Horde_Boss; the boss is the object in the body's first variable.
inline constexpr std::uint32_t kHordeBossBody = 0x3300116D;
inline constexpr std::uint32_t kSivrena = 0x13016EAD;
inline constexpr std::uint32_t kAssassin = 0x3B00C0A7;
inline constexpr std::uint32_t kPouncer = 0x3B00EF1A;
inline constexpr std::uint32_t kCrowMaster = 0x1A004461;
inline constexpr std::uint32_t kSilhouette = 0x68001739;
inline constexpr std::uint32_t kBrute = 0x1A00371F;
inline constexpr std::uint32_t kBruteFoot = 0x1A003A9E;
inline constexpr std::uint32_t kMorvek = 0x1A005CED;
inline constexpr std::uint32_t kMorvekSE = 0x1A009E3B;
inline constexpr std::uint32_t kCrow = 0x2600007A;
inline constexpr std::uint32_t kCrowManager = 0x2600010E;
inline constexpr std::uint32_t kTetheredActor = 0x130178E2;
inline constexpr std::uint32_t kReferenceKeeper = 0x3200E5AE;

} // namespace scripts::model_keys
