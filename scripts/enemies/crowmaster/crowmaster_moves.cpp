// The CrowMaster's combo and move choices: the combo of its life level's table (a dash only when its way
// holds no other actor), whether it must leave its place for its layout slot, the strafe or step that
// takes it there, and the slot itself.
#include "scripts/enemies/crowmaster/crowmaster_fight.h"

#include "engine/ai/aiopmath.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_answers.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/crowmaster/crowmaster_ground.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_path.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <algorithm>
#include <cmath>

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kMovesNoAction = -1;
// Has the same value as kNotEnterable but is used differently: a collected cell must equal 32
// exactly, while the cells around the CrowMaster are tested for that bit among others.
constexpr std::int32_t kOccupied = 32;
constexpr std::int32_t kNotEnterable = 0x20;
constexpr std::int32_t kDashAction = 89;
constexpr float kHighestTarget = 2.8f;
constexpr float kComboReach = 3.0f;
constexpr float kDashReach = 4.0f;
constexpr float kDashStep = 1.6f;
constexpr float kDashLanding = 2.2f;
constexpr float kCheckRadius = 0.8f;
constexpr std::int32_t kCollected = static_cast<std::int32_t>(kCollectedCells);
constexpr std::int32_t kMovesStateQuestion = 0x10000000;

enum Move : std::int32_t
{
    kStand = 14,
    // Taken as the action in progress and used as an intermediate choice when an alert is
    // answered; what fni_SelectMove hands out for going forward is kStep.
    kForward = 48,
    kMovesRight = 50,
    kMovesLeft = 51,
    kStep = 95,
};

// Opening action of each combo in the level tables. The default covers 0, 2, 5, 9 and 11, and also
// any number that is in no table.
std::int32_t FirstAction(std::int32_t combo)
{
    switch (combo)
    {
    case 1:
    case 3:
    case 6:
    case 10:
    case 12:
        return 83;
    case 7:
    case 13:
        return 84;
    case 4:
    case 8:
    case 14:
        return kDashAction;
    default:
        return 18;
    }
}

// Must name the same combos as the kDashAction cases in FirstAction; otherwise a dash would start
// without its vector and origin, or another combo would turn the body and set them.
bool IsDash(std::int32_t combo)
{
    return combo == 4 || combo == 8 || combo == 14;
}

bool IsZeroXY(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// The CrowMaster faces the point over X and Y and stands still; a point straight above keeps its sight.
void FaceFlat(AI_Instance* self, OBJ_GameObject* object, const MATH_Vector& point, const char* report)
{
    MATH_Vector d = Flat(COL_Sub(point, Get(self, mv_Nav_Position)));
    // A zero vector gives no direction to face, so the present sight is used in its place.
    if (IsZeroXY(d))
    {
        Diag_Hook(report);
        d = Get(self, mv_Nav_Sight);
    }
    AI_Obj_SetUpAndSight(object, d, MATH_ZAxis);
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(object, &still);
}

// Whether a collection around the point holds another actor's cell: one of value 32 off the rows and
// columns of both the target's cell and the CrowMaster's.
bool OtherActorAround(ObjRef me, AI_Instance* self, const MATH_Vector& point, const MATH_Vector& offset,
                      std::int32_t half, const MATH_Vector& targetCell, const MATH_Vector& ownCell)
{
    std::int32_t cells[kCollectedCells] = {};
    // The clamp keeps the count within the local array whatever the collection answers; a negative
    // answer becomes 0 and finds nobody.
    const std::int32_t n = std::clamp(
        AI_Grid_CollectFromPoint(kCheckRadius, &point, &offset, cells, kCollected, kCollected), 0, kCollected);
    // The collected cells are also left in the model's own variable, where each further call
    // overwrites them from the start.
    for (std::int32_t i = 0; i < n; ++i)
    {
        SetAt(self, mai_Grid_Collected, i, cells[i]);
    }
    // The collection is centred on the cell of the point moved by the offset.
    const MATH_Vector centre = COL_Add(point, offset);
    MATH_Vector base{};
    AI_Grid_SnapToCell(&centre, &base);
    // Cells per row of the square: a half width of 1 gives 3. The arithmetic wraps, like the
    // shared procedures' integers.
    const std::int32_t side = WrappingSum(WrappingProduct(2, half), 1);
    for (std::int32_t j = 0; j < n; ++j)
    {
        if (cells[j] != kOccupied)
        {
            continue;
        }
        MATH_Vector cell{};
        // The index is split into column and row. With side 3 and half 1, entry 5 has column 2 and
        // row 1 and so lies at base + (1, 0).
        fnv_Grid_CellPoint(me, &cell, AI_Math_ModInt(j, side), AI_Math::IntOp(AI_Math::Op::Div, j, side), half, base);
        // Leaving out whole rows and columns keeps the two fighters from counting as obstacles.
        // With the target at cell (4, 7) and the CrowMaster at (2, 3), an occupied cell at (4, 9)
        // is ignored and one at (5, 8) counts. The exact comparison relies on the cells being
        // snapped points moved by whole numbers.
        if (cell.x != targetCell.x && cell.x != ownCell.x && cell.y != targetCell.y && cell.y != ownCell.y)
        {
            return true;
        }
    }
    return false;
}

bool Asks(ObjRef me, ObjRef target)
{
    std::int32_t yes = 0;
    fnb_ActorComm_Ask(me, &yes, target, kMovesStateQuestion, 1, 0);
    return yes != 0;
}

bool InBand(ObjRef me, ObjRef target, std::int32_t lower, std::int32_t upper)
{
    std::int32_t yes = 0;
    fnb_Distance_InBand(me, &yes, target, lower, upper);
    return yes != 0;
}

// State 1 is an alert waiting for an answer and 2 one that fni_SelectMove has answered with a
// move; 0 means none.
bool AlertOn(std::int32_t state)
{
    return state == 1 || state == 2;
}

// The line from the CrowMaster to the target ends at the target or short of the grid's answer for "none".
bool LineOpen(AI_Instance* self, const MATH_Vector& targetAt)
{
    // One enterable cell in front, right or left is enough, and the line is scanned once whichever
    // it is. With all three closed the answer is no, without a scan.
    for (Var<std::int32_t> cell : {mi_Nav_CellFront, mi_Nav_CellRight, mi_Nav_CellLeft})
    {
        if ((Get(self, cell) & kNotEnterable) == 0)
        {
            MATH_Vector end{};
            Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &end, 25, Get(self, mv_Nav_Position), targetAt);
            return (end.x == targetAt.x && end.y == targetAt.y && end.z == targetAt.z) || end.x != 1.0f;
        }
    }
    return false;
}

// The tests of the move decision, each answering whether the scan decides.
struct MoveTests
{
    ObjRef me;
    AI_Instance* self;
    ObjRef target;
    float d2;
    float a;
    // The answer the decision will give, 1 to move and 0 to stay. The tests change it on their
    // way, and it counts both when they decide alone and when the line scan has to confirm it.
    std::int32_t w = 1;
    bool alerts = false;

    // True hands the decision to the line scan, false lets w stand. Farther than 1.5 (d2 above
    // 2.25) with w still 1, it passes at once. Otherwise w becomes 1 only if an alert is on, or if
    // the way ahead is free and the target lies in the band. With d2 = 4 and w = 0 a blocked way
    // gives false, so the CrowMaster stays.
    bool Y()
    {
        if (d2 > 2.25f && w == 1)
        {
            return true;
        }
        if (d2 <= 2.25f)
        {
            w = 0;
        }
        if (!alerts && (Get(self, mb_Nav_BlockedAhead) != 0 || !InBand(me, target, 22, 80)))
        {
            return false;
        }
        w = 1;
        return true;
    }
    // A small a goes straight to the scan and leaves w alone; a larger one has to pass Y.
    bool X() { return a <= 0.349066f ? true : Y(); }
    // Below 0.785398 w is set to 0 first, which takes away Y's quick way out, so only the band
    // test can ask for a move. From 0.785398 on, X always leads into Y, because its own limit is
    // lower.
    bool Z()
    {
        if (a >= 0.785398f)
        {
            return X();
        }
        w = 0;
        return Y();
    }
};

// The outcome of an allowed set of moves: a move, or the last resort when the one chosen is forbidden.
struct Allowed
{
    // All directions start open; fni_SelectMove closes them one by one for walls, closed cells and
    // the distance to the target.
    bool left = true;
    bool right = true;
    bool forward = true;
};

std::int32_t LastResort(AI_Instance* self, const Allowed& ok, ObjRef me, ObjRef target, float d2)
{
    // For slot 0 a step forward comes before the sideways moves, but only from more than 3 away
    // (d2 above 9).
    if (Get(self, mi_LayoutSlot) == 0 && ok.forward && d2 > 9.0f)
    {
        return kStep;
    }
    const std::int32_t result = Get(self, mi_Layout_Result);
    // The result is a whole number, so the limits of 0.75 mean -1 or less for left and 1 or more
    // for right; 0 passes on to the forward test.
    if (result < -0.75f && ok.left)
    {
        return kMovesLeft;
    }
    if (result > 0.75f && ok.right)
    {
        return kMovesRight;
    }
    if (!ok.forward)
    {
        return kMovesNoAction;
    }
    return InBand(me, target, 21, 80) ? kStep : kMovesNoAction;
}
} // namespace

// d2 is a squared distance. Each early return leaves no action and no combo behind, except that
// categories other than 1 and 2 get action 20 within reach, still without a combo. A dash also
// needs its flight prepared, which the end of the procedure does.
void fni_SelectCombo(ObjRef actor, std::int32_t* out, std::int32_t category, float d2)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = kMovesNoAction;
    Set(self, mi_Combo, kMovesNoAction);
    const ObjRef target = Get(self, mo_Target);
    if (!self || !ObjectOf(target))
    {
        return;
    }
    const MATH_Vector targetAt = PositionOf(target);
    const float distance = AI_Math_Sqrt(d2);
    // A target more than 2.8 above the CrowMaster is out of reach for any combo.
    if (targetAt.z - Get(self, mv_Nav_Position).z > kHighestTarget)
    {
        return;
    }
    if (category != 1 && category != 2)
    {
        *out = distance < kComboReach ? 20 : kMovesNoAction;
        return;
    }
    if (distance >= kComboReach)
    {
        return;
    }
    std::int32_t valid = 0;
    // Answers whether a dash is possible, and may write mv_Combo_Point while testing.
    fni_ValidateCombo_D(actor, &valid, distance, category);
    const std::int32_t level = Get(self, mi_Info_Life_Level);
    if (level <= 0 || level >= 4)
    {
        Diag_Hook("mi_Info_Life_Level has an invalid value");
    }
    std::int32_t combo = kMovesNoAction;
    switch (level)
    {
    case 1:
        // The upper bound is the number of entries open to the draw. Without a valid dash it stops
        // before the two dash entries at the end of the table.
        combo = GetAt(self, mai_Combo_Level1, AI_Rand_Int(0, valid != 0 ? 6 : 4));
        break;
    case 2:
        combo = GetAt(self, mai_Combo_Level2, AI_Rand_Int(0, valid != 0 ? 5 : 3));
        break;
    case 3:
        combo = GetAt(self, mai_Combo_Level3, AI_Rand_Int(0, valid != 0 ? 7 : 5));
        break;
    // A level outside 1 to 3 has been reported above and ends here with no action and no combo.
    default:
        return;
    }
    Set(self, mi_Combo, combo);
    *out = FirstAction(combo);
    if (!IsDash(combo))
    {
        return;
    }
    // Turned first and brought to a halt, so the dash starts facing the target.
    FaceFlat(self, object, targetAt, "CrowMaster::fni_SelectCombo() : the target stands on the Crow Master");
    const MATH_Vector here = Get(self, mv_Nav_Position);
    // The dash ends 2.2 short of the target, on the CrowMaster's side. From X = 0 with the target
    // at X = 2.5, the point lies at 2.5 - 2.2 = 0.3. It replaces the landing point beyond the
    // target that fni_ValidateCombo_D stored.
    MATH_Vector point = COL_Add(targetAt, ScaledTo(COL_Sub(here, targetAt), kDashLanding));
    point.z = 0.2f;
    Set(self, mv_Combo_Point, point);
    Set(self, mv_Dash_Vector, Flat(COL_Sub(point, here)));
    Set(self, mf_Dash_Speed, 1.0f);
    Set(self, mv_Dash_Origin, here);
}

// Only category 1 within a distance of 4 can dash. The answer is set to 1 and withdrawn as soon as
// one of five places holds another actor: three on the way, one beside the target and the landing
// behind it.
void fni_ValidateCombo_D(ObjRef actor, std::int32_t* out, float distance, std::int32_t category)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || distance > kDashReach || category != 1)
    {
        return;
    }
    *out = 1;
    std::int32_t half = 0;
    fni_Grid_CellCoord(actor, &half, kCheckRadius);
    const MATH_Vector here = Get(self, mv_Nav_Position);
    const MATH_Vector targetAt = Get(self, mv_Target_Position);
    MATH_Vector d = COL_Sub(targetAt, here);
    // Two equal positions give no direction to normalise, so the sight stands in.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
    {
        Diag_Hook("fni_ValidateCombo_D() : Crow Master and Target have the same position");
        d = Get(self, mv_Nav_Sight);
    }
    else
    {
        d = Unit(d);
    }
    MATH_Vector targetCell{};
    MATH_Vector ownCell{};
    AI_Grid_SnapToCell(&targetAt, &targetCell);
    AI_Grid_SnapToCell(&here, &ownCell);
    const MATH_Vector none{};
    // Looks at 1.6, 3.2 and 4.8 along the way. These distances are fixed, so for a near target the
    // later ones already lie beyond it.
    for (std::int32_t step = 1; step <= 3; ++step)
    {
        const MATH_Vector point = COL_Add(here, COL_Mul(d, kDashStep * static_cast<float>(step)));
        if (OtherActorAround(actor, self, point, none, half, targetCell, ownCell))
        {
            *out = 0;
            return;
        }
    }
    // The cross product with Z moves the collection one unit sideways: for a way along (1, 0, 0)
    // the offset is (0, 1, 0).
    if (OtherActorAround(actor, self, targetAt, COL_Cross(MATH_ZAxis, d), half, targetCell, ownCell))
    {
        *out = 0;
        return;
    }
    const MATH_Vector landing = COL_Add(ScaledTo(Get(self, mv_Nav_Sight), kDashLanding), targetAt);
    // Stored before the last test, so the point is written even when the answer then becomes 0.
    Set(self, mv_Combo_Point, landing);
    if (OtherActorAround(actor, self, landing, none, half, targetCell, ownCell))
    {
        *out = 0;
    }
}

// The answer stays 0 without a target, without a layout slot, with too great a difference in
// height, outside the combat behaviour on track 2 or with the target off the grid. After that the
// MoveTests either settle it or leave it to the line scan.
void fnb_NeedsToMove(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self)
    {
        return;
    }
    std::int32_t uncrowded = 0;
    fnb_Grid_IsUncrowded(actor, &uncrowded, Get(self, mv_Nav_Sight));
    const ObjRef target = Get(self, mo_Target);
    OBJ_GameObject* targetObject = ObjectOf(target);
    if (!targetObject)
    {
        return;
    }
    const float d2 = AI_Obj_GetDistanceSqXY(object, targetObject);
    float a = std::fabs(Get(self, mv_Layout_Side).z);
    // Closer than 3 the measure shrinks by the distance, but by 15 percent at most: d2 = 8.1 gives
    // a factor of 0.9, while d2 = 4 would give 0.44 and is held at 0.85.
    if (d2 < 9.0f)
    {
        const float f = std::max(d2 / 9.0f, 0.85f);
        a = std::min(a, std::max(a * f, 0.0f));
    }
    const MATH_Vector centre = Get(self, mv_LayoutSlotCentre);
    if (Get(self, mi_LayoutSlot) == -1 || (centre.x == 0.0f && centre.y == 0.0f && centre.z == 0.0f))
    {
        return;
    }
    // The height limit is 1.0 on flat ground and 1.5 on a slope; the selector answers which.
    std::int32_t slope = 0;
    fni_SelectByGroundNormal(actor, &slope, 0, 1);
    const float most = slope != 0 ? 1.5f : 1.0f;
    const MATH_Vector targetAt = PositionOf(target);
    if (std::fabs(Get(self, mv_Target_SmoothedOffsetToMe).z) > most ||
        !AI_Flow_IsTrackFunction(2, FunctionIn(self, mfn_Bhv_Combat)) || AI_Grid_IsPointInside(&targetAt) == 0)
    {
        return;
    }
    MoveTests t{actor, self, target, d2, a};
    t.alerts = AlertOn(Get(self, mi_AlertA_State)) || AlertOn(Get(self, mi_AlertB_State));
    bool scan = true;
    // With an alert on none of these tests run: w keeps its 1 and the open line alone decides.
    if (!t.alerts)
    {
        std::int32_t inA = 0;
        std::int32_t inB = 0;
        fnb_Action_InSetA(actor, &inA);
        fnb_Action_InSetB(actor, &inB);
        const float r = AnimationShare(object);
        const float z = Get(self, mv_Layout_Side).z;
        // In neither action set, or in the first half of the animation, the plain test applies.
        if ((inA == 0 && inB == 0) || r <= 0.5f)
        {
            scan = t.X();
        }
        else if (z > 0.0f)
        {
            if (inA == 0)
            {
                scan = t.Z();
            }
            else if (a > 0.087266f)
            {
                t.w = 0;
                scan = t.Y();
            }
            else
            {
                scan = t.X();
            }
        }
        else if (inB == 0)
        {
            scan = t.Z();
        }
        else if (a >= 0.087266f)
        {
            scan = t.X();
        }
        else
        {
            t.w = 0;
            scan = t.Y();
        }
    }
    // The tests have settled the answer, so the grid line is not scanned.
    if (!scan)
    {
        *out = t.w;
        return;
    }
    *out = LineOpen(self, targetAt) ? t.w : 0;
}

// Closes the directions that are not possible, takes the one that is left if there is just one,
// then answers a waiting alert, and only then chooses by the layout slot. The action passed in
// steers that last choice, which goes on from the move in progress.
void fni_SelectMove(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = kMovesNoAction;
    const ObjRef target = Get(self, mo_Target);
    OBJ_GameObject* targetObject = ObjectOf(target);
    if (!self || !targetObject)
    {
        return;
    }
    Allowed ok;
    const float d2 = AI_Obj_GetDistanceSqXY(object, targetObject);
    const float r = AnimationShare(object);
    constexpr std::int32_t kWallReport = 0x80;
    if (AI_Col_HasReport(object, kWallReport) != 0)
    {
        MATH_Vector normal{};
        AI_Col_GetReportNormal(object, kWallReport, &normal);
        // The normal is reversed to point into the wall, and the sign of the cross product's Z
        // picks the side to close. For sight (1, 0, 0) and a normal of (-1, 0, 0) it is 0, a wall
        // straight ahead, which closes the way forward.
        const float cz = COL_Cross(Get(self, mv_Nav_Sight), COL_Mul(normal, -1.0f)).z;
        if (cz < -0.523599f)
        {
            ok.left = false;
        }
        else if (cz > 0.523599f)
        {
            ok.right = false;
        }
        else
        {
            ok.forward = false;
        }
    }
    if ((Get(self, mi_Nav_CellLeft) & kNotEnterable) != 0)
    {
        ok.left = false;
    }
    if ((Get(self, mi_Nav_CellRight) & kNotEnterable) != 0)
    {
        ok.right = false;
    }
    // The target is asked only when it is nearer than 5. A closed front cell counts only while
    // mi_Word1288 is 0, and within 1.5 the way forward is closed in any case.
    if ((d2 < 25.0f && Asks(actor, target)) ||
        ((Get(self, mi_Nav_CellFront) & kNotEnterable) != 0 && Get(self, mi_Word1288) == 0) || d2 <= 2.25f)
    {
        ok.forward = false;
    }
    // A single open direction is taken at once, even while an alert waits; the alert then keeps
    // its state. With all three closed the procedure goes on, and the later choices end in
    // standing or no action.
    if (!ok.left && ok.right && !ok.forward)
    {
        *out = kMovesRight;
        return;
    }
    if (!ok.left && !ok.right && ok.forward)
    {
        *out = kStep;
        return;
    }
    if (ok.left && !ok.right && !ok.forward)
    {
        *out = kMovesLeft;
        return;
    }
    const MATH_Vector here = Get(self, mv_Nav_Position);
    const auto classify = [&](Var<MATH_Vector> point)
    {
        std::int32_t c = 0;
        fni_ClassifyDirection(actor, &c, Get(self, mv_Nav_Sight), COL_Sub(Get(self, point), here), 1);
        return c;
    };
    // Alert answers give forward as kForward; it goes out as kStep.
    const auto fromAlert = [&](std::int32_t move)
    { return move == kForward ? (ok.forward ? kStep : kMovesNoAction) : move; };
    // Alert A comes before alert B. Its move goes towards the point: class 1 forward, 3 to the
    // right and 4 to the left. If that direction is closed, or the class is another, the alert is
    // dropped and the CrowMaster stands.
    if (Get(self, mi_AlertA_State) == 1)
    {
        const std::int32_t c = classify(mv_AlertA_Point);
        const std::int32_t move = c == 1 && ok.forward ? kForward
                                  : c == 3 && ok.right ? kMovesRight
                                  : c == 4 && ok.left  ? kMovesLeft
                                                       : 0;
        if (move == 0)
        {
            Set(self, mi_AlertA_State, 0);
            *out = kStand;
            return;
        }
        // Marks the alert as answered, so the next selection does not answer it again, while
        // AlertOn still counts it.
        Set(self, mi_AlertA_State, 2);
        *out = fromAlert(move);
        return;
    }
    if (Get(self, mi_AlertB_State) == 1)
    {
        const std::int32_t c = classify(mv_AlertB_Point);
        const auto pick = [](bool first, std::int32_t a, bool second, std::int32_t b)
        {
            // With both moves open a draw decides; with one open that one is taken, and 0 means
            // that neither is.
            if (first && second)
            {
                return AI_Rand_Int(0, 2) == 1 ? a : b;
            }
            return first ? a : second ? b : 0;
        };
        std::int32_t move = 0;
        // Alert B is evaded: classes 1 and 2 lead sideways, 3 to the left or forward, 4 to the
        // right or forward, so the move never goes to the side alert A would choose for the same
        // class.
        if (c == 1 || c == 2)
        {
            move = pick(ok.right, kMovesRight, ok.left, kMovesLeft);
        }
        else if (c == 3)
        {
            move = pick(ok.left, kMovesLeft, ok.forward, kForward);
        }
        else if (c == 4)
        {
            move = pick(ok.right, kMovesRight, ok.forward, kForward);
        }
        if (move == 0)
        {
            Set(self, mi_AlertB_State, 0);
            *out = kStand;
            return;
        }
        Set(self, mi_AlertB_State, 2);
        *out = fromAlert(move);
        return;
    }
    enum class Way
    {
        Left,
        Right,
        Forward,
        K,
    };
    const float z = Get(self, mv_Layout_Side).z;
    // The sign of z names the side, negative for left and positive for right; exactly 0 leaves the
    // choice to LastResort.
    const auto bySide = [z] { return z < 0.0f ? Way::Left : z > 0.0f ? Way::Right : Way::K; };
    Way way = Way::K;
    if (action == kForward)
    {
        // Too early in the animation to go on with a forward move.
        if (r <= 0.65f)
        {
            way = Way::K;
        }
        else if (InBand(actor, target, 21, 80))
        {
            way = Way::Forward;
        }
        else if (z == 0.0f)
        {
            way = Way::K;
        }
        else if (std::fabs(Get(self, mf_Layout_Dot)) < 0.825467f)
        {
            way = bySide();
        }
        else
        {
            MATH_Vector speed{};
            fnv_GetTargetSmoothedSpeed(actor, &speed);
            const MATH_Vector still{};
            // Within 3 of a target whose smoothed speed is close to zero there is no need to go
            // nearer, so the CrowMaster stands.
            if (d2 <= 9.0f && AI_Vec_IsInBox(&speed, &still, 0.1f) != 0)
            {
                *out = kStand;
                return;
            }
            way = Way::Forward;
        }
    }
    else if (action == kMovesLeft || action == kMovesRight)
    {
        if (r <= 0.5f)
        {
            way = Way::K;
        }
        else
        {
            const MATH_Vector targetAt = PositionOf(target);
            // Cosine of the angle at the target between the slot and the CrowMaster: positive when
            // both lie on the same side of the target, negative when they lie on opposite sides.
            const float uv =
                COL_Dot(Unit(COL_Sub(Get(self, mv_LayoutSlotCentre), targetAt)), Unit(COL_Sub(here, targetAt)));
            // A negative z leads to the left whatever the cosine says. Otherwise a move to the
            // left turns right at a cosine of 0 or more, and a move to the right goes on only
            // below 0.
            const bool right = (action == kMovesLeft ? uv >= 0.0f : uv < 0.0f) && z >= 0.0f;
            way = right ? Way::Right : Way::Left;
        }
    }
    else
    {
        way = ok.forward && d2 > 9.0f ? Way::Forward : bySide();
    }
    // A closed side is replaced by a step forward, and when that is closed too LastResort decides;
    // it tests the openings again before it names a move.
    switch (way)
    {
    case Way::Left:
        *out = ok.left ? kMovesLeft : ok.forward ? kStep : LastResort(self, ok, actor, target, d2);
        return;
    case Way::Right:
        *out = ok.right ? kMovesRight : ok.forward ? kStep : LastResort(self, ok, actor, target, d2);
        return;
    case Way::Forward:
        *out = ok.forward ? kStep : LastResort(self, ok, actor, target, d2);
        return;
    case Way::K:
        *out = LastResort(self, ok, actor, target, d2);
        return;
    }
}

// Provides what the two decisions above read: the slot, its centre and the layout result.
void fn_Layout_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef target = Get(self, mo_Target);
    if (!self || target == kNoObject)
    {
        return;
    }
    const common::LayoutSlot slot = common::LayoutSlot_Find(Keys()[kCombatManager], target, Get(self, mo_Now_Me), 63);
    Set(self, mi_LayoutSlot, slot.slot);
    if (slot.slot == -1)
    {
        // Without a slot the centre lies practically at the CrowMaster's own position, moved by a
        // ten-thousandth of the offset from the target. mi_Layout_Result is not written and keeps
        // its last value.
        Set(self, mv_LayoutSlotCentre,
            COL_Add(Get(self, mv_Nav_Position), COL_Mul(Get(self, mv_Target_OffsetToMe), 0.0001f)));
        return;
    }
    Set(self, mv_LayoutSlotCentre, slot.centre);
    Set(self, mi_Layout_Result, slot.resultB);
}

// Adds a half and rounds, so 0.8 becomes 1.3 and gives 1.
void fni_Grid_CellCoord(ObjRef, std::int32_t* out, float x)
{
    *out = AI_RoundToInt(x - 0.5f + 1.0f);
}

// Moves the base by a - c along X and b - c along Y, in cells one unit wide, and sets Z to 0. With
// c = 1, column 0 lies one unit below the base and column 2 one above it.
void fnv_Grid_CellPoint(ObjRef, MATH_Vector* out, std::int32_t a, std::int32_t b, std::int32_t c,
                        const MATH_Vector& base)
{
    *out = {base.x + static_cast<float>(WrappingDifference(a, c)),
            base.y + static_cast<float>(WrappingDifference(b, c)), 0.0f};
}

} // namespace scripts::CrowMaster
