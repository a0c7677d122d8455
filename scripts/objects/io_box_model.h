// The description of the box: a dynamic object that the player pushes and pulls, that may tip over an
// edge, fall and land, that blocks the navigation grid under it and keeps its position in a saved record.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_Box
{

// The keys of the model and its functions. Three functions are tied to events in kModel; the
// pushed and tipping ones are put on track 2 by key while the box runs, so a key changed here must
// still name the same function.
inline constexpr std::uint32_t kModelKey = 0xB6002471;
inline constexpr std::uint32_t kInitKey = 0xB6002469;
inline constexpr std::uint32_t kMessagesKey = 0xB600246A;
inline constexpr std::uint32_t kFallKey = 0xB600246B;
inline constexpr std::uint32_t kPushedKey = 0xB600246C;
inline constexpr std::uint32_t kRemoveKey = 0x32001160;
inline constexpr std::uint32_t kTipKey = 0x7B01B361;
inline constexpr std::uint32_t kSettleKey = 0x7B01B374;
inline constexpr std::uint32_t kFallDelayKey = 0x7B029981;
inline constexpr std::uint32_t kSaveKey = 0x32054729;
// The function of the model's data that message 105 puts on track 2; it has no compiled form.
inline constexpr std::uint32_t kDataTrackKey = 0xB600246E;

// All bits set, which reads as -1 in a signed Int. It stands in the rows of mi_IOId and mk_owner,
// where 0 could not be told from a real number.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Offsets are in bytes and follow the block, not the order of use: a Vector takes 12, so
// mv_InitPosition at 24 ends where mi_MotionState starts at 36. Some ranges, such as 8 to 19, have
// no row. The six entries of mao_Blockers are indexed by Slot, while mai_AllowedDirections holds
// direction numbers and is searched, so its order does not matter. mk_PushStopSound must stay at
// 204, because fn_GetPushStopSound reads that offset from objects of other models too.
inline constexpr VarRow kVars[] = {
    {"mb_LeashBroken", type::Int, 0},
    {"mf_GrabbedLength", type::Float, 4},
    {"mo_DistanceTarget", type::Object, 20},
    {"mv_InitPosition", type::Vector, 24},
    {"mi_MotionState", type::Int, 36},
    {"mv_InitSight", type::Vector, 40},
    {"mb_FallFlag", type::Int, 52},
    {"mao_Blockers", type::Object, 60, Storage::PlainRun, 6},
    {"mf_FallStartTime", type::Float, 96},
    {"mv_LastPosition", type::Vector, 100},
    {"mv_InitSight2", type::Vector, 112},
    {"mf_EventObject_Length_A", type::Float, 124},
    {"mv_InitSight3", type::Vector, 128},
    {"mf_EventObject_Length_B", type::Float, 140},
    {"mai_AllowedDirections", type::Int, 148, Storage::PlainRun, 6},
    {"mf_ShoveLength", type::Float, 172},
    {"mk_PushStopSound", type::SoundEvent, 204},
    {"mv_BoundsMax", type::Vector, 208},
    {"mi_IOId", type::Int, 220, Storage::Scalar, 1, 0, kNone},
    {"mk_PushStartSound", type::SoundEvent, 224},
    {"mb_RestrictDirections", type::Int, 228},
    {"mb_Leash", type::Int, 232},
    {"mf_LeashLength", type::Float, 236},
    {"mi_GridShape", type::Int, 240},
    {"mb_PushLocked", type::Int, 244},
    {"mf_ShovePause", type::Float, 248},
    {"mb_MarkGrid", type::Int, 256},
    {"mb_CanTip", type::Int, 260},
    {"mv_GridPosition", type::Vector, 264},
    {"mv_ShoveDirection", type::Vector, 276},
    {"mi_PushParam", type::Int, 296},
    {"mo_Emitter", type::Object, 300},
    {"mao_EventObjects", type::Object, 308, Storage::PlainRun, 2},
    {"mk_owner", type::Int, 316, Storage::Scalar, 1, 0, kNone},
    {"mb_Shoving", type::Int, 320},
    {"mb_TargetFarther", type::Int, 324},
    {"mv_HomePosition", type::Vector, 328},
    {"mf_FallDelay", type::Float, 340},
    {"mf_ShoveDone", type::Float, 344},
    {"mf_TargetDistance", type::Float, 348},
    {"mv_GridMin", type::Vector, 352},
    {"mk_PushLoopSound", type::SoundEvent, 364},
    {"mv_GridMax", type::Vector, 368},
    {"mo_Memory", type::Object, 384},
    {"mi_GridValue", type::Int, 388},
    {"mo_Memory2", type::Object, 412},
};
// mo_Memory2, the last variable, starts at 412 and takes 4 bytes.
inline constexpr std::uint32_t kBlockSize = 416;
// Checks the rows against the block size while compiling, so a bad offset stops the build.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "set-up: dynamics, checks, emitter, registration, restore (event 5)"},
    {kMessagesKey, "messages and the grid marking (track 0)"},
    {kFallKey, "falling and landing (track 2)"},
    {kPushedKey, "shoved or held (track 2)"},
    {kRemoveKey, "leaves the manager, destroys the emitter, saves (event 6)"},
    {kTipKey, "tipping over an edge or dropping from it (track 2)"},
    {kSettleKey, "snaps a tipping box at rest"},
    {kFallDelayKey, "waits for a delayed fall (track 2)"},
    {kSaveKey, "saves the position (event 8)"},
};

// The place in events is the event number, from 0: kInitKey is at 5, kRemoveKey at 6 and kSaveKey
// at 8. No track is filled here.
inline constexpr ModelDescription kModel = {
    .name = "IO_Box",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0xA9,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, 0, kInitKey, kRemoveKey, 0, kSaveKey}},
};

} // namespace scripts::IO_Box
