/*
 * Holds the message tests, rumble scaling and record access that the event effects call, keeping
 * no state of its own.
 */
#include "scripts/enemies/coordination/effect_shared.h"

#include "scripts/objects/savedrecord.h"

#include <algorithm>

namespace scripts::effects
{
namespace
{
constexpr std::int32_t kStart = 110;
constexpr std::int32_t kStop = 111;
constexpr std::int32_t kCoded = 2;
constexpr std::int32_t kStartCode = 206;
constexpr std::int32_t kStopCode = 207;
constexpr std::int32_t kNoRecord = -1;
} // namespace

bool IsStart(const AI_Message& m)
{
    return m.id == kStart || (m.id == kCoded && m.i1 == kStartCode);
}

bool IsStop(const AI_Message& m)
{
    return m.id == kStop || (m.id == kCoded && m.i1 == kStopCode);
}

// Out-of-range data is clamped before the raise: -5 gives 0, 1 gives 101, 155 and 200 give 255.
float RumbleStrength(float data)
{
    const float strength = std::clamp(data, 0.0f, 155.0f);
    return strength > 0.0f ? strength + 100.0f : strength;
}

void SaveRunState(std::int32_t recordKey, const char* text, std::int32_t value)
{
    if (recordKey != kNoRecord)
    {
        objects::SaveRecord(recordKey, text, {.hasValue = true, .value = value});
    }
}

std::int32_t LoadRunState(std::int32_t recordKey, const char* text)
{
    objects::SavedState state;
    // The key test comes first so no load is attempted for -1. A stored -1 would look like no
    // record; the effects save 0 to 3.
    if (recordKey == kNoRecord || objects::LoadRecord(recordKey, text, &state) != objects::LoadResult::Restored ||
        !state.hasValue)
    {
        return -1;
    }
    return state.value;
}

} // namespace scripts::effects
