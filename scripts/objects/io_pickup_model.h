// The description of the pickup: a collectible that hovers and pulses, is collected by the player (its
// collect animation, then gone for good) or gives its reward to the interface.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_Pickup
{

// These keys stand for the pickup's functions. kKeys below describes each of them, while kModel
// places six on the starting tracks and events; the other four appear in kKeys alone.
inline constexpr std::uint32_t kStartKey = 0x320000D7;
inline constexpr std::uint32_t kInitKey = 0x320000D8;
inline constexpr std::uint32_t kResetKey = 0x320000D9;
inline constexpr std::uint32_t kMessagesKey = 0x320000DA;
inline constexpr std::uint32_t kHoverKey = 0x3300012C;
inline constexpr std::uint32_t kAfterCollectKey = 0x3300012E;
inline constexpr std::uint32_t kRemoveKey = 0x32001167;
inline constexpr std::uint32_t kBlinkKey = 0x330007A0;
inline constexpr std::uint32_t kCollectKey = 0x24017AF8;
inline constexpr std::uint32_t kSaveKey = 0x3203FB35;

// Five 4-byte entries fill offsets 60 to 79, right up to mf_PulseTime at 80, so a larger count
// means moving the later rows.
inline constexpr std::uint32_t kVisuals = 5;

inline constexpr VarRow kVars[] = {
    {"mi_BlinkElement", type::Int, 0},
    {"mf_BlinkTime", type::Float, 8},
    {"mb_Destroyed", type::Int, 12},
    {"mf_CollectTime", type::Float, 16},
    {"mf_HoverTime", type::Float, 20},
    {"mo_CollectTarget", type::Object, 24},
    {"mf_PulsePhase", type::Float, 28},
    {"mf_PulseTo", type::Float, 32},
    {"mf_PulseFrom", type::Float, 36},
    {"mo_Relay", type::Object, 40},
    {"mi_PickupMode", type::Int, 48},
    {"mi_ModeValue", type::Int, 52},
    {"mao_Visuals", type::Object, 60, Storage::PlainRun, kVisuals},
    {"mf_PulseTime", type::Float, 80},
    {"mf_Amount", type::Float, 84},
    {"mf_HoverDivisor", type::Float, 88},
    {"mk_owner", type::Int, 96, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mv_RestPosition", type::Vector, 100},
    {"mi_CollectSteps", type::Int, 112},
    {"mo_Receiver", type::Object, 116},
};
// The last row, mo_Receiver, starts at 116 and takes 4 bytes, which gives 120. A row added after
// it must raise this size too.
inline constexpr std::uint32_t kBlockSize = 120;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kStartKey, "restores, registers, the removal listener, then the message loop (track 0)"},
    {kInitKey, "receives, empties the visuals, checks the owner (event 5)"},
    {kResetKey, "rest position, pulse values, the mode's amount (event 4)"},
    {kMessagesKey, "collection, reward, relay, removal, checkpoint (track 0)"},
    {kHoverKey, "hovers and pulses (track 1)"},
    {kAfterCollectKey, "removes the pickup 2 s after its collection (track 2)"},
    {kRemoveKey, "saves, leaves the typed list, destroys the visuals (listener of event 6)"},
    {kBlinkKey, "fades the glow in, or blinks the visual's elements (track 3)"},
    {kCollectKey, "the collect animation (track 2)"},
    {kSaveKey, "saves (event 8)"},
};

// The place in each list is the track or event number: kResetKey stands at event 4, kInitKey at 5
// and kSaveKey at 8, with 0 for an empty place. Track 2 starts empty because the collect animation
// and the later removal are put on it when needed. Event 6 is empty because kRemoveKey is attached
// as a listener instead.
inline constexpr ModelDescription kModel = {
    .name = "IO_Pickup",
    .key = 0x320000DC,
    .variablesKey = kOwnVariablesFirst + 0xC5,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kStartKey, kHoverKey, 0, kBlinkKey},
             .events = {0, 0, 0, 0, kResetKey, kInitKey, 0, 0, kSaveKey}},
};

} // namespace scripts::IO_Pickup
