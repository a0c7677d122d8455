// The description of the effect trail: three particle generators carried on a target for a time.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"

namespace scripts::Enemies_FXTrail
{

// The init, start and release keys are bound to events in kModel; fn_Attach resolves the update
// key when it needs it.
inline constexpr std::uint32_t kInitKey = 0x130140a3;
inline constexpr std::uint32_t kStartKey = 0x130140a4;
inline constexpr std::uint32_t kUpdateKey = 0x130140c3;
inline constexpr std::uint32_t kReleaseKey = 0x130140c2;

inline constexpr std::uint32_t kGenerators = 3;

// The generator array takes 16 bytes, three references of 4 bytes and 4 bytes more, so the row
// after it starts at 28 + 16 = 44.
inline constexpr VarRow kVars[] = {
    {"mv_TrailOffset", type::Vector, 0},    {"mi_TrailState", type::Int, 12},
    {"mf_TrailTimer", type::Float, 16},     {"mo_TrailTarget", type::Object, 20},
    {"mo_TrailReferrer", type::Object, 24}, {"mao_TrailGenerators", type::Object, 28, Storage::AiArray, kGenerators},
    {"mb_TrailAutoStart", type::Int, 44},
};
// The last row starts at 44 and holds 4 bytes, which gives 48.
inline constexpr std::uint32_t kBlockSize = 48;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "generators off, not started (event 5)"},
    {kStartKey, "idle, or attached to itself when it starts by itself (event 4)"},
    {kUpdateKey, "carries the generators while attached (track 2)"},
    {kReleaseKey, "the referrer drops its reference (event 6)"},
};

// The track list is empty because the update is on track 2 only between fn_Attach and fn_Detach.
// Events are indexed by number: start 4, init 5, release 6.
inline constexpr ModelDescription kModel = {
    .name = "Enemies_FXTrail",
    .key = kOwnKeyFirst + 0x8A6,
    .variablesKey = kOwnVariablesFirst + 0x8A6,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, kReleaseKey}},
};

// The handles find their rows by name, so a row and its string here must be renamed together.
inline constexpr auto mv_TrailOffset = VarOf<MATH_Vector>(kVars, "mv_TrailOffset");
inline constexpr auto mi_TrailState = VarOf<std::int32_t>(kVars, "mi_TrailState");
inline constexpr auto mf_TrailTimer = VarOf<float>(kVars, "mf_TrailTimer");
inline constexpr auto mo_TrailTarget = VarOf<std::uint32_t>(kVars, "mo_TrailTarget");
inline constexpr auto mo_TrailReferrer = VarOf<std::uint32_t>(kVars, "mo_TrailReferrer");
// Indexed from 0 to kGenerators - 1, as the loops over the generators do.
inline constexpr auto mao_TrailGenerators = ArrayOf<std::uint32_t>(kVars, "mao_TrailGenerators");
inline constexpr auto mb_TrailAutoStart = VarOf<std::int32_t>(kVars, "mb_TrailAutoStart");

} // namespace scripts::Enemies_FXTrail
