// The description of the music zone: a zone that sends one music request when the main actor enters it,
// held back while every linked fight object is idle, and one int kept under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Music_Zone
{

inline constexpr std::uint32_t kMessagesKey = 0x3204b0ed;
inline constexpr std::uint32_t kSetupKey = 0x3204b0f0;
inline constexpr std::uint32_t kStartKey = 0x3204b0f1;
inline constexpr std::uint32_t kSaveKey = 0x3204b0f2;
inline constexpr std::uint32_t kZoneTestKey = 0x130135f3;

inline constexpr std::uint32_t kLinks = 4;

inline constexpr VarRow kVars[] = {
    {"mi_Saved", type::Int, 0},
    {"mi_Inside", type::Int, 4},
    {"mi_RequestOnEntry", type::Int, 8},
    {"mi_MusicRow", type::Int, 12},
    {"mao_Links", type::Object, 20, Storage::PlainRun, kLinks},
    {"mi_LinkCount", type::Int, 40},
    {"mk_owner", type::Int, 44, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"ms_MusicEvent", type::SoundEvent, 48},
};
inline constexpr std::uint32_t kBlockSize = 52;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "7/1 saves the state (track 0)"},
    {kSetupKey, "clears the saved value and counts the links (event 5)"},
    {kStartKey, "restores the saved value, puts the zone test on track 2 (event 4)"},
    {kSaveKey, "saves the state (event 8)"},
    {kZoneTestKey, "the main actor's entry sends the music request (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Music_Zone",
    .key = kOwnKeyFirst + 0x780,
    .variablesKey = kOwnVariablesFirst + 0x780,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kStartKey, kSetupKey, 0, 0, kSaveKey}},
};

} // namespace scripts::Music_Zone
