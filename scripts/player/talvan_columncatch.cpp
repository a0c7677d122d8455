// The column catch: the nearest climbable column of a query slot, caught in one orient step that ends in
// the column climb. The move mode decides the action, the height on the column and the side taken.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "engine/sound/soundglue.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_catch.h"
#include "scripts/player/talvan_freedirection.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>
#include <optional>

namespace scripts::Talvan
{
namespace
{
// Finds a column near the player and moves him onto it, ending in the column climb.
// fn_TryCatchColumn runs the stages in order: SlotToRead picks the query slot, FindColumn fills a
// Column from it, Plan adjusts that plan for the current mode, and Start carries it out. The first
// three can refuse, and the player's state, action and father change only in Start. The query slot
// must stay untouched until then, because Start reads the hit again. fn_CatchColumnInFront is the
// same attempt on a box query of its own.
constexpr std::uint32_t kColumncatchInterfaceKey = 0x320031FA;
constexpr std::uint32_t kColumnClimbKey = 0x057CC848;
constexpr std::int32_t kOwnSlot = 0;
constexpr std::int32_t kFrontSlot = 1;
constexpr std::int32_t kLineHit = 1;
constexpr std::int32_t kColumnFlag = 0x10;
constexpr std::int32_t kClimbableSurface = 0x08;
constexpr std::int32_t kFallMode = 4;
constexpr std::int32_t kWallRunMode = 5;
constexpr std::int32_t kHangMode = 7;
constexpr std::int32_t kColumnMode = 9;
constexpr std::int32_t kFightMode = 10;
constexpr std::int32_t kColumnState = 1093;
constexpr std::int32_t kCatchAction = 321;
constexpr std::int32_t kGrabAction = 322;
constexpr std::int32_t kTopAction = 311;
constexpr std::int32_t kBelowFootAction = 326;
constexpr std::int32_t kHighHangSet = 165;
// 45 degrees in radians; the next constant is 135 degrees.
constexpr float kColumncatchQuarter = 0.785398f;
constexpr float kThreeQuarters = 2.356194f;

AI_Function* ColumnClimb()
{
    static KeyCache<1> cache({{type::Function, kColumnClimbKey}});
    cache.Refresh();
    return cache.Function(0);
}

// The column found and the plan made for it.
struct Column
{
    std::int32_t slot;
    std::int32_t hit;
    OBJ_GameObject* object;
    MATH_Vector position; // the player's
    MATH_Vector foot;     // A
    MATH_Vector top;      // B
    MATH_Vector closest;  // C
    MATH_Vector axis;     // D
    float length;         // L
    MATH_Vector toward;   // T
    bool facing;
    bool nearTop;
    bool nearFoot;
    // The plan: distance along the axis, side normal, sight, step time and action.
    float along;
    MATH_Vector side;
    MATH_Vector sight;
    float time;
    std::int32_t action;
};

std::optional<std::int32_t> SlotToRead(OBJ_GameObject* player, std::int32_t given)
{
    // A report of the climbable material under either mask outranks the slot given: a fresh sphere
    // around the player, 1.2 in radius and centred 0.8 up, replaces it.
    const bool climbable = AI_Col_FindReportByMaterial(player, 128, kClimbableSurface) != -1 ||
                           AI_Col_FindReportByMaterial(player, 64, kClimbableSurface) != -1;
    if (climbable)
    {
        AI_Col_QuerySphereLocal(player, kOwnSlot, {0.0f, 0.0f, 0.8f}, 1.2f);
        return kOwnSlot;
    }
    if (IsQuerySlot(given))
    {
        return given;
    }
    return std::nullopt;
}

// Steps 2 to 4: the nearest column in sight; nullopt when there is none.
std::optional<Column> FindColumn(OBJ_GameObject* player, AI_Instance* instance, std::int32_t slot,
                                 const MATH_Vector& direction)
{
    Column c{};
    c.slot = slot;
    AI_Obj_GetPosition(player, &c.position);
    if (AI_Col_GetQueryHitCount(slot) <= 0)
    {
        return std::nullopt;
    }
    c.hit = AI_Col_FindNearestQueryHit(slot, c.position, kLineHit, kColumnFlag);
    if (c.hit == -1)
    {
        return std::nullopt;
    }
    c.object = AI_Col_GetQueryHitObject(slot, c.hit);
    // A falling player does not catch the column still named as his contact object. Code that lets
    // go must clear mo_ContactObject if the same column is to be caught again during the fall.
    if (Get(instance, mi_State) == kFallMode && Get(instance, mo_ContactObject) == RefOf(c.object))
    {
        return std::nullopt;
    }
    // Must come before the points are read: it orders the hit along the vertical axis, so that
    // point 0 is the foot and point 1 the top.
    AI_Col_OrientQueryHit(slot, c.hit, MATH_ZAxis);
    AI_Col_GetQueryHitPoint(slot, c.hit, 0, &c.foot);
    AI_Col_GetQueryHitPoint(slot, c.hit, 1, &c.top);
    AI_Col_GetQueryHitClosestTo(slot, c.hit, c.position, &c.closest);
    const MATH_Vector chest = COL_Add(c.position, {0.0f, 0.0f, 1.0f});
    // Looks from 1 m above the player's position to just above the closest point. Another object
    // in between refuses the column; a ray that meets nothing does not.
    OBJ_GameObject* seen = PlainRay(player, chest, COL_Sub(COL_Add(c.closest, {0.0f, 0.0f, 0.2f}), chest));
    if (seen && seen != c.object)
    {
        return std::nullopt;
    }
    const MATH_Vector span = COL_Sub(c.top, c.foot);
    c.axis = Unit(span);
    c.length = COL_Length(span);
    // The climb reads this same variable as mf_ColumnHeight to know where the top is.
    Set(instance, mf_HangObjectLength, c.length);
    c.along = AI_Math_RoundToStep(COL_Length(COL_Sub(c.foot, c.closest)), 0.5f);
    AI_Col_GetQueryHitNormal(slot, c.hit, &c.side);
    c.toward = FlatUnit(COL_Sub(c.closest, c.position));
    c.facing = COL_Dot(c.toward, direction) >= 0.0f;
    // Only the horizontal part is compared, so a leaning column still gets the side nearest the
    // player.
    if (COL_Dot({c.side.x, c.side.y, 0.0f}, c.toward) > 0.0f)
    {
        c.side = COL_Mul(c.side, -1.0f); // the side facing the player
    }
    // On a column 6 long, a catch above 4 counts as near the top. along is in half-metre steps, so
    // near the foot means 0 or 0.5.
    c.nearTop = c.along > c.length - 2.0f;
    c.nearFoot = c.along <= 0.5f;
    c.sight = COL_Mul(c.side, -1.0f);
    return c;
}

void ChooseSide(ObjRef actor, Column& c)
{
    // Copied first because c.side is both the starting direction and the place the answer is
    // written. A zero answer makes sight zero as well, and fn_TryCatchColumn then gives up.
    MATH_Vector direction = c.side;
    fn_FindFreeDirection(actor, &c.side, c.closest, &direction, c.axis, c.facing ? 1 : 0);
    c.sight = COL_Mul(c.side, -1.0f);
}

float ItemTime(OBJ_GameObject* player, std::int32_t action)
{
    return AI_Act_GetItemDuration(player, action, 0);
}

// Hanging from a wall edge: a column the stick points at, within reach.
bool PlanFromHang(AI_Instance* instance, Column& c, MATH_Vector direction)
{
    if (Get(instance, mf_StickStrength) <= 0.25f)
    {
        return false;
    }
    MATH_Vector z = MATH_ZAxis;
    // Turns the direction by the stick's angle about the vertical; the parameter is a copy, so the
    // caller's direction is unchanged.
    AI_Vec_RotateAroundAxis(&direction, &z, -Get(instance, mf_StickAngle), &direction);
    if (COL_Dot(direction, c.toward) < 0.0f)
    {
        return false;
    }
    const float angle = AI_Vec_Angle(&direction, &c.sight);
    // The stick must point within 45 degrees of the sight or of its opposite; anything more
    // sideways is refused.
    if (angle > kColumncatchQuarter && angle < kThreeQuarters)
    {
        return false;
    }
    if (COL_Length(COL_Sub(c.position, c.closest)) >= 1.0f)
    {
        return false;
    }
    const MATH_Vector unitSight = Unit(c.sight);
    c.time = 0.1f;
    // The sign of the dot product picks the side. With the stick straight against the sight it is
    // -1, so the sight turns round and the hold moves to the other side of the column.
    c.sight = COL_Mul(unitSight, COL_Dot(direction, unitSight));
    c.side = COL_Mul(c.sight, -1.0f);
    c.action = kGrabAction;
    if (Get(instance, mi_HangAction) == kHighHangSet)
    {
        c.along += 0.5f;
    }
    return true;
}

// On foot and the like: the jump button, or the stick held toward the column.
bool PlanFromGround(ObjRef actor, OBJ_GameObject* player, AI_Instance* instance, Column& c,
                    const MATH_Vector& direction, std::int32_t mode)
{
    c.facing = false;
    std::int32_t jump = 0;
    fn_IsButtonJustPressed(actor, &jump, Get(instance, mi_PadIndex), 0);
    const float toward = COL_Dot(c.toward, direction);
    if (jump)
    {
        // 0.173648 is the cosine of 80 degrees, so a jump catches a column almost abeam. Without
        // the button the limit is 0.707107, or 45 degrees.
        if (toward < 0.173648f || c.nearTop)
        {
            return false;
        }
    }
    else
    {
        if (Get(instance, mf_StickAmountCopy) < 0.25f || toward < 0.707107f)
        {
            return false;
        }
        // A stick turned more than 45 degrees is accepted only in the fight mode, where facing is
        // set to steer the choice of side.
        if (std::fabs(Get(instance, mf_StickAngleAlt)) > kColumncatchQuarter)
        {
            if (mode != kFightMode)
            {
                return false;
            }
            c.facing = true;
        }
        if (c.nearTop)
        {
            // Over the top: the hold goes to the far side, half a metre under the end. side is
            // flipped but sight is not, so the player arrives with his back to the column, and the
            // climb turns him round once action 311 allows it.
            c.along = c.length - 0.5f;
            c.side = COL_Mul(c.side, -1.0f);
            c.time = ItemTime(player, kTopAction);
            c.action = kTopAction;
            return true;
        }
    }
    ChooseSide(actor, c);
    c.time = ItemTime(player, kCatchAction);
    c.action = kCatchAction;
    return true;
}

// Falling or running on a wall, near the foot: below a foot without floor the player catches 1 m lower.
void PlanAtFoot(ObjRef actor, OBJ_GameObject* player, Column& c, std::int32_t mode)
{
    // The ray starts 0.5 above the foot and ends 1 m below it, the room needed to hang lower.
    const bool floor =
        AI_Col_RayCast(player, COL_Add(c.foot, {0.0f, 0.0f, 0.5f}), {0.0f, 0.0f, -1.5f}, -1, 0, 0, 2) != nullptr;
    c.action = kGrabAction;
    // A fall catches low anywhere near the foot. On a wall run along must be at most 0.1, which
    // with half-metre steps means at the foot itself.
    if (!floor && (mode == kFallMode || c.along <= 0.1f))
    {
        c.along = -1.0f;
        c.action = kBelowFootAction;
    }
    c.time = 0.1f;
    c.facing = false;
    ChooseSide(actor, c);
}

// Falling or running on a wall, near the top: on this side when there is room below it, else round the
// column on the other side when facing it.
bool PlanAtTop(OBJ_GameObject* player, Column& c)
{
    // Two rays run 2 m down from the top, half a metre out on either side; a null result means
    // that side is free.
    const MATH_Vector down = COL_Mul(c.axis, -2.0f);
    const MATH_Vector offset = COL_Mul(c.side, 0.5f);
    const bool roomHere = FilteredRay(player, COL_Add(c.top, offset), down) == nullptr;
    const bool roomThere = FilteredRay(player, COL_Sub(c.top, offset), down) == nullptr;
    if (!roomHere && !roomThere)
    {
        Diag_Hook("No room in front or in back... panicking!!!");
        return false;
    }
    if (roomHere && !c.facing)
    {
        c.along = c.length - 0.5f;
        // The player stays on his own side but looks away from the column, as action 311 requires.
        c.sight = COL_Mul(c.sight, -1.0f);
        c.time = ItemTime(player, kTopAction);
        c.action = kTopAction;
        return true;
    }
    if (!c.facing)
    {
        return false;
    }
    if (roomHere)
    {
        // With room on this side and the column faced, this is an ordinary grab 2 m below the top,
        // without the top action.
        c.along = c.length - 2.0f;
        c.time = 0.2f;
        c.action = kGrabAction;
        return true;
    }
    c.along = c.length - 0.5f;
    c.side = COL_Mul(c.side, -1.0f);
    c.time = ItemTime(player, kTopAction);
    c.action = kTopAction;
    return true;
}

bool Plan(ObjRef actor, OBJ_GameObject* player, AI_Instance* instance, Column& c, const MATH_Vector& direction)
{
    const std::int32_t mode = Get(instance, mi_State);
    // Hanging and the ground modes return before the rumble at the end, so only a catch from a
    // fall or a wall run gives it.
    if (mode == kHangMode)
    {
        return PlanFromHang(instance, c, direction);
    }
    if (mode != kFallMode && mode != kWallRunMode)
    {
        return PlanFromGround(actor, player, instance, c, direction, mode);
    }
    if (c.nearFoot)
    {
        PlanAtFoot(actor, player, c, mode);
    }
    else if (c.nearTop)
    {
        if (!PlanAtTop(player, c))
        {
            return false;
        }
    }
    else
    {
        c.time = 0.1f;
        ChooseSide(actor, c);
        c.action = kGrabAction;
    }
    CatchPulse();
    return true;
}

void Start(ObjRef actor, OBJ_GameObject* player, AI_Instance* instance, const Column& c)
{
    Set(instance, mo_ContactObject, RefOf(c.object));
    const float radius = AI_Col_GetQueryHitValue(c.slot, c.hit);
    // The player stands half a metre off the surface: a radius of 0.3 puts him 0.8 from the axis.
    const MATH_Vector target = COL_Add(COL_Add(c.foot, COL_Mul(c.axis, c.along)), COL_Mul(c.side, radius + 0.5f));
    Set(instance, mb_ColumnHoldFlag, 0);
    // This is the variable the climb reads as mi_ColumnSurface. Zero means not probed, so each
    // catch has its column's surface tested anew.
    Set(instance, mi_StrandMode, 0);
    fn_SetState(actor, kColumnMode);
    fn_SetPlayerState(actor, kColumnState);
    AI_Obj_AttachToFather(player, c.object);
    AI_Col_ChangeZoneMaskB(player, 0x0C, 0x200);
    SNDG_SetObjectSoundFlags(player, static_cast<std::uint32_t>(AI_Col_GetQueryHitExtra(c.slot, c.hit)));
    fn_ResetUpperLayerAction(actor);
    fn_SetGrabPoint(actor, c.closest);
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    // The step takes c.time seconds with the planned action and names the column climb as the
    // behaviour to follow.
    fn_TransitionToBhv_OrientToObject(actor, 0, target, c.sight, MATH_ZAxis, c.time, c.action, 0, ColumnClimb(), -2);
    fn_StartOrientStep(actor, 1, 1);
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
    AI_Dyn_SetFlags(player, 0, 0x40000000);
}
} // namespace

void CatchPulse()
{
    static KeyCache<1> cache({{type::Object, kColumncatchInterfaceKey}});
    cache.Refresh();
    FX_Manager::fn_Rumble_Add(cache[0], 1, 0.1f, 140, 140);
}

void fn_TryCatchColumn(ObjRef actor, std::int32_t* out, std::int32_t slot, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!instance)
    {
        return;
    }
    const std::optional<std::int32_t> read = SlotToRead(player, slot);
    if (!read)
    {
        return;
    }
    std::optional<Column> column = FindColumn(player, instance, *read, direction);
    if (!column || !Plan(actor, player, instance, *column, direction))
    {
        return;
    }
    // The last refusal before anything about the player's state changes. ChooseSide leaves a zero
    // sight when it is given no side.
    if (COL_LengthSq(column->sight) == 0.0f)
    {
        return; // no side of the column has room
    }
    Start(actor, player, instance, *column);
    *out = 1;
}

void fn_CatchColumnInFront(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = 0;
    if (!frame.instance())
    {
        return;
    }
    // A box 1.2 wide, 0.7 deep and 2 high in the player's own axes. SlotToRead may still pass over
    // it for the sphere when climbable material is reported.
    AI_Col_QueryBoxFromSegment(frame.object(), kFrontSlot, {-0.6f, -0.7f, 0.0f}, {0.6f, 0.0f, 2.0f});
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    fn_TryCatchColumn(actor, out, kFrontSlot, sight);
}

} // namespace scripts::Talvan
