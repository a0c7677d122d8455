// The description of the effect burst: an ambient generator that, once started, waits an optional random
// delay and then repeats bursts of random length between random pauses; a burst switches particle systems
// on, plays sounds, shakes the camera and ramps a light level; whether it runs is kept under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_EffectBurst
{

// The messages, setup, rewind and save keys are placed in the tables of kModel. kMainKey is not,
// because fn_StartSequence puts the main function on track 4 when a start comes.
inline constexpr std::uint32_t kMessagesKey = 0x70000119;
inline constexpr std::uint32_t kSetupKey = 0x7000011a;
inline constexpr std::uint32_t kMainKey = 0x7000011d;
inline constexpr std::uint32_t kSaveKey = 0x32035abd;
inline constexpr std::uint32_t kAfterRewindKey = 0x320702ef;

// Tied to the literal offsets in kVars: 10 references of 4 bytes fill 84 to 124, where mi_Limited
// begins, so an eleventh would overlap it.
inline constexpr std::uint32_t kSystems = 10;
// Sizes the start and the end sounds alike. Three events of 4 bytes from 128 end at 140, and the
// AiArray keeps 4 bytes more before mi_LightMax at 144.
inline constexpr std::uint32_t kSounds = 3;

// The cpp file looks these rows up by name and type, so renaming a row or changing its type means
// changing its accessor there as well.
inline constexpr VarRow kVars[] = {
    {"mi_LightTarget", type::Int, 0},
    {"mf_TotalTime", type::Float, 4},
    {"mi_BurstPending", type::Int, 8},
    {"mi_LightRamp", type::Int, 12},
    {"mi_LightStep", type::Int, 16},
    {"mf_StartDelay", type::Float, 20},
    {"mi_InBurst", type::Int, 24},
    {"mf_PhaseStart", type::Float, 28},
    {"mf_StartTime", type::Float, 32},
    {"mf_Pause", type::Float, 36},
    {"mi_Started", type::Int, 40},
    {"mf_LightLevel", type::Float, 44},
    {"mf_BurstTime", type::Float, 48},
    {"mf_BurstMin", type::Float, 52},
    {"mi_SoundCount", type::Int, 56},
    {"mi_UseStartDelay", type::Int, 60},
    {"mf_StartDelayMax", type::Float, 64},
    {"mi_UseCamera", type::Int, 68},
    {"mf_BurstMax", type::Float, 72},
    {"mf_CameraStrengthB", type::Float, 76},
    {"mao_Systems", type::Object, 84, Storage::PlainRun, kSystems},
    {"mi_Limited", type::Int, 124},
    {"mas_StartSounds", type::SoundEvent, 128, Storage::AiArray, kSounds},
    {"mi_LightMax", type::Int, 144},
    {"mf_StartDelayMin", type::Float, 148},
    {"mk_owner", type::Int, 152, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_UseSystems", type::Int, 156},
    {"mf_Rise", type::Float, 160},
    {"mi_SystemCount", type::Int, 164},
    {"mas_EndSounds", type::SoundEvent, 168, Storage::AiArray, kSounds},
    {"mf_TotalMin", type::Float, 184},
    {"mf_TotalMax", type::Float, 188},
    {"mf_CameraFactorMin", type::Float, 192},
    {"mf_PauseMin", type::Float, 196},
    {"mf_CameraStrengthA", type::Float, 200},
    {"mi_StartAtOnce", type::Int, 204},
    {"mi_UseSounds", type::Int, 208},
    {"mf_Fall", type::Float, 212},
    {"mf_CameraFactorMax", type::Float, 216},
    {"mi_UseLight", type::Int, 220},
    {"mf_PauseMax", type::Float, 224},
    {"mi_LightMax2", type::Int, 228},
};
// The last row, mi_LightMax2 at 228, plus its 4 bytes.
inline constexpr std::uint32_t kBlockSize = 232;
static_assert(LayoutIsSound(kVars, kBlockSize));
// This and the next line pin the rows that directly follow the two sound arrays, where a wrong
// array size would show first.
static_assert(FindVar(kVars, "mi_LightMax").offset == 144);
static_assert(FindVar(kVars, "mf_TotalMin").offset == 184);

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start, stop, checkpoint (track 0)"},
    {kSetupKey, "checks, systems off, the saved run, a start or receipt (event 5)"},
    {kMainKey, "the start delay, then bursts and pauses (track 4)"},
    {kSaveKey, "saves whether the main function runs (event 8)"},
    {kAfterRewindKey, "runs the main function once as a rewind finishes (event 7)"},
};

// List positions are the track and event numbers. The 0 before kAfterRewindKey keeps event 6
// empty; without it the rewind function would move to event 6 and the save to event 7.
inline constexpr ModelDescription kModel = {
    .name = "IO_EffectBurst",
    .key = kOwnKeyFirst + 0x5A0,
    .variablesKey = kOwnVariablesFirst + 0x5A0,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, 0, kSetupKey, 0, kAfterRewindKey, kSaveKey}},
};

} // namespace scripts::IO_EffectBurst
