// The layout of an insert trigger's block, which the camera manager reads when the cinematic a trigger
// started ends.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Cam_InsertTrigger
{

// Fixes where each variable of the trigger's block lies and which functions its tracks and events
// run. kVars gives the name, type and byte offset of each variable, and kModel ties that table to
// the keys of the model and its functions. fn_BeginInsert also reads the flags and the target in
// blocks of another model by these offsets, so 148 and 80 cannot move on their own.
inline constexpr std::uint32_t kModelKey = 0x030040BF;
inline constexpr std::uint32_t kInitKey = 0x030040C2;
inline constexpr std::uint32_t kMainKey = 0x030040C9;
inline constexpr std::uint32_t kMessagesKey = 0x320024FF;
inline constexpr std::uint32_t kOnRemovedKey = 0x3200475E;
inline constexpr std::uint32_t kRestoreKey = 0x3200666A;
inline constexpr std::uint32_t kTimedKey = 0x55000113;

// These counts size the array rows below and also bound the loops over the slots in fn_FreezeWorld
// and fn_EndOnCamera.
inline constexpr std::uint32_t kKeepActiveSlots = 10;
inline constexpr std::uint32_t kHideAtEndSlots = 5;

// An array row takes 4 bytes more than its slots: ten slots of 4 bytes from 84 would end at 124,
// but the next row starts at 128.
inline constexpr VarRow kVars[] = {
    {"mi_State", type::Int, 0},
    {"mb_TimerRunning", type::Int, 4},
    {"mi_UsesLeft", type::Int, 8},
    {"mb_FreezeWorld", type::Int, 12},
    {"mf_StateStart", type::Float, 16},
    {"mi_StartDelayPhase", type::Int, 20},
    {"mb_EndAtOnce", type::Int, 24},
    {"mi_PrevState", type::Int, 28},
    {"mi_EndDelayPhase", type::Int, 32},
    {"mb_TriggerOn", type::Int, 36},
    {"mb_TriggerOff", type::Int, 40},
    {"mf_TriggerTime", type::Float, 44},
    {"mb_FreezeInFight", type::Int, 48},
    {"mi_EntryParam", type::Int, 52},
    {"mf_OutTime", type::Float, 56},
    {"mi_OffMessage", type::Int, 60},
    {"mi_IOValue", type::Int, 64},
    {"mi_StartStyle", type::Int, 68},
    {"mf_StartDelay", type::Float, 72},
    {"mb_LockPlayer", type::Int, 76},
    {"mo_Target", type::Object, 80},
    {"mao_KeepActive", type::Object, 84, Storage::AiArray, kKeepActiveSlots},
    {"mi_OwnerKey", type::Int, 128},
    {"mo_LastTriggerer", type::Object, 132},
    {"mf_EndBlendTime", type::Float, 136},
    {"mi_EndStyle", type::Int, 140},
    {"mf_MinTriggerValue", type::Float, 144},
    {"mi_Flags", type::Int, 148},
    {"mi_OnMessage", type::Int, 152},
    {"mf_PreDelay", type::Float, 156},
    {"mao_HideAtEnd", type::Object, 160, Storage::AiArray, kHideAtEndSlots},
    {"mf_EndDelay", type::Float, 184},
    {"mf_EntryBlendTime", type::Float, 188},
    {"mi_ExitParam", type::Int, 192},
};
// The last row starts at 192 and takes 4 bytes, which gives 196.
inline constexpr std::uint32_t kBlockSize = 196;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "init and re-arm (track 1)"},
    {kMainKey, "waiting and running"},
    {kMessagesKey, "the on and off messages (track 0)"},
    {kOnRemovedKey, "save and leave the interactive-object manager (event 6)"},
    {kRestoreKey, "register and load (event 4)"},
    {kTimedKey, "the delays, the entry move and the exit move"},
};

// The place in each list is the track or event number, so the zeros keep kRestoreKey at event 4
// and kOnRemovedKey at event 6.
inline constexpr ModelDescription kModel = {
    .name = "Cam_InsertTrigger",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x24,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey, kInitKey}, .events = {0, 0, 0, 0, kRestoreKey, 0, kOnRemovedKey}},
};

} // namespace scripts::Cam_InsertTrigger
