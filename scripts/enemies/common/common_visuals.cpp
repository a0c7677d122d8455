/*
 * Turns the damage stored on an actor into particle entries triggered on its pelvis. The damage is
 * divided by the maximum hit points, and the ratio picks either one fixed key or a partly random
 * set that grows with each quarter.
 */
#include "scripts/enemies/common/common_visuals.h"

#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
// One of the pair at random: a draw of 1 gives the first.
std::int32_t EitherOf(std::int32_t first, std::int32_t second)
{
    return AI_Rand_Int(0, 2) == 1 ? first : second;
}
} // namespace

void FX_WoundLevel_Update(const WoundCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* pelvis = ObjectOf(Get(self, copy.pelvis));
    if (!self)
    {
        return;
    }
    // Without maximum hit points a hit shows the smallest burst.
    const float most = static_cast<float>(Get(self, copy.maxHP));
    const float ratio = most != 0.0f ? Get(self, copy.damage) / most : 0.0f;
    if (copy.quarterKeys)
    {
        // The negated test also sends a ratio that is not a number to key 0. Damage 30 of 100
        // gives 0.3 and so key 1.
        const std::int32_t key = !(ratio >= 0.25f) ? 0 : ratio < 0.5f ? 1 : ratio < 0.75f ? 2 : 3;
        AI_Mdf_TriggerType47Entry(pelvis, key);
        return;
    }
    if (ratio >= 0.0f && ratio < 0.5f)
    {
        // Below a quarter one entry shows; from a quarter up to a half, one of 2 and 3 joins it.
        AI_Mdf_TriggerType47Entry(pelvis, EitherOf(4, 5));
        if (ratio >= 0.25f)
        {
            AI_Mdf_TriggerType47Entry(pelvis, EitherOf(2, 3));
        }
        return;
    }
    AI_Mdf_TriggerType47Entry(pelvis, 4);
    AI_Mdf_TriggerType47Entry(pelvis, 5);
    if (ratio >= 0.5f && ratio < 0.75f)
    {
        AI_Mdf_TriggerType47Entry(pelvis, EitherOf(2, 3));
        return;
    }
    AI_Mdf_TriggerType47Entry(pelvis, 2);
    AI_Mdf_TriggerType47Entry(pelvis, 3);
}

} // namespace scripts::common
