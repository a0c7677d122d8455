// The description of the twin fader: a two-sided installation whose halves, each with its fading object,
// shown object, modifier, particle systems and delayed particle systems, fade in and out by Events 110
// and 111 with a side selector; it registers with the interactive-object manager.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_TwinFader
{

// These keys tie the model to its functions: the fade and message keys are looked up through the
// cache in Functions(), the other three are placed in the model's event list.
inline constexpr std::uint32_t kMessagesKey = 0x3300e6f0;
inline constexpr std::uint32_t kEnableReceiveKey = 0x3300e6f3;
inline constexpr std::uint32_t kInitKey = 0x3300e6f4;
inline constexpr std::uint32_t kUnregisterKey = 0x3300e6f5;
inline constexpr std::uint32_t kFadeKey = 0x33013509;

// Sizes a side's delayed systems, their delays and their started flags alike, because one index
// runs through all three.
inline constexpr std::uint32_t kDelayed = 3;
inline constexpr std::uint32_t kParticles = 4;

// The third value of a row is the variable's place in the block, in bytes. The handles in
// io_twinfader.cpp find their rows by name, so a renamed row must be renamed there too.
inline constexpr VarRow kVars[] = {
    {"mai_Delayed1Started", type::Int, 4, Storage::PlainRun, kDelayed},
    {"mo_Modifier1", type::Object, 16},
    {"maf_Delay1", type::Float, 20, Storage::AiArray, kDelayed},
    {"mao_Particles1", type::Object, 40, Storage::PlainRun, kParticles},
    {"mao_ActivateTargets", type::Object, 60, Storage::PlainRun, 2},
    {"mi_Graphic2", type::Int, 116},
    {"mi_Sides", type::Int, 120},
    {"mi_IOId", type::Int, 124, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_Element2", type::Int, 128},
    {"mai_Delayed2Started", type::Int, 136, Storage::PlainRun, kDelayed},
    {"mf_FadeStart", type::Float, 148},
    {"mo_Shown1", type::Object, 152},
    {"mi_Graphic1", type::Int, 156},
    {"maf_Delay2", type::Float, 160, Storage::AiArray, kDelayed},
    {"mf_FadeTime", type::Float, 176},
    {"mo_Shown2", type::Object, 180},
    {"mi_Element1", type::Int, 184},
    {"mao_Particles2", type::Object, 192, Storage::PlainRun, kParticles},
    {"mf_FadeFrom", type::Float, 208},
    {"mi_FadeIn", type::Int, 212},
    {"mao_Delayed1", type::Object, 220, Storage::PlainRun, kDelayed},
    {"mao_Delayed2", type::Object, 236, Storage::PlainRun, kDelayed},
    {"mao_Structure", type::Object, 296, Storage::PlainRun, 12},
    {"mao_Ambient", type::Object, 348, Storage::PlainRun, 8},
    {"mo_Fader1", type::Object, 380},
    {"mo_Fader2", type::Object, 384},
    {"mo_Modifier2", type::Object, 388},
    {"mao_ActivateNotify", type::Object, 444, Storage::PlainRun, 2},
};
// The end of the last row: mao_ActivateNotify begins at 444 and holds two objects of 4 bytes,
// which gives 452.
inline constexpr std::uint32_t kBlockSize = 452;
// Checks the rows against the block size while compiling, so a change that LayoutIsSound rejects
// stops the build.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "activation, fades, switch-offs and the shutdown by Events 110 and 111 (track 0)"},
    {kEnableReceiveKey, "turns message receipt on (event 5)"},
    {kInitKey, "registers, asks for its state, the message function (event 4)"},
    {kUnregisterKey, "leaves the manager (event 6)"},
    {kFadeKey, "the selected sides' fade and their delayed systems (track 2)"},
};

// The position in the events list is the event number: initialisation stands at 4, message receipt
// at 5 and leaving the manager at 6, with 0 where there is no function. The track list is empty
// because bhv_Init and StartFade set their tracks at run time.
inline constexpr ModelDescription kModel = {
    .name = "IO_TwinFader",
    .key = kOwnKeyFirst + 0x5A3,
    .variablesKey = kOwnVariablesFirst + 0x5A3,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kInitKey, kEnableReceiveKey, kUnregisterKey}},
};

} // namespace scripts::IO_TwinFader
