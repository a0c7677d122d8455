// The description of a loose weapon: who holds it in which of four ways (each with its held flag, the copy
// the holders were last told, and its holder), its durability, its drop and its thrown flight. Other models
// read some bytes directly (the warning level, the throw damage as a word, the byte-220 value), so the
// offsets are fixed.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Weapon
{

inline constexpr std::uint32_t kModelKey = 0x3207CBBA;

inline constexpr std::uint32_t kReleaseKey = 0x13015B57;
inline constexpr std::uint32_t kOnGroundKey = 0x3D00047B;
inline constexpr std::uint32_t kPrepareKey = 0x3207CBB7;
inline constexpr std::uint32_t kInitKey = 0x3207CBB8;
inline constexpr std::uint32_t kForgetHoldersKey = 0x3207CBB9;
inline constexpr std::uint32_t kFloatAndFallKey = 0x3207CC7F;
inline constexpr std::uint32_t kThrownFlightKey = 0x130140C9;
inline constexpr std::uint32_t kRewindRestoreKey = 0x26000119;
// The registry places of the eight functions, in the order above, fixed by the game.
inline constexpr std::uint32_t kFirstPosition = 407;

inline constexpr std::uint32_t kGlowObjects = 3;

inline constexpr VarRow kVars[] = {
    {"mo_Holder", type::Object, 0},
    {"mf_RestTime", type::Float, 4},
    {"mi_SpareHeld", type::Int, 8},
    {"mf_FlightProgress", type::Float, 12},
    {"mi_WornHeld", type::Int, 16},
    {"mf_BlinkTimer", type::Float, 20},
    {"mi_Durability", type::Int, 24},
    {"mi_Registered", type::Int, 28},
    {"mf_FlightTime", type::Float, 32},
    {"mi_State", type::Int, 36},
    {"mi_MainHeld", type::Int, 40},
    {"mi_Thrown", type::Int, 44},
    {"mi_StrongThrow", type::Int, 48},
    {"mi_GripHeld", type::Int, 52},
    {"mf_DropTime", type::Float, 56},
    {"mv_ThrowDirection", type::Vector, 60},
    {"mo_RestTarget", type::Object, 72},
    {"mi_WeaponType", type::Int, 76},
    {"mi_CanFall", type::Int, 80},
    {"mo_WornHolder", type::Object, 84},
    {"mv_ImpactPoint", type::Vector, 88},
    {"mi_SpareSlot", type::Int, 100},
    {"mf_SpinAngle", type::Float, 104},
    {"mi_HurtParam", type::Int, 108},
    // Also read as an object word by the models that look for an enemy's weapon at this byte.
    {"mi_ThrowDamage", type::Int, 112},
    {"mi_GripValue", type::Int, 116},
    {"mi_GripApplied", type::Int, 120},
    {"mi_Spare_124", type::Int, 124},
    {"mi_SpareApplied", type::Int, 128},
    {"mi_FallStarted", type::Int, 132},
    {"mi_HoldMode", type::Int, 136},
    {"mi_Floating", type::Int, 140},
    {"mo_Anchor", type::Object, 144},
    {"mai_Spare_148", type::Int, 148, Storage::PlainRun, 2},
    {"mf_FloatSpin", type::Float, 156},
    {"mv_ThrowStart", type::Vector, 160},
    {"mv_FlightStep", type::Vector, 172},
    {"mi_MainApplied", type::Int, 184},
    {"mai_Spare_188", type::Int, 188, Storage::PlainRun, 3},
    {"mf_ThrowSpeed", type::Float, 200},
    {"mai_Spare_204", type::Int, 204, Storage::PlainRun, 2},
    {"mo_GripHolder", type::Object, 212},
    {"mi_Value216", type::Int, 216},
    {"mi_Value220", type::Int, 220},
    {"mv_ThrowTarget", type::Vector, 224},
    {"mi_MainValue", type::Int, 236},
    // The multiplier of its damage value that the player reads from a weapon in his second hand.
    {"mi_Value240", type::Int, 240},
    {"mi_RegisteredApplied", type::Int, 244},
    {"mi_Spare_248", type::Int, 248},
    {"mao_GlowObjects", type::Object, 252, Storage::PlainRun, kGlowObjects},
    {"mf_BlinkThreshold", type::Float, 264},
    {"mai_Spare_268", type::Int, 268, Storage::PlainRun, 3},
    {"mo_SpareHolder", type::Object, 280},
    {"mf_ThrowDamageBase", type::Float, 284},
    {"mi_WeaponClass", type::Int, 288},
    {"mo_MainHolder", type::Object, 292},
    {"mi_Spare_296", type::Int, 296},
    {"mi_WornApplied", type::Int, 300},
    {"ms_BlockSound", type::SoundEvent, 304},
    {"mv_TipOffset", type::Vector, 308},
    {"mf_BlinkPeriod", type::Float, 320},
    // Read by the interface as the weapon's warning level.
    {"mi_WarningLevel", type::Int, 324},
    {"mi_Value328", type::Int, 328},
    {"mi_DurabilityMax", type::Int, 332},
    {"mi_CinematicId", type::Int, 336},
};
inline constexpr std::uint32_t kBlockSize = 340;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kReleaseKey, "the combat manager forgets the weapon's holder"},
    {kOnGroundKey, "the ground timers: unregister, freeze, destroy (track 2)"},
    {kPrepareKey, "turns the modifiers off, forbids a fall without an anchor (event 5)"},
    {kInitKey, "fills the durability, floats or registers (event 4)"},
    {kForgetHoldersKey, "every holder forgets the weapon (event 6)"},
    {kFloatAndFallKey, "floating pick-up, or the fall from its anchor (track 2)"},
    {kThrownFlightKey, "the thrown flight, its hit and its rest (track 2)"},
    {kRewindRestoreKey, "brings the holders in line with the restored flags (event 7)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Weapon",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x35,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kInitKey, kPrepareKey, kForgetHoldersKey, kRewindRestoreKey}},
};

} // namespace scripts::Weapon
