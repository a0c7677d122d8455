// A blow taken while walking a beam: the hurt, then back onto the beam edge nearest him (at least 0.7 from
// its ends) turned along it the way he faces, or, without life left, off it sideways.
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kBeamHurtAction = 368;
// Two edge bits together, 0x80000 and 0x400; the second alone is kNarrowBeam.
constexpr std::int32_t kBeamEdges = 0x80400;
constexpr std::int32_t kNarrowBeam = 1024;
constexpr float kEndMargin = 0.7f;

AI_Function* Hang()
{
    static KeyCache<1> cache({{type::Function, kHangKey}});
    cache.Refresh();
    return cache.Function(0);
}

// Off the beam sideways: raised a little, turned a quarter and falling.
void FallOff(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    constexpr std::int32_t kDyingStep = 2101;
    Set(instance, mi_SubState, kDyingStep);
    AI_Dyn_SetFlags(player, 0, 0x40000000);
    AI_Obj_SetPosition(player, COL_Add(PositionOf(player), {0.0f, 0.0f, 0.1f}));
    MATH_Vector sight = SightOf(player);
    MATH_Vector axis = MATH_ZAxis;
    MATH_Vector turned{};
    AI_Vec_RotateAroundAxis(&sight, &axis, 1.570796f, &turned);
    AI_Obj_SetSightAndUp(player, turned, MATH_ZAxis);
    // Action 60 is reached through the beam hurt action as its transition, which fn_Hurt_OnBeam
    // has just given to fn_Hurt_Simple.
    fn_SetActionWithParams(actor, 60, kBeamHurtAction, 16, 4);
}
} // namespace

// The unnamed second parameter is ignored; the damage is the third.
void fn_Hurt_OnBeam(ObjRef actor, float, float damage)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return;
    }
    fn_Hurt_Simple(actor, damage, kBeamHurtAction, kBeamHurtAction);
    // Life is read after the hurt has been applied, so the blow just taken can be the one that
    // sends him off the beam.
    if (Get(instance, mi_Life) <= 0)
    {
        FallOff(actor, instance, player);
        return;
    }
    const MATH_Vector position = PositionOf(player);
    if (!AI_Col_QuerySphere(player, 0, position, 1.0f))
    {
        Diag_Hook("No edge detected while beam walking !");
    }
    const std::int32_t hit = AI_Col_FindNearestQueryHit(0, position, 1, kBeamEdges);
    // The hit is oriented by the sight before its two points are read, so that the line from p0 to
    // p1 runs the way he faces. Reading the points first could turn him round on the beam.
    AI_Col_OrientQueryHit(0, hit, SightOf(player));
    MATH_Vector p0{};
    MATH_Vector p1{};
    AI_Col_GetQueryHitPoint(0, hit, 0, &p0);
    AI_Col_GetQueryHitPoint(0, hit, 1, &p1);
    AI_Col_ChangeZoneMaskA(player, 0, 0x13);
    const std::int32_t info = AI_Col_GetQueryHitInfo(0, hit);
    fn_SetHangTypeFromFlags(actor, info);
    MATH_Vector target{};
    // On an edge 4 long, a player 0.2 from p0 is sent to the point 0.7 from it, while one standing
    // at 1.5 stays at 1.5.
    AI_Vec_ClosestPointOnSegmentMargin(&position, &p0, &p1, kEndMargin, &target);
    MATH_Vector along = COL_Sub(p1, p0);
    // The slope is dropped, so on a tilted beam he is still turned upright, in keeping with the
    // vertical up vector passed below.
    along.z = 0.0f;
    AI_Vec_NormalizeXY(&along);
    // An exact comparison, not a bit test: an edge carrying 0x400 along with any other flag gets
    // the wide beam's recovery.
    const bool narrow = info == kNarrowBeam;
    // A blow with damage recovers with 155 on a narrow beam and 187 on a wide one; without damage
    // it is 156 or 188.
    const std::int32_t recovery = damage > 0.0f ? (narrow ? 155 : 187) : (narrow ? 156 : 188);
    fn_MoveBodyZones(actor, {0.0f, 0.3f, 0.0f}, 0.2f);
    // The number of transitions is set to one before transition 0 is filled in, and the step
    // starts after both. It leads into the behaviour from Hang().
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    fn_TransitionToBhv_OrientToObject(actor, 0, target, along, MATH_ZAxis, 0.1f, recovery, 0, Hang(), kNoAction);
    fn_StartOrientStep(actor, 1, 1);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_HangStanceTime, now);
    fn_EnterState7WithoutAction(actor, 1073, 1);
}

} // namespace scripts::Talvan
