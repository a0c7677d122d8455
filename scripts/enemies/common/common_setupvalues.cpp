/*
 * Answers small questions from a copy's variables and fixed limits, and files a weapon reference
 * in the first free slot; the bodies do not depend on one another, save that Life_GetTier reads
 * the life that LifeTier grades.
 */
#include "scripts/enemies/common/common_setupvalues.h"

#include "scripts/kit/vars.h"

#include <iterator>

namespace scripts::common
{

void Setup_Weapon(ModelKey model, Run<ObjRef> slots, ObjRef actor, ObjRef weapon)
{
    Procedure frame(actor, model);
    AI_Instance* self = frame.instance();
    if (!self || weapon == kNoObject)
    {
        return;
    }
    for (std::uint32_t i = 0; i < slots.count; ++i)
    {
        // A slot naming an object removed since counts as free.
        if (!ObjectOf(GetAt(self, slots, i)))
        {
            SetAt(self, slots, i, weapon);
            return;
        }
    }
}

std::optional<float> DifficultyFactor(std::int32_t level)
{
    constexpr float kFactors[] = {0.75f, 1.0f, 1.5f, 1.75f};
    // The limit follows the table's size, so a factor added at the end opens the next level by
    // itself.
    if (level < 0 || level >= static_cast<std::int32_t>(std::size(kFactors)))
    {
        return std::nullopt;
    }
    return kFactors[level];
}

// With a full value of 100, 67 gives 1, 66 and 33 give 2, and 32 gives 3. The full value must not
// be 0, as it is the divisor.
std::int32_t LifeTier(std::int32_t hp, float full)
{
    const float x = static_cast<float>(hp) / full;
    return x > 0.66f ? 1 : x >= 0.33f ? 2 : 3;
}

void Life_GetTier(ModelKey model, Var<std::int32_t> hp, float full, ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, model);
    *out = LifeTier(Get(frame.instance(), hp), full);
}

// Flag 16 wins over the second word. Against 0x90F it takes out bit 0x2, while the second word
// alone adds 0x4000.
void GetTargetFilter(ModelKey model, Var<std::int32_t> flags, Var<std::int32_t> second, ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, model);
    const AI_Instance* self = frame.instance();
    *out = (Get(self, flags) & 16) != 0 ? 0x90D : Get(self, second) != 0 ? 0x490F : 0x90F;
}

} // namespace scripts::common
