// The description of the interface object's model: the two pads' stick state for the other models, the
// environment's particle generators, the checkpoint record's key and the values it keeps, the running
// cinematics, the event videos and the end sequence. The bytes other models read or write hold; the rest
// follow in the model's own order in the free words.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Global
{

// Registered functions.
inline constexpr std::uint32_t kStartKey = 0xBB000038;
inline constexpr std::uint32_t kMainKey = 0xBB000039;
// Shares track 2 with kMainKey, so the main track's work, pad sampling included, rests while this
// function holds the track.
inline constexpr std::uint32_t kWaitMapChangeKey = 0xBB00003B;
inline constexpr std::uint32_t kSetupEffectKey = 0xBB00003D;
inline constexpr std::uint32_t kRestoreKey = 0x0B0044F1;
inline constexpr std::uint32_t kClearPresentKey = 0x13019136;

// The text object whose two strings and effect the start sets up.
inline constexpr std::uint32_t kTextObjectKey = 0x0B0044F7;

// Sizes each per-pad array below, so changing it alters their length and shifts the room that the
// fixed offsets must leave.
inline constexpr std::uint32_t kPads = 2;
// Counts the leading -1 entry as well as the 51 keys. It sizes both the array in the block and the
// constant table that fn_InitKeyTable copies from, so the two stay the same length.
inline constexpr std::uint32_t kKeyTableSize = 52;
inline constexpr std::uint32_t kEventVideos = 13;

// Initial values are given as raw 32-bit patterns, so -1 needs one form for integers and another
// for floats: 0xBF800000 is -1.0f in IEEE 754. Using the integer pattern on a float row would give
// a NaN.
inline constexpr std::uint32_t kMinusOne = 0xFFFFFFFFu;
inline constexpr std::uint32_t kMinusOneFloat = 0xBF800000u;

// Offsets are bytes into the instance block and are written out by hand, so a row that grows
// doesn't push the later ones along. A one-dimensional array takes one word more than its
// elements: mav_PrevLook at 12 needs 24 bytes for two vectors plus 4, and the next row starts at
// 40. The two-dimensional arrays take two words more: mao_FootStepParticles at 488 needs 48 plus
// 8, which ends at 544. Any new row has to fit in a gap, such as the word at 128, or go at the end
// with a larger block.
inline constexpr VarRow kVars[] = {
    {"maf_PrevLookLen", type::Float, 0, Storage::AiArray, kPads},
    {"mav_PrevLook", type::Vector, 12, Storage::AiArray, kPads},
    {"mav_MoveRef", type::Vector, 40, Storage::AiArray, kPads},
    {"maf_MoveRefOldLen", type::Float, 68, Storage::AiArray, kPads},
    {"mav_MoveRefOld", type::Vector, 80, Storage::AiArray, kPads},
    {"maf_MoveSampleTime", type::Float, 108, Storage::AiArray, kPads},
    {"mb_FlushInput", type::Int, 120},
    {"mi_TrapTriggered", type::Int, 124},
    {"mf_ControlLockTime", type::Float, 132},
    {"maf_MoveRefLen", type::Float, 136, Storage::AiArray, kPads},
    {"maf_PrevMoveLen", type::Float, 148, Storage::AiArray, kPads},
    {"mab_MoveSampling", type::Int, 160, Storage::AiArray, kPads},
    {"mav_PrevMove", type::Vector, 172, Storage::AiArray, kPads},
    {"mi_EffectId", type::Int, 200},
    {.name = "mf_EndFadeStart", .type = type::Float, .offset = 204, .init = kMinusOneFloat},
    {"mi_RunningCinematics", type::Int, 208},
    {"mi_TurnMark", type::Int, 212},
    {"mav_Move", type::Vector, 216, Storage::AiArray, kPads},
    {"mi_TimeAttackMode", type::Int, 244},
    {"mi_Registered", type::Int, 248},
    {.name = "mi_ReinitCinematic", .type = type::Int, .offset = 252, .init = kMinusOne},
    {"mi_CheckpointBits", type::Int, 256},
    {"mi_EndMode", type::Int, 260},
    {"mi_EndCountdown", type::Int, 264},
    {"mi_Counters", type::Int, 268},
    {"maf_LookLen", type::Float, 272, Storage::AiArray, kPads},
    {.name = "mf_EndStart", .type = type::Float, .offset = 284, .init = kMinusOneFloat},
    {"mi_RecordClearCountdownB", type::Int, 288},
    {"mi_EndWorld", type::Int, 292},
    {"mao_PlayerSlotA", type::Object, 304, Storage::AiArray, kPads},
    {"mi_StateValue", type::Int, 316},
    {"mao_WeaponHitParticles", type::Object, 320, Storage::AiArray, 6},
    {"mf_MapChangeFade", type::Float, 348},
    {"mb_EndReached", type::Int, 352},
    {"mav_Look", type::Vector, 356, Storage::AiArray, kPads},
    {"mao_StepParticles", type::Object, 384, Storage::AiArray, 5},
    {"maf_MoveLen", type::Float, 408, Storage::AiArray, kPads},
    {"mi_RecordClearCountdownA", type::Int, 420},
    {.name = "mi_CheckpointRecord", .type = type::Int, .offset = 424, .init = kMinusOne},
    {"mf_InputLockStart", type::Float, 428},
    {"mas_EventVideos", type::String, 432, Storage::AiArray, kEventVideos},
    {.name = "mao_FootStepParticles",
     .type = type::Object,
     .offset = 488,
     .storage = Storage::AiArray,
     .count = 12,
     .dims = {6, 2}},
    {.name = "mao_StepLayerParticles",
     .type = type::Object,
     .offset = 544,
     .storage = Storage::AiArray,
     .count = 10,
     .dims = {5, 2}},
    {"mi_FlagAge", type::Int, 592},
    {"mf_MapChangeStart", type::Float, 596},
    {"mi_RunningTotal", type::Int, 600},
    {"mai_KeyTable", type::Int, 604, Storage::AiArray, kKeyTableSize},
    {"mo_Talvan", type::Object, 816},
    {.name = "mi_EndFadeEffect", .type = type::Int, .offset = 820, .init = kMinusOne},
    {"mi_CheckpointWord1", type::Int, 824},
    {"mb_Flag", type::Int, 828},
    {"mo_AshWraight", type::Object, 832},
    {"mi_CheckpointBits2", type::Int, 836},
    {"mi_Hold", type::Int, 840},
    {"mao_PlayerSlotB", type::Object, 852, Storage::AiArray, kPads},
};
// The end of the last row: mao_PlayerSlotB starts at 852 and takes two objects of 4 bytes plus one
// word, 12 in all.
inline constexpr std::uint32_t kBlockSize = 864;
// Checked while compiling, so an unsound table stops the build instead of corrupting variables at
// run time.
static_assert(LayoutIsSound(kVars, kBlockSize));
// Pins this offset and the next, so an edit to either row can't pass unnoticed.
static_assert(FindVar(kVars, "mi_RunningCinematics").offset == 208);
static_assert(FindVar(kVars, "mai_KeyTable").offset == 604);
// The checkpoint's restore raises the control lock at this byte.
static_assert(FindVar(kVars, "mf_ControlLockTime").offset == 132);

// Pairs the function keys with a description of their role; which of them are bound from the
// outset is decided by the data in kModel.
inline constexpr KeyRow kKeys[] = {
    {kStartKey, "generators, texts and effects, then the main track (track 2 at start)"},
    {kMainKey, "pads, messages, world re-initialisation and the end sequence (track 2)"},
    {kWaitMapChangeKey, "track 2 while a map change fades out"},
    {kSetupEffectKey, "the object's own effect"},
    {kRestoreKey, "restores the checkpoint once per world load (event 5)"},
    {kClearPresentKey, "lowers the universe's presence flag (event 6)"},
};

// The position in each list is the slot number: kStartKey sits at index 2 and so begins on track
// 2, while kRestoreKey and kClearPresentKey answer events 5 and 6. Zeros fill the slots without a
// function. The main and wait functions are absent because they are switched onto track 2 later.
inline constexpr ModelDescription kModel = {
    .name = "Global",
    .key = kOwnKeyFirst + 0x26,
    .variablesKey = kOwnVariablesFirst + 0x26,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kStartKey}, .events = {0, 0, 0, 0, 0, kRestoreKey, kClearPresentKey}},
};

} // namespace scripts::Global
