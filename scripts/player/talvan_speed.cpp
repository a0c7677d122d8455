// The player's speed procedures: set, limit, push at random, damp or cancel a rise, push away from an
// enemy it touches, and slide toward the orient target.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Changes the player's speed, and in one case its position, through the dynamics and placement
// natives. Each procedure opens a frame on kModel; those that adjust a speed read the whole vector
// first, alter it and write it back, so the parts they do not touch survive. Nothing is kept
// between calls but the cache of the two model keys. The slide takes its target and the current
// action from the instance's variables.
constexpr MATH_Vector kVertical{0.0f, 0.0f, 1.0f};
// The two enemy models the player is pushed away from.
constexpr std::uint32_t kPushingModelA = 0x0A000691;
constexpr std::uint32_t kPushingModelB = 0x3E000103;
constexpr std::int32_t kMaxPushers = 5;

MATH_Vector Speed(OBJ_GameObject* player)
{
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    return speed;
}
} // namespace

std::int32_t fn_SetSpeed(ObjRef object, const MATH_Vector& speed)
{
    Procedure frame(object, kModel);
    return AI_Dyn_SetSpeed(frame.object(), &speed);
}

void fn_ClampSpeed(ObjRef actor, float maximum)
{
    // The length counts the vertical part too, so a fast fall also shortens the horizontal speed.
    // With a maximum of 2.5, (3, 0, 4) of length 5 becomes (1.5, 0, 2). A speed within the maximum
    // is not written at all.
    Procedure frame(actor, kModel);
    MATH_Vector speed = Speed(frame.object());
    if (std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z) > maximum)
    {
        AI_Vec_SetLength(&speed, maximum);
        AI_Dyn_SetSpeed(frame.object(), &speed);
    }
}

// Replaces the old speed instead of adding to it: a horizontal vector is turned about the vertical
// by a random angle of up to a full circle.
void fn_RandomPush(ObjRef actor, float vertical, float horizontal)
{
    Procedure frame(actor, kModel);
    const MATH_Vector flat{horizontal, 0.0f, 0.0f};
    MATH_Vector axis = kVertical;
    MATH_Vector speed{};
    AI_Vec_RotateAroundAxis(&flat, &axis, AI_Rand_Float(0.0f, 6.283185f), &speed);
    // Turning about the vertical leaves z at 0, so it can be filled in afterwards without changing
    // the horizontal length.
    speed.z = vertical;
    AI_Dyn_SetSpeed(frame.object(), &speed);
}

void fn_DampRise(ObjRef actor)
{
    Procedure frame(actor, kModel);
    MATH_Vector speed = Speed(frame.object());
    // A rise of 1 or less is left alone. A faster one becomes a slight fall scaled by the frame
    // time: at 0.02 s per frame, z becomes -0.5.
    if (speed.z > 1.0f)
    {
        speed.z = -25.0f * AI_Time_GetFrameTime();
        AI_Dyn_SetSpeed(frame.object(), &speed);
    }
}

void fn_CancelRise(ObjRef actor)
{
    Procedure frame(actor, kModel);
    MATH_Vector speed = Speed(frame.object());
    if (speed.z > 0.0f)
    {
        speed.z = 0.0f;
    }
    // Written back even when nothing changed; a fall keeps its z.
    AI_Dyn_SetSpeed(frame.object(), &speed);
}

// Only the first reported object of either model pushes, then the search ends; out is 1 if one did
// and 0 otherwise.
void fn_PushOutOfEnemy(ObjRef actor, std::int32_t* out, std::int32_t reportMask)
{
    Procedure frame(actor, kModel);
    static KeyCache<2> models({{type::Model, kPushingModelA}, {type::Model, kPushingModelB}});
    models.Refresh();
    OBJ_GameObject* player = frame.object();
    std::uint32_t found[kMaxPushers] = {};
    const std::int32_t count = AI_Col_CollectReportObjects(player, {found, kMaxPushers}, kMaxPushers, reportMask);
    *out = 0;
    for (std::int32_t i = 0; i < count && i < kMaxPushers; ++i)
    {
        OBJ_GameObject* enemy = ObjectOf(found[i]);
        // A model entry that is 0 is skipped, so no object is compared with an absent model.
        const bool pushes = enemy && ((models[0] && AI_Inst_IsModel(enemy, ADDR32_ToPtrAs<AI_Model>(models[0]))) ||
                                      (models[1] && AI_Inst_IsModel(enemy, ADDR32_ToPtrAs<AI_Model>(models[1]))));
        if (!pushes)
        {
            continue;
        }
        MATH_Vector own{};
        MATH_Vector at{};
        MATH_Vector sight{};
        AI_Obj_GetPosition(player, &own);
        AI_Obj_GetPosition(enemy, &at);
        AI_Obj_GetSight(enemy, &sight);
        const MATH_Vector along{at.x + sight.x, at.y + sight.y, at.z + sight.z};
        MATH_Vector closest{};
        // The push leads away from the enemy's line of sight, not from its centre. For an enemy at
        // the origin looking along x and a player at (0.5, 1, 0), the closest point is (0.5, 0, 0)
        // and the push becomes (0, 2, 0).
        AI_Vec_ClosestPointOnLine(&own, &at, &along, &closest);
        MATH_Vector away{own.x - closest.x, own.y - closest.y, 0.0f};
        // A player exactly on that line gives no direction to lengthen, so its own sight is used
        // instead.
        if (away.x == 0.0f && away.y == 0.0f)
        {
            AI_Obj_GetSight(player, &away);
        }
        AI_Vec_SetLength(&away, 2.0f);
        const MATH_Vector speed = Speed(player);
        const MATH_Vector pushed{speed.x + away.x, speed.y + away.y, speed.z + away.z};
        AI_Dyn_SetSpeed(player, &pushed);
        const MATH_Vector drive{0.3f, 0.3f, 0.0f};
        AI_Dyn_SetDrive(player, &drive);
        *out = 1;
        return;
    }
}

void fn_SlideToOrientTarget(ObjRef actor, float rate)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    if (AI_Act_GetActionItem(player) != 0)
    {
        return;
    }
    // Within 0 to 1; a rate that is no number moves nothing.
    float t = AI_Time_GetFrameTime() * rate;
    // Testing t > 0 first is what sends a NaN to 0; std::clamp would let it through. A rate of 5
    // at 0.02 s gives 0.1, so a tenth of the remaining gap is closed each frame and the target is
    // not overshot.
    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    const MATH_Vector target = GetAt(frame.instance(), mav_BlendToPos, 0);
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    position.x = AI_Math_Lerp(position.x, target.x, t);
    position.y = AI_Math_Lerp(position.y, target.y, t);
    // Only action 443 also moves the height; otherwise the player keeps its own z.
    if (Get(frame.instance(), mi_CurrentAction) == 443)
    {
        position.z = AI_Math_Lerp(position.z, target.z, t);
    }
    AI_Obj_SetPosition(player, position);
}

} // namespace scripts::Talvan
