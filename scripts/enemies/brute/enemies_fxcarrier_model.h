// The description of the effect carrier: one of five variants of three one-shot particle generators fired
// at a target, and five variants of three continuous ones carried on it. The reference removals of other
// models know its model key; their helpers clear its target at byte 16 and its referrer at byte 28.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Enemies_FXCarrier
{

// The four behaviour keys return in kKeys and, apart from kUpdateKey, in the events of kModel. A
// changed value has to stay the same in whatever refers to the behaviour by number.
inline constexpr std::uint32_t kModelKey = 0x1301409F;
inline constexpr std::uint32_t kInitKey = 0x1301409b;
inline constexpr std::uint32_t kStartKey = 0x1301409c;
inline constexpr std::uint32_t kUpdateKey = 0x130140b1;
inline constexpr std::uint32_t kReleaseKey = 0x130140bf;

// The product of the two sizes is the element count of both generator tables: 3 * 5 = 15
// references.
inline constexpr std::uint32_t kGenerators = 3;
inline constexpr std::uint32_t kVariants = 5;

// Offsets are in bytes. Each two-dimensional table takes 68 bytes, 15 references of 4 bytes and 8
// bytes more, so the first runs from 32 to 100 and the second from 104 to 172. A float's starting
// value is given as its raw bits, hence the bit_cast.
inline constexpr VarRow kVars[] = {
    {"mi_CarrierState", type::Int, 0},
    {"mv_CarrierOffset", type::Vector, 4},
    {"mo_CarrierTarget", type::Object, 16},
    {"mf_CarrierTimer", type::Float, 20},
    {"mi_CarrierFollow", type::Int, 24},
    {"mo_CarrierReferrer", type::Object, 28},
    // Element (generator, variant): the variant runs fastest.
    {.name = "mao_CarrierOneShot",
     .type = type::Object,
     .offset = 32,
     .storage = Storage::AiArray,
     .count = kGenerators * kVariants,
     .dims = {kVariants, kGenerators}},
    {"mi_CarrierVariant", type::Int, 100},
    {.name = "mao_CarrierContinuous",
     .type = type::Object,
     .offset = 104,
     .storage = Storage::AiArray,
     .count = kGenerators * kVariants,
     .dims = {kVariants, kGenerators}},
    {"mb_CarrierAutoStart", type::Int, 172},
    {"mf_CarrierDefaultDuration", type::Float, 176, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(1.0f)},
};
// The last row starts at 176 and holds 4 bytes, which gives 180.
inline constexpr std::uint32_t kBlockSize = 180;
// A row that is added, moved or resized has to pass this check together with kBlockSize, or the
// build stops.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "not started, no target and no referrer (event 5)"},
    {kStartKey, "idle, or attached at its own place when it starts by itself (event 4)"},
    {kUpdateKey, "carries the continuous generators while attached (track 2)"},
    {kReleaseKey, "the weapon target and the referrer drop their references (event 6)"},
};

// The position in the events list is the event number: the start is at 4, the init at 5 and the
// release at 6. The track list is empty, so kUpdateKey is not placed on track 2 by this
// description.
inline constexpr ModelDescription kModel = {
    .name = "Enemies_FXCarrier",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x8AA,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, kReleaseKey}},
};

// The handles find their rows by name, so a renamed row needs the same new string here, and the
// C++ type has to fit the row's type.
inline constexpr auto mi_CarrierState = VarOf<std::int32_t>(kVars, "mi_CarrierState");
inline constexpr auto mv_CarrierOffset = VarOf<MATH_Vector>(kVars, "mv_CarrierOffset");
inline constexpr auto mo_CarrierTarget = VarOf<std::uint32_t>(kVars, "mo_CarrierTarget");
inline constexpr auto mf_CarrierTimer = VarOf<float>(kVars, "mf_CarrierTimer");
inline constexpr auto mi_CarrierFollow = VarOf<std::int32_t>(kVars, "mi_CarrierFollow");
inline constexpr auto mo_CarrierReferrer = VarOf<std::uint32_t>(kVars, "mo_CarrierReferrer");
// With the variant running fastest, generator 1 and variant 2 give element 1 * 5 + 2 = 7.
inline constexpr auto mao_CarrierOneShot = Array2Of<std::uint32_t>(kVars, "mao_CarrierOneShot");
inline constexpr auto mi_CarrierVariant = VarOf<std::int32_t>(kVars, "mi_CarrierVariant");
inline constexpr auto mao_CarrierContinuous = Array2Of<std::uint32_t>(kVars, "mao_CarrierContinuous");
inline constexpr auto mb_CarrierAutoStart = VarOf<std::int32_t>(kVars, "mb_CarrierAutoStart");
inline constexpr auto mf_CarrierDefaultDuration = VarOf<float>(kVars, "mf_CarrierDefaultDuration");
// Other models' helpers write to these two bytes directly, so a shifted layout must fail here and
// not at run time.
static_assert(mo_CarrierTarget.offset == 16 && mo_CarrierReferrer.offset == 28);

} // namespace scripts::Enemies_FXCarrier
