// The description of the lever with step tables: a lever the player grabs and turns about the vertical
// axis between limits, freely or in quarter turns, which tells receivers of its steps, limits and stops,
// drives slave levers and keeps its angle under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::RotatingLeverEx
{

// The registry table and kKeys below both use these constants, so a changed value reaches both,
// but a new key needs a row in each.
inline constexpr std::uint32_t kModelKey = 0x3e000103;
inline constexpr std::uint32_t kInitKey = 0x3e0000f6;
inline constexpr std::uint32_t kStartKey = 0x3e0000f1;
inline constexpr std::uint32_t kMessagesKey = 0x3e0000ff;
inline constexpr std::uint32_t kWatchKey = 0x3e0000fc;
inline constexpr std::uint32_t kActivationKey = 0x3e0000fa;
inline constexpr std::uint32_t kRemovalKey = 0x3e0000f5;
inline constexpr std::uint32_t kSaveKey = 0x13019191;

// Read as a signed integer this is -1, the id for which fn_Announce sends nothing. The rows of
// mi_IOId, mk_owner and mi_StopIOId carry it, so 0 is not taken for an unset id.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// Entries, directions and quarters of a step table.
inline constexpr std::uint32_t kStepEntries = 20;
// Direction 0 belongs to the positive step event and 1 to the other, as StartMovement sets them.
inline constexpr std::uint32_t kDirections = 2;
// StartMovement wraps the quarter with & 3, so this has to stay 4 unless that mask changes too.
inline constexpr std::uint32_t kQuarters = 4;
// 20 * 2 * 4 = 160 cells for each step table array.
inline constexpr std::uint32_t kStepCells = kStepEntries * kDirections * kQuarters;
// The order is entry, direction, quarter, the same as the index SendTable builds; swapping two of
// them would pick other cells.
inline constexpr std::array<std::uint32_t, 3> kStepDims = {kStepEntries, kDirections, kQuarters};
// Length of the plain lists, such as the event objects with their delays and the slaves.
inline constexpr std::uint32_t kListSize = 10;

// The third field is the byte offset in the instance block, so a row cannot grow without moving
// what follows. A plain list of 10 takes 40 bytes: mai_ActionAtStop at 4128 ends at 4168, where
// mk_owner starts. A step array takes 652 bytes, 12 more than its 160 cells of 4: mai_StepAction_A
// at 108 ends at 760, where mai_StepAction_B starts. Not all offsets are used, for example between
// ms_ReachMin at 96 and mi_Interactive at 104.
inline constexpr VarRow kVars[] = {
    {"mf_MaxAngle", type::Float, 0},
    {"mf_Delta", type::Float, 4},
    {"mi_StepMessagesOn", type::Int, 8},
    {"mi_PrevDirection", type::Int, 12},
    {"mi_Quarter", type::Int, 16},
    {"mi_Direction", type::Int, 20},
    {"mf_MinAngle", type::Float, 24},
    {"mf_TargetAngle", type::Float, 28},
    {"mf_LastStopAngle", type::Float, 32},
    {"mi_ForceStep", type::Int, 36},
    {"mi_Flags", type::Int, 40},
    {"mf_Angle", type::Float, 44},
    {"maf_EventDelays", type::Float, 48, Storage::PlainRun, kListSize},
    {"ms_LeaveMax", type::SoundEvent, 92},
    {"ms_ReachMin", type::SoundEvent, 96},
    {"mi_Interactive", type::Int, 104},
    {"mai_StepAction_A", type::Int, 108, Storage::AiArray, kStepCells, 0, 0, false, kStepDims},
    {"mai_StepAction_B", type::Int, 760, Storage::AiArray, kStepCells, 0, 0, false, kStepDims},
    {"mai_StepSkipOnRefresh_B", type::Int, 1412, Storage::AiArray, kStepCells, 0, 0, false, kStepDims},
    {"ms_ReachMax", type::SoundEvent, 2064},
    {"ms_Stop", type::SoundEvent, 2068},
    {"mi_IOId", type::Int, 2072, Storage::Scalar, 1, 0, kNone},
    {"mi_LimitMessagesOn", type::Int, 2076},
    {"mi_EventObjectCount", type::Int, 2080},
    {"mao_StepTarget_A", type::Object, 2084, Storage::AiArray, kStepCells, 0, 0, false, kStepDims},
    {"mai_StepSkipOnRefresh_A", type::Int, 2736, Storage::AiArray, kStepCells, 0, 0, false, kStepDims},
    {"mao_StepTarget_B", type::Object, 3388, Storage::AiArray, kStepCells, 0, 0, false, kStepDims},
    {"mi_ActivationMessagesOn", type::Int, 4040},
    {"mv_RestSight", type::Vector, 4044},
    {"mai_ActionAtMax", type::Int, 4060, Storage::PlainRun, kListSize},
    {"mi_SoundGroup", type::Int, 4100},
    {"ms_LeaveMin", type::SoundEvent, 4104},
    {"mi_SoundAsMusic", type::Int, 4108},
    {"mf_SlaveFactor", type::Float, 4116},
    {"mai_ActionAtStop", type::Int, 4128, Storage::PlainRun, kListSize},
    {"mk_owner", type::Int, 4168, Storage::Scalar, 1, 0, kNone},
    {"mi_AnnounceOnLoad", type::Int, 4172},
    {"mao_Slaves", type::Object, 4180, Storage::PlainRun, kListSize},
    {"mi_FreeRotation", type::Int, 4220},
    {"maf_StepDelay_B", type::Float, 4224, Storage::AiArray, kStepCells, 0, 0, false, kStepDims},
    {"mi_LockAtLimit", type::Int, 4876},
    {"mao_EventObjects", type::Object, 4884, Storage::PlainRun, kListSize},
    {"mf_ActivationTime", type::Float, 4924},
    {"mi_QuarterMode", type::Int, 4928},
    {"mi_SlaveCount", type::Int, 4936},
    {"ms_StartPositive", type::SoundEvent, 4940},
    {"ms_StartNegative", type::SoundEvent, 4944},
    {"mai_ActionAtMin", type::Int, 4952, Storage::PlainRun, kListSize},
    {"mi_StepValuesOn", type::Int, 4992},
    {"mo_Memory", type::Object, 4996},
    {"mf_ActivationDelay", type::Float, 5000},
    {"mo_MemoryCopy", type::Object, 5004},
    {"mi_StopIOId", type::Int, 5008, Storage::Scalar, 1, 0, kNone},
    {"maf_StepDelay_A", type::Float, 5012, Storage::AiArray, kStepCells, 0, 0, false, kStepDims},
};
// The end of the last array: maf_StepDelay_A at 5012 plus 652 bytes.
inline constexpr std::uint32_t kBlockSize = 5664;
// Stops the build when the rows and the block size do not pass the layout check, so a wrong offset
// that it catches never reaches a running lever.
static_assert(LayoutIsSound(kVars, kBlockSize));

// The event and track numbers in these texts have to be kept in step by hand with the places in
// kModel below.
inline constexpr KeyRow kKeys[] = {
    {kInitKey, "checks the set-up, converts the limits, keeps the rest sight, counts the lists (event 5)"},
    {kStartKey, "registers, restores, sets the limit flags and the orientation (event 4)"},
    {kMessagesKey, "takes every waiting message (track 0)"},
    {kWatchKey, "ends a movement in the first frame nobody turned the lever (track 2)"},
    {kActivationKey, "sends the delayed activation value (track 3)"},
    {kRemovalKey, "leaves the manager and saves (event 6 listener)"},
    {kSaveKey, "saves the state (event 8)"},
};

// The place in each list is the number of the track or event: messages at track 0, start at event
// 4, init at 5 and save at 8, with zeros holding the places between. The watch, activation and
// removal keys are not listed here; Functions() in rotatingleverex.cpp supplies them to the lever
// core instead.
inline constexpr ModelDescription kModel = {
    .name = "RotatingLeverEx",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0xAD,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kStartKey, kInitKey, 0, 0, kSaveKey}},
};

} // namespace scripts::RotatingLeverEx
