/*
 * Decides whether the boss may strike its target now. One test turns away the states in which it
 * must not, picks a single reach, and compares it with the squared ground distance; facing, a
 * wanted jump back and the height difference can still refuse. The question for the current target
 * runs through the same test, and once more with the extra distance when an attack has been
 * requested. Results go out through a pointer set to 0 at the start, so an early return means no.
 */
#include "scripts/enemies/boss_fights/sivrena_reach.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/common/common_bodypart.h"
#include "scripts/kit/procedure.h"

#include <cmath>

namespace scripts::Sivrena
{
namespace
{
constexpr float kFacing = 0.523599f;
// The reaches are compared with a squared distance, so 2.5 stands for about 1.58 units.
constexpr float kPressedReach = 2.5f;
// The ground counts as flat while its normal's height is this near 1.
constexpr float kFlatTolerance = 0.1f;
constexpr std::int32_t kArenaState = 351;
} // namespace

float fnf_Height_ByGround(ObjRef actor, float onFlat, float onSlope)
{
    std::int32_t slope = 0;
    common::SelectByGroundNormal(kModelKey, actor, &slope, 0, 1, kFlatTolerance);
    return slope != 0 ? onSlope : onFlat;
}

void fnb_Target_WithinReach(ObjRef actor, std::int32_t* out, ObjRef target, std::int32_t useReach,
                            std::int32_t addExtra)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    // The question whether the target is busy with something that keeps the boss at a distance.
    const bool pressed = Answers(actor, target, 1, 0x10000000, 0);
    // Any one of these refuses the strike. The pressed target does so only for Sivrena in fight 1;
    // in other cases it shortens the reach below.
    if ((IsSivrena(self) && Get(self, mi_Fight) == 1 && pressed) || Get(self, mi_State) == kArenaState ||
        RunsBehaviour(self, mfn_Bhv_Special) || Get(self, mi_LOS_Seen) != 1)
    {
        return;
    }
    float reach = Get(self, mf_Reach2652);
    // The first case that fits wins: the asked-for long reach, then the pressed one, then
    // Torveli's attack range, else the default already in reach.
    if (useReach != 0)
    {
        reach = Get(self, mf_Reach3712);
    }
    else if (pressed)
    {
        reach = kPressedReach;
    }
    else if (IsTorveli(self))
    {
        fnf_Attack_MaxRange(actor, &reach);
    }
    if (addExtra != 0)
    {
        // The extra is added on the squared scale: a reach of 4 with an extra of 5 gives 9, which
        // takes the distance from 2 to 3 units.
        reach += Get(self, mf_Reach944);
    }
    const MATH_Vector ahead = COL_Sub(Get(self, mv_Target_Position), Get(self, mv_Target_SmoothedSpeed));
    const MATH_Vector here = Get(self, mv_Nav_Position);
    const float dx = ahead.x - here.x;
    const float dy = ahead.y - here.y;
    const float x = dx * dx + dy * dy;
    if (x >= reach || COL_Dot(Get(self, mv_Nav_Sight), Get(self, mv_Target_DirXY)) <= kFacing)
    {
        return;
    }
    std::int32_t jumpBack = 0;
    fnb_JumpBack_IsWanted(actor, &jumpBack, x, AI_Act_GetAction(frame.object()));
    if (jumpBack != 0)
    {
        return;
    }
    *out = std::fabs(Get(self, mv_Target_SmoothedOffsetToMe).z) > fnf_Height_ByGround(actor, 1.0f, 1.5f) ? 0 : 1;
}

void fnb_Attack_InReach(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = Get(self, mo_Target);
    if (!self || target == kNoObject)
    {
        return;
    }
    // A pending attack is passed on as useReach, so any nonzero value selects the long reach.
    const std::int32_t pending = Get(self, mi_Attack_Pending);
    fnb_Target_WithinReach(actor, out, target, pending, 0);
    if (*out == 0 && Get(self, mi_Attack_Requested) != 0)
    {
        fnb_Target_WithinReach(actor, out, target, pending, 1);
    }
}

} // namespace scripts::Sivrena
