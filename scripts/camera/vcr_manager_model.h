// The rewind manager's block and registered functions. The block time sits at 32, where the models that
// limit a rewind write it; the eight bytes before it are unused.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::VCR_Manager
{

inline constexpr std::uint32_t kObjectKey = 0x0A000411;

inline constexpr std::uint32_t kBlockTimerKey = 0x3200582F;
inline constexpr std::uint32_t kRewindKey = 0x0A00040D;
inline constexpr std::uint32_t kStartKey = 0x0A000410;
inline constexpr std::uint32_t kClearPresentKey = 0x3200E5F6;
inline constexpr std::uint32_t kMessagesKey = 0x24020A2A;

// Read as a signed 32-bit integer this is -1, the id that EndEffect takes for no effect.
inline constexpr std::uint32_t kNoEffectWord = 0xFFFFFFFFu;

// The offsets are written out by hand and do not follow from the order of the rows, so a new row
// must take bytes that no other row covers.
inline constexpr VarRow kVars[] = {
    {"mi_LastEndValue", type::Int, 0}, {"mf_Rate", type::Float, 4},
    {"mb_Ended", type::Int, 8},        {"mi_EffectId", type::Int, 12, Storage::Scalar, 1, 0, kNoEffectWord},
    {"mf_StartTime", type::Float, 16}, {"mb_HoldButton", type::Int, 20},
    {"mf_BlockTime", type::Float, 32}, {"mb_ResetRecorder", type::Int, 36},
    {"mi_EndValue", type::Int, 40},    {"mf_Duration", type::Float, 44},
};
// The last variable, mf_Duration, starts at 44 and takes four bytes, which gives 48.
inline constexpr std::uint32_t kBlockSize = 48;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kBlockTimerKey, "runs the rewind block timer (track 4)"},
    {kRewindKey, "the running rewind (track 2)"},
    {kStartKey, "start (event 4)"},
    {kClearPresentKey, "clears the universe's presence flag (event 6)"},
    {kMessagesKey, "the rewind screen effect's messages (track 0)"},
};

// The position in events is the event number: four zeros put kStartKey at 4, and one more puts
// kClearPresentKey at 6. No track is listed, because bhv_Start switches on the block timer and the
// messages itself.
inline constexpr ModelDescription kModel = {
    .name = "VCR_Manager",
    .key = kOwnKeyFirst + 0x2C0,
    .variablesKey = kOwnVariablesFirst + 0x2C0,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kStartKey, 0, kClearPresentKey}},
};

// The last argument is the row's index in kVars, not its offset: mf_BlockTime is index 6 at byte
// 32. A row inserted in the middle shifts the index of those after it.
inline constexpr auto mi_LastEndValue = VarOf<std::int32_t>(kVars, "mi_LastEndValue", 0);
inline constexpr auto mf_Rate = VarOf<float>(kVars, "mf_Rate", 1);
inline constexpr auto mb_Ended = VarOf<std::int32_t>(kVars, "mb_Ended", 2);
inline constexpr auto mi_EffectId = VarOf<std::int32_t>(kVars, "mi_EffectId", 3);
inline constexpr auto mf_StartTime = VarOf<float>(kVars, "mf_StartTime", 4);
inline constexpr auto mb_HoldButton = VarOf<std::int32_t>(kVars, "mb_HoldButton", 5);
inline constexpr auto mf_BlockTime = VarOf<float>(kVars, "mf_BlockTime", 6);
inline constexpr auto mb_ResetRecorder = VarOf<std::int32_t>(kVars, "mb_ResetRecorder", 7);
inline constexpr auto mi_EndValue = VarOf<std::int32_t>(kVars, "mi_EndValue", 8);
inline constexpr auto mf_Duration = VarOf<float>(kVars, "mf_Duration", 9);

} // namespace scripts::VCR_Manager
