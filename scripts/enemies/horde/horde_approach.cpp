/*
 * Drives a Horde actor along the grid toward an object, either as a charge at its target or as a
 * walk to a free point near an object it will watch. The charge is polled while it runs: contacts
 * are judged first, then the grid line, then the path, and it is ended by starting another action.
 * The walk opens by setting state 452 and a destination, a second poll tells when to leave, and
 * the closing call names the next target. These routines share the instance's destination kind,
 * path status, target and approach object.
 */
#include "scripts/enemies/horde/horde_approach.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_hits.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_navigation.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kStopAtObstacle = 0x30012;
constexpr std::int32_t kThroughOneObstacle = 0x30014;
constexpr std::int32_t kWalkQuery = 4;
constexpr std::int32_t kContactQuery = 7;
// The kind bits are joined to a query code into one message id, so the walk query goes out as 4 |
// 0x10000000 = 0x10000004 and the contact query as 0x20000007.
constexpr std::int32_t kKindA = 0x10000000;
constexpr std::int32_t kKindC = 0x20000000;
constexpr std::int32_t kWallContact = 128;
constexpr std::int32_t kMiscActor = 2;
constexpr std::int32_t kStop = 77;
constexpr std::int32_t kBounce = 75;
constexpr const char* kExitWatch = "Horde:: {fni_Action_Check_Watching_GoOut} : Exit Watch Mode";

MATH_Vector CellOf(const MATH_Vector& point)
{
    MATH_Vector cell{};
    AI_Grid_SnapToCell(&point, &cell);
    return cell;
}

// Whether the grid line from the actor to the point's cell reaches that cell.
bool Reaches(const AI_Instance* self, std::int32_t flags, const MATH_Vector& point)
{
    // The point is snapped first because the scan's end is compared with it exactly; an unsnapped
    // point would hardly ever match.
    const MATH_Vector cell = CellOf(point);
    MATH_Vector reached{};
    Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &reached, flags, Get(self, mv_Position), cell);
    return reached.x == cell.x && reached.y == cell.y;
}

bool Following(ObjRef actor)
{
    std::int32_t active = 0;
    fni_Path_IsActive(actor, &active);
    return active != 0;
}

bool CellFree(ObjRef actor, std::int32_t cell)
{
    std::int32_t free = 0;
    Disciple::fnb_Grid_IsCellFree(actor, &free, cell);
    return free != 0;
}

void Begin(ObjRef actor, std::int32_t action)
{
    fn_Action_Set(actor, action, -1, 1, 1);
}

bool IsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// A free point near the destination for the cell types 2 and 32, the radius narrowed while the answer is
// none or blocked; the actor's own position when every radius fails.
MATH_Vector FreePointNear(ObjRef actor, const MATH_Vector& destination, const MATH_Vector& own)
{
    MATH_Vector found{};
    for (const float radius : {2.0f, 1.0f, 0.45f})
    {
        // The query takes no cell types as arguments, so the list is cleared and filled again
        // before each pass.
        AI_Grid_ClearCellTypes();
        AI_Grid_AddCellType(2);
        AI_Grid_AddCellType(32);
        AI_Grid_QueryFromPoint(radius, 0, &destination, &found);
        if (!IsZero(found) && CellFree(actor, AI_Grid_GetCellAtPoint(&found)))
        {
            return found;
        }
    }
    return own;
}
} // namespace

// Out is 0 both for a clear line and when the question does not apply, so a 0 alone does not prove
// that the way is open.
void fni_Target_IsLineBlocked(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = Get(self, mo_Target);
    const bool walks = target != kNoObject && Asks(actor, target, kWalkQuery, kKindA, 3);
    const std::int32_t kind = Get(self, mi_DestKind);
    const std::int32_t status = Get(self, mi_PathStatus);
    const bool applies = (kind != 1 && (status == 2 || status == 4)) ||
                         (kind == 1 && Get(self, mi_State) == 53 && Get(self, mb_AttackGranted) == 0 && walks);
    if (!applies || target == kNoObject)
    {
        return;
    }
    // A target that answers the walk query and lies more than 0.35 below gets the stricter scan: a
    // z of -0.5 takes kStopAtObstacle, -0.2 takes kThroughOneObstacle.
    const std::int32_t flags = walks && Get(self, mv_ToTarget).z < -0.35f ? kStopAtObstacle : kThroughOneObstacle;
    const MATH_Vector cell = CellOf(PositionOf(target));
    MATH_Vector reached{};
    Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &reached, flags, Get(self, mv_Position), cell);
    // The cell's height is copied over the scan's, so only x and y decide the result.
    reached.z = cell.z;
    *out = reached.x != cell.x || reached.y != cell.y || reached.z != cell.z ? 1 : 0;
}

// The checks run in a fixed order and the first that decides ends the call. Where none decides, no
// action is set and the charge simply runs on.
void Attack_DoCharge(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    *out = 0;
    if (!self)
    {
        return;
    }
    // Tested ahead of the contacts, so during a cinematic nobody is hurt and out stays 0.
    if (CinematicRunning())
    {
        Begin(actor, kStop);
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    if (AI_Col_HasReport(me, kWallContact) != 0)
    {
        *out = 1;
        OBJ_GameObject* met = AI_Col_GetReportOtherObject(me, kWallContact);
        // A contact may come without an object; it then counts as not the target and ends up in
        // the branch that bounces or stops.
        const bool isTarget = met && met == ObjectOf(target);
        bool elsewhere = !isTarget;
        // One yes to parameters 1 to 3 is enough to spare the target: the charge neither hurts it
        // nor stops here, but goes on to the line checks below.
        for (std::int32_t parameter = 1; parameter <= 3 && !elsewhere; ++parameter)
        {
            elsewhere = Asks(actor, target, kContactQuery, kKindC, parameter);
        }
        MATH_Vector normal{};
        AI_Col_GetReportNormal(me, kWallContact, &normal);
        std::int32_t facing = 0;
        // The heading is classed against the reversed contact normal. Only class 1 stops the
        // charge on another actor, and it selects the bounce over the plain stop on everything
        // else.
        fni_Direction_Classify(actor, &facing, Get(self, mv_Forward), COL_Mul(normal, -1.0f), 0);
        if (!elsewhere)
        {
            // Boost only leaves out the hurt; the charge stops on the target either way.
            if (Get(self, mb_Boost) == 0)
            {
                fn_Hurt_Send(actor, target, 0, 2, 5, 5, 0, Get(self, mi_AttackPower), 10.0f, MATH_Vector{},
                             Get(self, mv_Position), 0.0f);
            }
            Begin(actor, kStop);
            return;
        }
        if (!isTarget)
        {
            if (met && (AI_Obj_GetMiscFlags(met) & kMiscActor) != 0)
            {
                if (facing == 1)
                {
                    Begin(actor, kStop);
                    return;
                }
            }
            else
            {
                // While a path is followed this contact is ignored, since the path does the
                // steering. In both cases the line checks are skipped for this call.
                if (!Following(actor))
                {
                    Begin(actor, facing == 1 ? kBounce : kStop);
                }
                return;
            }
        }
    }
    if (target == kNoObject)
    {
        return;
    }
    std::int32_t blocked = 0;
    fni_Target_IsLineBlocked(actor, &blocked);
    if (blocked != 0)
    {
        Begin(actor, kStop);
        return;
    }
    if (Following(actor))
    {
        return;
    }
    // The direct line to the target is scanned only when the cell ahead is not free; a free cell
    // just logs a message.
    if (CellFree(actor, Get(self, mi_Cell_Ahead)))
    {
        Diag_Hook("HORDE::Attack_DoCharge: Bad Sighting");
    }
    else if (!Reaches(self, kThroughOneObstacle, PositionOf(target)))
    {
        Begin(actor, kStop);
    }
}

// Gives up the held cell and the path first, picks a destination, then moves the actor into state
// 452 and marks its cell anew as the last step.
void fn_Approach_Start(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_Cell_Release(actor);
    fn_Path_Stop(actor);
    const std::int32_t state = Get(self, mi_State);
    ObjRef aim = Get(self, mo_ApproachObject);
    // From 450 to 499 the approach object already set is kept as the aim. As this routine itself
    // sets 452, calling it again in that state does not swap the aim for the target.
    if (state < 450 || state > 499)
    {
        if (Get(self, mo_Target) == kNoObject)
        {
            fn_Target_Set(actor, kMainActor);
        }
        aim = Get(self, mo_Target);
    }
    const MATH_Vector own = Get(self, mv_Position);
    MATH_Vector destination{};
    Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &destination, kStopAtObstacle, own, PositionOf(aim));
    if (!IsZero(destination))
    {
        // This call is given no line of its own, so it has to follow the scan directly. The
        // actor's own height is then put back into the result.
        Combat_Manager::fnv_ScanGrid_GetLastFree(Keys()[kCombatManager], &destination);
        destination.z = own.z;
    }
    else
    {
        destination = own;
    }
    Set(self, mv_Approach_Dest, FreePointNear(actor, destination, own));
    if (Get(self, mb_AttackGranted) != 0)
    {
        // The turn is given back before the target is cleared below, because fn_Attack_Release
        // passes mo_Target on with it.
        fn_Attack_Release(actor, 1);
    }
    fn_Dest_SetKind(actor, 3);
    // The target becomes the approach object and is then cleared, so the actor has something to
    // watch but nothing to attack. An approach object already present is left as it is, and so is
    // the target.
    if (Get(self, mo_ApproachObject) == kNoObject && Get(self, mo_Target) != kNoObject)
    {
        Set(self, mo_ApproachObject, Get(self, mo_Target));
        fn_Target_Set(actor, kNoObject);
    }
    Set(self, mf_TurnTimer, 0.25f);
    // Set before the switch, so that the fight behaviour starts with 452 in place.
    Set(self, mi_State, 452);
    fn_Behaviour_Switch(actor, ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Fight)));
    fn_Cell_Mark(actor);
}

// Puts back what fn_Approach_Start changed, with kind 1 in place of 3. The state is not touched,
// and with startIdle 0 neither is the action, so both are left to the caller.
void fn_Approach_End(ObjRef actor, ObjRef object, std::int32_t startIdle)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_Dest_SetKind(actor, 1);
    Set(self, mi_PathStatus, 0);
    Set(self, mo_ApproachObject, kNoObject);
    Set(self, mv_Approach_Dest, MATH_Vector{});
    fn_Target_Set(actor, object);
    Set(self, mf_Watch_Timer, 0.0f);
    if (startIdle != 0)
    {
        std::int32_t idle = -1;
        Action_GetBest_Idle(actor, &idle);
        fn_Action_Set(actor, idle, -1, 1, 1);
    }
}

void fni_Approach_ShouldLeave(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef object = Get(self, mo_ApproachObject);
    if (!self || !ObjectOf(object))
    {
        return;
    }
    const MATH_Vector own = Get(self, mv_Position);
    const MATH_Vector there = PositionOf(object);
    // Written as a negated test, so a height difference that is not a number also answers 0.
    if (!(std::fabs(there.z - own.z) <= 3.0f))
    {
        return;
    }
    const std::int32_t status = Get(self, mi_PathStatus);
    if (Get(self, mb_TargetVisible) == 1 && status != 1)
    {
        const bool walks = Asks(actor, object, kWalkQuery, kKindA, 3);
        // For a walking object the scan depends on height: from 2.0, an object at 1.8 is below 1.9
        // and takes kStopAtObstacle, one at 1.95 does not. Otherwise the actor's own cell decides.
        const std::int32_t flags =
            walks ? (there.z < own.z - 0.1f ? kStopAtObstacle : kThroughOneObstacle)
                  : (CellFree(actor, Get(self, mi_Cell_Here)) ? kThroughOneObstacle : kStopAtObstacle);
        const MATH_Vector cell = CellOf(there);
        MATH_Vector reached{};
        Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &reached, flags, own, cell);
        reached.z = cell.z;
        if (reached.x == cell.x && reached.y == cell.y && reached.z == cell.z)
        {
            Diag_Hook(kExitWatch);
            *out = 1;
        }
        return;
    }
    // Path status 1 is enough to leave in any state but 453, where the current action has to end
    // first.
    if (status == 1 && (Get(self, mi_State) != 453 || AI_Act_IsActionEnded(frame.object()) != 0))
    {
        Diag_Hook(kExitWatch);
        *out = 1;
    }
}

} // namespace scripts::Horde
