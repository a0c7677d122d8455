// The description of the falling box: it hangs until triggered, then drops at a constant speed to the
// height of its resting copy, which replaces it; starting and landing each tell up to five receivers, and
// whether it landed is kept under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_FallingBox
{

// Each key names one registered function. The table of events below and the key cache in the code
// file refer to the functions by these values, so they must stay distinct.
inline constexpr std::uint32_t kMessagesKey = 0x3300bc57;
inline constexpr std::uint32_t kSetup1Key = 0x3300bc5a;
inline constexpr std::uint32_t kSetup2Key = 0x3300bc5b;
inline constexpr std::uint32_t kSaveKey = 0x3300bc5c;
inline constexpr std::uint32_t kFallKey = 0x3300bc5d;
inline constexpr std::uint32_t kReconcileKey = 0x3300bc88;

// Length of the id, target and delay lists for both starting and landing; SendAll walks all three
// with this one count.
inline constexpr std::uint32_t kMessages = 5;

// Each row gives name, type and byte offset. The last value of mk_owner and mi_SoundId,
// 0xFFFFFFFF, reads as -1 in a signed int, which for mi_SoundId is kNoSound.
inline constexpr VarRow kVars[] = {
    {"mi_Falling", type::Int, 0},
    {"mi_Started", type::Int, 4},
    {"mf_Drop", type::Float, 8},
    {"maf_LandDelay", type::Float, 12, Storage::AiArray, kMessages},
    {"mf_StartZ", type::Float, 36},
    {"ms_FallSound", type::SoundEvent, 40},
    {"mo_Rest", type::Object, 44},
    {"mi_GraphicObject", type::Int, 48},
    {"mai_StartMsgId", type::Int, 56, Storage::PlainRun, kMessages},
    {"mf_Speed", type::Float, 76},
    {"mai_LandMsgId", type::Int, 84, Storage::PlainRun, kMessages},
    {"mi_Element", type::Int, 104},
    {"mf_VisualParam", type::Float, 108},
    {"mi_Landed", type::Int, 112},
    {"mao_StartTargets", type::Object, 120, Storage::PlainRun, kMessages},
    {"mk_owner", type::Int, 140, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"maf_StartDelay", type::Float, 144, Storage::AiArray, kMessages},
    {"mao_LandTargets", type::Object, 172, Storage::PlainRun, kMessages},
    {"mi_SoundGroup", type::Int, 192},
    {"mi_SoundId", type::Int, 196, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
};
// The last row starts at 196 and takes 4 bytes, which gives 200. A new row at the end must raise
// this too.
inline constexpr std::uint32_t kBlockSize = 200;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start, stop, checkpoint (track 0)"},
    {kSetup1Key, "its start height and visual parameter, receipt on (event 5)"},
    {kSetup2Key, "the tracks, the drop to its resting copy, the saved landing (event 4)"},
    {kSaveKey, "stops the fall sound and saves (event 8)"},
    {kFallKey, "drops to the resting copy's height (track 2)"},
    {kReconcileKey, "puts the visuals back in line after a rewind (event 7)"},
};

// The place in the events list is the event number: kSetup2Key stands at 4, kSetup1Key at 5,
// kReconcileKey at 7 and kSaveKey at 8. No track is filled here, because bhv_Setup2 and
// fn_StartFall switch tracks 0 and 2 themselves.
inline constexpr ModelDescription kModel = {
    .name = "IO_FallingBox",
    .key = kOwnKeyFirst + 0x2E1,
    .variablesKey = kOwnVariablesFirst + 0x2E1,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kSetup2Key, kSetup1Key, 0, kReconcileKey, kSaveKey}},
};

} // namespace scripts::IO_FallingBox
