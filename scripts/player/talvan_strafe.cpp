// The fight stance's strafe: four layers over the base layer weighted by the angle between the smoothed
// move and the facing, the missing part of a full move on layer 4; and the wall probe along a direction.
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fightaim.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_rays.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// A quarter turn in radians, the point where the side layer carries the whole move and the layer
// against the facing starts to come in.
constexpr float kStrafeQuarter = 1.570796f;
constexpr std::int32_t kStrafeLastRayHit = 0xFFFF;
// Either of the two material flags is enough to reject the surface that was hit.
constexpr std::int32_t kNotAWall = 0x200 | 0x20;
constexpr std::int32_t kAgainstLayer = 1;
constexpr std::int32_t kNegativeLayer = 2;
constexpr std::int32_t kPositiveLayer = 3;
constexpr std::int32_t kMissingLayer = 4;
} // namespace

// Blends by angle in two halves. With a full move at 45 degrees the side layer gets 0.5 and the
// base layer shows through for the rest; at 135 degrees the side layer and the layer against the
// facing get 0.5 each; at 180 degrees the latter has it all.
void fn_UpdateFightStrafeBlend(ObjRef actor, const MATH_Vector& move)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    const float dt = AI_Time_GetFrameTime();
    const MATH_Vector from = Get(instance, mv_FightMove);
    MATH_Vector smoothed{};
    // A frame of 0.02 s covers a fifth of the way to the new move; the clamp stops frames longer
    // than 0.1 s from overshooting it.
    AI_Vec_Lerp(&from, &move, std::clamp(dt * 10.0f, 0.0f, 1.0f), &smoothed);
    Set(instance, mv_FightMove, smoothed);
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    const float a = AI_Vec_SignedAngle(&smoothed, &sight, &MATH_ZAxis);
    const float m = std::min(COL_Length(smoothed), 1.0f);
    const float turn = std::fabs(a);
    const std::int32_t side = a >= 0.0f ? kPositiveLayer : kNegativeLayer;
    std::int32_t first = -1;
    float firstWeight = 0.0f;
    std::int32_t second = side;
    float secondWeight = m * turn / kStrafeQuarter;
    if (turn > kStrafeQuarter)
    {
        first = side;
        firstWeight = m * (1.0f - (turn - kStrafeQuarter) / kStrafeQuarter);
        second = kAgainstLayer;
        secondWeight = m * (turn - kStrafeQuarter) / kStrafeQuarter;
    }
    // The speed blend may fall below 0 for slow moves, as the wall run's reads it.
    const float f = (m - 0.25f) / 0.75f;
    // The frame time itself is the blend factor, so this follows ten times more slowly than the
    // move above. The target is 0 at a move of 0.25, 1 at a full move and about -0.33 at rest.
    const float u = std::clamp(dt, 0.0f, 1.0f);
    Set(instance, mf_WallRunSpeedBlend, (1.0f - u) * Get(instance, mf_WallRunSpeedBlend) + u * f);
    // Has to come before the weights are set, so that a layer not used this frame, such as the
    // opposite side, does not keep its earlier weight.
    AI_Ani_ResetLayers(player);
    if (first >= 0)
    {
        AI_Ani_SetLayerWeight(player, first, firstWeight);
    }
    AI_Ani_SetLayerWeight(player, second, secondWeight);
    // A move of 0.6 puts 0.4 here, and a full move leaves this layer at 0.
    AI_Ani_SetLayerWeight(player, kMissingLayer, 1.0f - m);
    AI_Ani_SetBaseLayerBit(player, 1);
}

// Gives 0xFFFF for a wall and -1 for no hit or a rejected material, so callers must not test the
// result as a plain boolean.
void fn_ProbeWallAlongDir(ObjRef actor, std::int32_t* out, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    MATH_Vector start{};
    AI_Obj_GetPosition(player, &start);
    start.z += 0.5f;
    // The material is read from the report of the last ray, so no other ray may be cast between
    // this one and the read below.
    const bool hit = player && FilteredRay(player, start, direction) != nullptr;
    *out = !hit || (AI_Col_GetReportMaterialFlags(player, kStrafeLastRayHit) & kNotAWall) != 0 ? -1 : 0xFFFF;
}

} // namespace scripts::Talvan
