// The description of the mover: up to five parts that translate along or turn about one of their axes
// when it is started, each over its own time, telling its linked objects and the GPs when all arrived.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_Mover
{

// Describes the mover as data. The function keys are named first, kVars then gives the type, byte
// offset and storage of the variables, and kKeys notes the role of the functions behind the keys.
// kModel ties these together with the block size and an event table that picks functions by key. A
// key, its row in kKeys and its place in the event table have to be changed together.
inline constexpr std::uint32_t kMessagesKey = 0x3200111E;
inline constexpr std::uint32_t kMoveKey = 0x32001125;
inline constexpr std::uint32_t kInitKey = 0x32001126;
inline constexpr std::uint32_t kStartKey = 0x32001127;
inline constexpr std::uint32_t kSaveKey = 0x32001128;

// Sizes the per-part rows of kVars, so raising it shifts the offsets after them and the block size
// too.
inline constexpr std::uint32_t kParts = 5;

// Rows run in ascending offset. An AiArray has four bytes after its elements that no row covers, a
// PlainRun four before them: maf_Progress fills 0 to 19 and mf_StartTime follows at 24, while
// mb_Done ends at 32 and mai_PartState begins at 36. A new row has to leave the same gaps.
inline constexpr VarRow kVars[] = {
    {"maf_Progress", type::Float, 0, Storage::AiArray, kParts},
    {"mf_StartTime", type::Float, 24},
    {"mb_Done", type::Int, 28},
    {"mai_PartState", type::Int, 36, Storage::PlainRun, kParts},
    {"mi_Step", type::Int, 56},
    {"mai_PartMotion", type::Int, 64, Storage::PlainRun, kParts},
    {"mb_IgnoreOff", type::Int, 84},
    {"mai_GridAtEnd", type::Int, 92, Storage::PlainRun, kParts},
    {"mai_GridValueB", type::Int, 116, Storage::PlainRun, kParts},
    {"mi_IOId", type::Int, 136, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"maf_Duration", type::Float, 140, Storage::AiArray, kParts},
    {"mai_EndSoundGroup", type::Int, 168, Storage::PlainRun, kParts},
    {"mai_AxisCode", type::Int, 192, Storage::PlainRun, kParts},
    {"maf_Distance", type::Float, 212, Storage::AiArray, kParts},
    {"mao_Parts", type::Object, 240, Storage::PlainRun, kParts},
    {"mai_GridAtEndB", type::Int, 264, Storage::PlainRun, kParts},
    {"mb_Repeatable", type::Int, 284},
    {"maf_Angle", type::Float, 288, Storage::AiArray, kParts},
    {"mb_SoundsAsMusic", type::Int, 312},
    {"mak_LoopSound", type::SoundEvent, 316, Storage::AiArray, kParts},
    {"mak_EndSound", type::SoundEvent, 340, Storage::AiArray, kParts},
    {"mk_owner", type::Int, 364, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mao_Notify", type::Object, 372, Storage::PlainRun, 2},
    {"mb_Rearm", type::Int, 380},
    {"mai_StartSoundGroup", type::Int, 388, Storage::PlainRun, kParts},
    {"mai_GridValue", type::Int, 412, Storage::PlainRun, kParts},
    {"mak_StartSound", type::SoundEvent, 432, Storage::AiArray, kParts},
    {"mav_StartPosition", type::Vector, 456, Storage::AiArray, kParts},
    {"mai_LoopSoundGroup", type::Int, 524, Storage::PlainRun, kParts},
    {"mai_PartCollide", type::Int, 548, Storage::PlainRun, kParts},
    {"mav_Axis", type::Vector, 568, Storage::AiArray, kParts},
    {"mb_KeepMatrices", type::Int, 632},
};
// The last row, mb_KeepMatrices, starts at 632 and takes four bytes, which gives 636.
inline constexpr std::uint32_t kBlockSize = 636;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "starts, steps and saves (track 0)"},
    {kMoveKey, "moves the parts to their ends (track 2)"},
    {kInitKey, "axes, start positions and grid (event 5)"},
    {kStartKey, "registers, restores and starts the message loop (event 4)"},
    {kSaveKey, "saves and leaves the manager (event 6)"},
};

// The position in the event list is the event number: 4 starts, 5 initialises, and 6 and 8 share
// kSaveKey. The track list is empty, so the message and move functions are not named here.
inline constexpr ModelDescription kModel = {
    .name = "IO_Mover",
    .key = kOwnKeyFirst + 0xCA,
    .variablesKey = kOwnVariablesFirst + 0xCA,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, kSaveKey, 0, kSaveKey}},
};

} // namespace scripts::IO_Mover
