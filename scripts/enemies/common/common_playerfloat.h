// The player-float table of a boss or lone enemy, on its own block: four keyed entries whose keys and step
// counts are plain runs, and whose values, ramps, times left and durations are AI arrays. Each copy names its
// handles; the bodies read the table into the shared record, run the shared step and write it back.
#pragma once

#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>
#include <span>

namespace scripts::common
{

struct PlayerFloatCopy
{
    ModelKey model{0};
    Run<std::int32_t> keys{};
    Var<std::int32_t> count{};
    Run<std::int32_t> steps{};
    Array<float> value{};
    Array3<float> ramp{};     // (start or end, step, entry)
    Array2<float> timeLeft{}; // (step, entry)
    Array2<float> duration{};
};

consteval PlayerFloatCopy PlayerFloatCopyOf(ModelKey model, std::span<const VarRow> rows)
{
    return {model,
            RunOf<std::int32_t>(rows, "mai_PlayerFloat_Key"),
            VarOf<std::int32_t>(rows, "mi_PlayerFloat_Count"),
            RunOf<std::int32_t>(rows, "mai_PlayerFloat_Steps"),
            ArrayOf<float>(rows, "maf_PlayerFloat_Value"),
            Array3Of<float>(rows, "maf_PlayerFloat_Ramp"),
            Array2Of<float>(rows, "maf_PlayerFloat_TimeLeft"),
            Array2Of<float>(rows, "maf_PlayerFloat_Duration")};
}

// A step of 5 or more, and a fifth key, are reported and change nothing.
void PlayerFloat_Set(const PlayerFloatCopy& copy, ObjRef actor, std::int32_t key, std::int32_t step, float start,
                     float end, float duration);
void PlayerFloat_Copy(const PlayerFloatCopy& copy, ObjRef actor, std::int32_t from, std::int32_t to);
// Every entry plays on by the frame time.
void PlayerFloat_Update(const PlayerFloatCopy& copy, ObjRef actor);
void PlayerFloat_Clear(const PlayerFloatCopy& copy, ObjRef actor);
void PlayerFloat_Remove(const PlayerFloatCopy& copy, ObjRef actor, std::int32_t key);

} // namespace scripts::common
