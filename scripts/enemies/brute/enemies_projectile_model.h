// The description of the homing projectile. The combat manager's reference removal knows its model key.
// The helper procedures of other models clear its referrer at byte 60: the layout keeps it there.
#pragma once

#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Enemies_Projectile
{

// The reference removal of the combat manager compares against this key, so the two must stay
// equal.
inline constexpr std::uint32_t kModelKey = 0x13018A62;
// The behaviour keys are used in kKeys and kModel, and the source file looks kUpdateKey up at run
// time.
inline constexpr std::uint32_t kDropMessageKey = 0x13018a5c;
inline constexpr std::uint32_t kInitKey = 0x13018a5f;
inline constexpr std::uint32_t kLaunchKey = 0x13018a60;
inline constexpr std::uint32_t kReleaseKey = 0x13018a61;
inline constexpr std::uint32_t kUpdateKey = 0x13018a66;
inline constexpr std::uint32_t kRewindEndKey = 0x1301917a;

// The last field of a row is its starting value as raw 32-bit data: floats go through bit_cast,
// and 0xFFFFFFFF in mi_TrailEntry reads as -1, the mark for no trail entry. Rows without it name
// no starting value.
inline constexpr VarRow kVars[] = {
    {"mf_HitCooldown", type::Float, 0},
    {"mf_Life", type::Float, 4},
    {"mo_VisualTemplate", type::Object, 8},
    {"mo_TrailGenerator", type::Object, 12},
    {"mo_ImpactTemplate", type::Object, 16},
    {"mf_LifeDuration", type::Float, 20, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(4.0f)},
    {"mi_TrailEntry", type::Int, 24, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mo_VisualFX", type::Object, 28},
    {"mf_HitInterval", type::Float, 32, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(1.0f)},
    {"mf_TurnRate_Near", type::Float, 36, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.5f)},
    {"mf_TurnRate_Far", type::Float, 40, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(2.0f)},
    {"mo_Visual", type::Object, 44},
    {"mf_Speed", type::Float, 48, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(3.0f)},
    {"mf_TurnRate", type::Float, 52},
    {"mi_HitStrength", type::Int, 56, Storage::Scalar, 1, 0, 5},
    {"mo_Referrer", type::Object, 60},
};
// Sixteen variables of 4 bytes each make 64 bytes without a gap.
inline constexpr std::uint32_t kBlockSize = 64;
static_assert(LayoutIsSound(kVars, kBlockSize));

// The number in brackets is the track or event on which the behaviour runs, and has to agree with
// kModel and bhv_Launch.
inline constexpr KeyRow kKeys[] = {
    {kDropMessageKey, "takes the last queued message and ignores it (track 0)"},
    {kInitKey, "life, turn rate, no visual yet, the second global object as referrer (event 5)"},
    {kLaunchKey, "track 2 gets the flight (event 4)"},
    {kReleaseKey, "the referrer forgets it, the visual copy goes (event 6)"},
    {kUpdateKey, "flies, steers, hurts, expires and removes itself (track 2)"},
    {kRewindEndKey, "effects off after a rewind that ends on a landed projectile (track 1)"},
};

// The lists are indexed by number: the message drop is on track 0 and the rewind check on track 1
// from the beginning. Track 2 is left out because bhv_Launch, at event 4, puts the flight there.
inline constexpr ModelDescription kModel = {
    .name = "Enemies_Projectile",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x8A9,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kDropMessageKey, kRewindEndKey}, .events = {0, 0, 0, 0, kLaunchKey, kInitKey, kReleaseKey}},
};

inline constexpr auto mf_HitCooldown = VarOf<float>(kVars, "mf_HitCooldown");
// Positive in flight, zero or below after the landing, and down to kRemoveAfter before the
// removal.
inline constexpr auto mf_Life = VarOf<float>(kVars, "mf_Life");
inline constexpr auto mo_VisualTemplate = VarOf<std::uint32_t>(kVars, "mo_VisualTemplate");
inline constexpr auto mo_TrailGenerator = VarOf<std::uint32_t>(kVars, "mo_TrailGenerator");
// Doubles as the landing mark: Land sets it to null, and bhv_Update lands only while it is set.
inline constexpr auto mo_ImpactTemplate = VarOf<std::uint32_t>(kVars, "mo_ImpactTemplate");
inline constexpr auto mf_LifeDuration = VarOf<float>(kVars, "mf_LifeDuration");
// Signed, because -1 stands for no entry.
inline constexpr auto mi_TrailEntry = VarOf<std::int32_t>(kVars, "mi_TrailEntry");
// The object on a channel of the visual copy, so it is valid only as long as mo_Visual is.
inline constexpr auto mo_VisualFX = VarOf<std::uint32_t>(kVars, "mo_VisualFX");
inline constexpr auto mf_HitInterval = VarOf<float>(kVars, "mf_HitInterval");
inline constexpr auto mf_TurnRate_Near = VarOf<float>(kVars, "mf_TurnRate_Near");
inline constexpr auto mf_TurnRate_Far = VarOf<float>(kVars, "mf_TurnRate_Far");
inline constexpr auto mo_Visual = VarOf<std::uint32_t>(kVars, "mo_Visual");
inline constexpr auto mf_Speed = VarOf<float>(kVars, "mf_Speed");
// Keeps the rate Steer computed last; each steering step works it out again from the near and far
// rates.
inline constexpr auto mf_TurnRate = VarOf<float>(kVars, "mf_TurnRate");
// Kept as a whole number and turned into a float when the hit is sent.
inline constexpr auto mi_HitStrength = VarOf<std::int32_t>(kVars, "mi_HitStrength");
inline constexpr auto mo_Referrer = VarOf<std::uint32_t>(kVars, "mo_Referrer");
// Helpers of other models clear the referrer by its byte, so a row inserted before it must stop
// the build.
static_assert(mo_Referrer.offset == 60);

} // namespace scripts::Enemies_Projectile
