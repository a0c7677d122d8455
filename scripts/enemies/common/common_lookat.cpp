/*
 * Turns one body channel of an actor toward its look target, one step per call. LookAt_Update
 * locates the variables that hold the channel's state, gathers the frame's facts, lets
 * HeadLook_Update compute the new look, stores the state and, if told to, writes the direction to
 * the channel. Between calls the state lives only in the actor's variables, so channels of one
 * actor need separate ones.
 */
#include "scripts/enemies/common/common_lookat.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/common/common.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
constexpr std::int32_t kNoLookControl = 0x200000;
constexpr std::int32_t kLookItem = 0x40;
// The square of 25, compared with a squared distance so no root is needed: 24 units give 576 and
// pass, 26 give 676 and fail.
constexpr float kFarthestSq = 625.0f;
const KeySpec kLookatKeys[] = {{40, Global::kObjectKey}};

// The copy's single variable, or the element of the index in its array; false when the index lies outside.
template <class T> bool Slot(const AI_Instance* self, Var<T> single, Array<T> array, std::int32_t index, Var<T>* out)
{
    // A single variable wins over the array, and the index is then ignored.
    if (Has(single))
    {
        *out = single;
        return true;
    }
    return ElementOffset(self, array, index, &out->offset);
}

MATH_Vector Forward(OBJ_GameObject* channel)
{
    MATH_Vector sight{};
    if (channel)
    {
        AI_Obj_GetSight(channel, &sight);
    }
    // The channel's sight axis is taken as pointing backwards, hence the sign change here and
    // again in the setters at the end of the update.
    return COL_Mul(sight, -1.0f);
}
} // namespace

void LookAt_Update(const LookAtCopy& c, ObjRef actor, std::int32_t index, ObjRef channelRef, const LookAtLimits& limits)
{
    static KeyCache<1> cache(kLookatKeys);
    Procedure frame(actor, c.model);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    cache.Refresh();
    Var<MATH_Vector> wanted{};
    Var<MATH_Vector> current{};
    Var<float> weight{};
    Var<std::int32_t> last{};
    // All four must resolve before any state is read or written, so an index outside one array
    // leaves the look state untouched.
    if (!Slot(self, c.wanted, c.wantedAt, index, &wanted) || !Slot(self, c.current, c.currentAt, index, &current) ||
        !Slot(self, c.weight, c.weightAt, index, &weight) || !Slot(self, c.lastAction, c.lastActionAt, index, &last))
    {
        return;
    }
    OBJ_GameObject* channel = ObjectOf(Has(c.channel) ? Get(self, c.channel) : channelRef);
    OBJ_GameObject* looked = ObjectOf(Get(self, c.target));
    const std::int32_t action = AI_Act_GetAction(object);
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(cache[0], &cinematic);
    HeadLookFrame f{.hasHead = channel != nullptr,
                    .action = action,
                    .dt = AI_Time_GetFrameTime(),
                    .yawMin = limits.yawMin,
                    .yawMax = limits.yawMax,
                    .pitchDown = limits.pitchDown,
                    .pitchUp = limits.pitchUp,
                    .forward = Forward(channel)};
    // The tests for looked and channel come before the distance test, which uses looked. The quiet
    // range includes both ends; its default, 0 to -1, is empty and stops no action. A false result
    // does not skip the update, which is what lets the look fade out.
    f.possible =
        (Get(self, c.waitFlags) & 0x1) == 0 && cinematic == 0 && !(action >= c.quietFirst && action <= c.quietLast) &&
        (AI_Obj_GetControlFlags(object) & kNoLookControl) == 0 && looked && channel &&
        (!c.testsDistanceAndItem ||
         (AI_Obj_GetDistanceSqXY(object, looked) <= kFarthestSq && AI_Act_TestItemFlags(object, kLookItem) != 0));
    f.head = PositionOf(RefOf(channel));
    f.target = PositionOf(RefOf(looked));
    AI_Obj_GetSight(object, &f.sight);
    AI_Obj_GetWorldAxisX(object, &f.axisX);
    AI_Obj_GetWorldAxisZ(object, &f.axisZ);
    // Filled by position: current becomes look and wanted becomes goal, the same pairing the four
    // writes below use.
    HeadLook look{Get(self, current), Get(self, wanted), Get(self, weight), Get(self, last)};
    MATH_Vector flat{};
    MATH_Vector side{};
    const bool apply = HeadLook_Update(look, f, &flat, &side);
    // Stored before the apply test, so the progress of the blend is kept on frames that leave the
    // channel alone.
    Set(self, current, look.look);
    Set(self, wanted, look.goal);
    Set(self, weight, look.weight);
    Set(self, last, look.action);
    if (!apply)
    {
        return;
    }
    if (c.rawSetters)
    {
        // The first call writes a sight too, so the final look direction has to come after it.
        AI_Obj_SetUpAndSightRaw(channel, flat, COL_Mul(side, -1.0f));
        AI_Obj_SetSightRaw(channel, COL_Mul(look.look, -1.0f));
    }
    else
    {
        AI_Obj_SetUpAndSight(channel, flat, COL_Mul(side, -1.0f));
        AI_Obj_SetSight(channel, COL_Mul(look.look, -1.0f));
    }
}

} // namespace scripts::common
