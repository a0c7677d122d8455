// The catch of a strand from below (out of a wall run): the segment above the player is taken, and the
// catch behaviour carries him under the strand's lower end and hands him to the strand hang.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_climbvars.h"
#include "scripts/player/talvan_strand.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{

constexpr std::int32_t kStrandcatchSlot = 0;
constexpr std::int32_t kSegmentFlag = 0x1000000;
constexpr std::int32_t kStrandcatchCatchAction = 897;
constexpr std::int32_t kStrandState = 9;
constexpr std::int32_t kOnStrand = 1096;
constexpr std::uint32_t kStrandcatchFallingFlag = 0x40000000;
constexpr MATH_Vector kHand{0.0f, 0.0f, 1.419f};
const MATH_Vector kStrandcatchUp{0.0f, 0.0f, 1.0f};

// Index 0 is the catch behaviour fn_CatchStrand starts, index 1 the strand hang it ends in; the
// order of the list must match those indices.
KeyCache<2>& StrandcatchKeys()
{
    static KeyCache<2> cache({{type::Function, 0x1E000128}, {type::Function, 0x1E000078}});
    cache.Refresh();
    return cache;
}

// The first hit of the slot that is a strand segment; null for none.
OBJ_GameObject* FirstSegment()
{
    // Hits are taken in the order the query returns them, not by distance to the player.
    const std::int32_t count = AI_Col_GetQueryHitCount(kStrandcatchSlot);
    for (std::int32_t hit = 0; hit < count; ++hit)
    {
        if (AI_Col_GetQueryHitInfo(kStrandcatchSlot, hit) & kSegmentFlag)
        {
            return AI_Col_GetQueryHitObject(kStrandcatchSlot, hit);
        }
    }
    return nullptr;
}
} // namespace

// An out of 0 means that no segment was found and no variable, action or state was changed; with 1
// the catch is fully set up and its behaviour already switched in.
void fn_CatchStrand(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!instance)
    {
        return;
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    // The sphere is centred 3 above his origin with radius 1, so straight above him it reaches
    // from height 2 to 4.
    AI_Col_QuerySphere(player, kStrandcatchSlot, COL_Add(position, {0.0f, 0.0f, 3.0f}), 1.0f);
    OBJ_GameObject* segment = FirstSegment();
    OBJ_GameObject* top = segment ? AI_Mdf_FindRopeHolder(segment) : nullptr;
    if (!segment)
    {
        return;
    }
    Set(instance, mo_StrandSegment, RefOf(segment));
    Set(instance, mo_HangObject, RefOf(top));
    const float length = AI_Mdf_GetStrandLength(segment);
    fn_SetAction(actor, kStrandcatchCatchAction);
    MATH_Vector at{};
    MATH_Vector sight{};
    MATH_Vector axis{};
    AI_Obj_GetPosition(top, &at);
    AI_Obj_GetSight(top, &sight);
    AI_Obj_GetWorldAxisX(top, &axis);
    MATH_Vector to = COL_Add(at, COL_Mul(sight, 0.3f));
    // Puts his origin level with the lower end of the strand and 0.3 in front of the hang object:
    // with the object at height 10 and a length of 6 he ends at 4, his hand at 5.419.
    to.z = at.z - length;
    // The blend's ends and its progress must be stored before the switch below, since the catch
    // behaviour reads them from the instance.
    Set(instance, mf_StrandCatchProgress, 0.0f);
    Set(instance, mv_StrandCatchFrom, position);
    Set(instance, mv_StrandCatchTo, to);
    Set(instance, mv_StrandAxis, axis);
    Set(instance, mf_StrandClimbSpeed, 0.0f);
    Set(instance, mb_StrandCaught, 1);
    AI_Dyn_SetFlags(player, 0, kStrandcatchFallingFlag);
    fn_SetState(actor, kStrandState);
    fn_SetPlayerState(actor, kOnStrand);
    fn_SwitchBehaviour(actor, StrandcatchKeys().Function(0));
    *out = 1;
}

// The first item of the action carries him from the stored start to the target in step with the
// animation, the second ties the strand to his hand, and the end of the action hands over to the
// hang.
int bhv_StrandCatch()
{
    const StrandFrame s;
    const ObjRef actor = s.actor;
    AI_Instance* instance = s.instance;
    OBJ_GameObject* player = s.player;
    OBJ_GameObject* top = s.top;
    if (!instance)
    {
        return kGoOn;
    }
    const std::int32_t item = AI_Act_GetActionItem(player);
    float progress = 1.0f;
    if (item <= 0)
    {
        const std::int32_t count = AI_Ani_GetFrameCount(player, 0);
        // Frame 15 of 30 gives 0.5. A frame count of 0 gives no progress instead of a division by
        // zero, and later items skip this and stay at 1.
        progress = count > 0 ? std::min(AI_Ani_GetFrame(player, 0) / static_cast<float>(count), 1.0f) : 0.0f;
    }
    Set(instance, mf_StrandCatchProgress, progress);
    const MATH_Vector from = Get(instance, mv_StrandCatchFrom);
    const MATH_Vector to = Get(instance, mv_StrandCatchTo);
    MATH_Vector at{};
    AI_Vec_Lerp(&from, &to, progress, &at);
    // By now the progress is 1, so the strand is projected onto a hand that no longer travels.
    if (item == 1)
    {
        MATH_Vector axis{};
        AI_Obj_GetWorldAxisX(top, &axis);
        AI_Mdf_FatherStrandProject(s.segment, COL_Add(at, kHand), COL_Mul(axis, -1.0f));
        fn_UpdateStrandGrabPoint(actor);
    }
    AI_Obj_SetPosition(player, at);
    if (AI_Act_IsActionEnded(player))
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(top, &sight);
        // The target lies in front of the hang object, so turning him against its sight makes him
        // face it.
        AI_Obj_SetSightAndUp(player, COL_Mul(sight, -1.0f), kStrandcatchUp);
        fn_SetAction(actor, 908);
        Set(instance, mi_StrandSwingLevel, 0);
        // The hang starts from this point: it lowers him from here while his hang action settles.
        Set(instance, mv_StrandHangPos, at);
        Set(instance, mf_StrandClimbSpeed, 0.0f);
        fn_SwitchBehaviour(actor, StrandcatchKeys().Function(1));
    }
    return kGoOn;
}

} // namespace scripts::Talvan
