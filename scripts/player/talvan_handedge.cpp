/*
 * Works out where the hands meet an edge and keeps a player hanging from a moving swing object.
 * The hang behaviour adds the world-axis offset to the player's position to get a hand point,
 * projects that onto the edge it found, and can then place the player back below the result by the
 * offset. While the contact object is a swing, one call refreshes the grab point from its axis
 * line and drives the swing. State stays in the script variables of the player and the swing.
 */
#include "scripts/player/talvan_handedge.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kHandedgeEnterEvent = 10;
constexpr std::int32_t kHandedgeLeaveEvent = 11;
const MATH_Vector kHandedgeUp{0.0f, 0.0f, 1.0f};
// The swing object's axis: from its position to the far end of the line the hands hold.
const auto kSwingAxis = VarOf<MATH_Vector>(SwingPole::kVars, "mv_RestSight");

MATH_Vector HandedgePosition(OBJ_GameObject* object)
{
    MATH_Vector p{};
    AI_Obj_GetPosition(object, &p);
    return p;
}
} // namespace

OBJ_GameObject* HeldSwing(const AI_Instance* instance)
{
    OBJ_GameObject* object = ObjectOf(Get(instance, mo_ContactObject));
    return object && IsOfModel(AI_InstanceOfObject(object), SwingPole::kModel) ? object : nullptr;
}

void CarryOnSwing(ObjRef actor, OBJ_GameObject* player, const AI_Instance* instance)
{
    OBJ_GameObject* swing = HeldSwing(instance);
    if (!swing)
    {
        return;
    }
    const MATH_Vector from = HandedgePosition(swing);
    const MATH_Vector to = COL_Add(from, Get(AI_InstanceOfObject(swing), kSwingAxis));
    const MATH_Vector position = HandedgePosition(player);
    MATH_Vector grab{};
    AI_Vec_ClosestPointOnLine(&position, &from, &to, &grab);
    // Only the height is taken off, so x and y stay on the axis line: a nearest point at z 3.0
    // with an offset z of 1.8 gives a grab point at z 1.2.
    grab.z -= Get(instance, mv_HangOffset).z;
    fn_SetGrabPoint(actor, grab);
    OBJ_GameObject* body = ObjectOf(Get(instance, mo_PelvisObject));
    SwingPole::fn_Swing(RefOf(swing), body ? HandedgePosition(body) : position);
}

MATH_Vector HandOffsetInWorld(OBJ_GameObject* player, const AI_Instance* instance)
{
    const MATH_Vector offset = Get(instance, mv_HangOffset);
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(player, &x);
    MATH_Vector z{};
    AI_Obj_GetWorldAxisZ(player, &z);
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    return COL_Add(COL_Add(COL_Mul(x, offset.x), COL_Mul(sight, -offset.y)), COL_Mul(z, offset.z));
}

MATH_Vector ProjectHandOntoEdge(ObjRef actor, const MATH_Vector& hand, const MATH_Vector& a, const MATH_Vector& b,
                                const MATH_Vector& normal)
{
    MATH_Vector onPlane{};
    fn_vProjectOnPlaneAlongDir(actor, &onPlane, hand, a, normal, normal);
    const MATH_Vector across = COL_Cross(COL_Sub(b, a), normal);
    MATH_Vector point = onPlane;
    // The second projection runs vertically, so it has no solution when its plane is itself
    // vertical, and the wall-plane point is then kept. For an edge from (0,0,2) to (1,0,2) with
    // normal (0,1,0), across is (0,0,1), and a hand at (0.4,0.1,1.9) goes to (0.4,0,1.9) and then
    // to (0.4,0,2).
    if (std::fabs(COL_Dot(across, kHandedgeUp)) > 1e-6f)
    {
        fn_vProjectOnPlaneAlongDir(actor, &point, onPlane, a, across, kHandedgeUp);
    }
    return point;
}

void ListenToTrackChange(OBJ_GameObject* player, AI_Function* enter, AI_Function* leave)
{
    if (enter)
    {
        AI_Flow_SetEventListener(player, player, kHandedgeEnterEvent, enter);
    }
    if (leave)
    {
        AI_Flow_SetEventListener(player, player, kHandedgeLeaveEvent, leave);
    }
}

} // namespace scripts::Talvan
