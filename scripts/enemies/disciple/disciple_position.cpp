// The Disciple's place round its target while it fights: its slot in the combat manager's layout, the
// dodge spot, the guard against the target's attack, the bumps into other actors, and the end of the watch
// it keeps when it cannot reach its target.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kContactReport = 128;
// Size of the contact buffer, and also the cap on the loop that reads it.
constexpr std::int32_t kMostContacts = 4;
// Added to the cell mask, 18 or 20, that goes to fnv_ScanGrid_Line.
constexpr std::int32_t kScanFlags = 0x30000;
constexpr float kPositionQuarterTurn = 1.570796f;

// Asks the combat manager which sides are open round the target. In the answer, bit 0x1 stands for
// dodge 59 and bit 0x2 for dodge 60, as fni_DodgeSpot_Choose reads them.
std::int32_t DodgeSides(const AI_Instance* self, ObjRef target)
{
    std::int32_t sides = 0;
    Combat_Manager::fn_MatrixLayout_QueryActor(Keys()[kCombatManager], &sides, Get(self, o_Me), target, 1);
    return sides;
}
} // namespace

void fn_LayoutSlot_Update(ObjRef me, std::int32_t* found)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *found = 0;
    const ObjRef target = Get(self, o_Target);
    if (!self || target == kNoObject)
    {
        return;
    }
    const common::LayoutSlot slot = common::LayoutSlot_Find(Keys()[kCombatManager], target, Get(self, o_Me), 63);
    // Stored before the test, so mi_LayoutSlot also records -1 when there is no slot.
    Set(self, mi_LayoutSlot, slot.slot);
    if (slot.slot == -1)
    {
        // Only the centre is cleared here. The other slot variables keep their earlier values, so
        // a caller has to go by found before it uses them.
        Set(self, v_LayoutSlotCentre, MATH_Vector{});
        return;
    }
    *found = 1;
    Set(self, v_LayoutSlotCentre, slot.centre);
    Set(self, mi_Slot_ResultA, slot.resultA);
    // Moves the middle of the value from 0.5 to 0, so that its sign tells the side: 0.8 becomes
    // 0.3 and 0.2 becomes -0.3.
    const float value = slot.value - 0.5f;
    Set(self, f_Slot_Value, value);
    // The distance to the slot centre takes the sign of the shifted value. Two units away with a
    // raw value of 0.2 gives -2.
    Set(self, f_Slot_SignedDistance,
        COL_Length(COL_Sub(Get(self, v_Position), slot.centre)) * AI_Math_SignFloat(value));
    Set(self, f_Slot_Side, static_cast<float>(slot.resultB));
}

void fni_DodgeSpot_Choose(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    // Other bits of the answer are masked off so that the switch sees 0 to 3. A missing instance
    // counts as no open side and ends in the default case with -1.
    const std::int32_t sides = self ? DodgeSides(self, Get(self, o_Target)) & 0x3 : 0;
    switch (sides)
    {
    // Both sides are open, so chance decides; with one side open the spot is fixed.
    case 0x3:
        *out = 59 + AI_Rand_Int(0, 2);
        break;
    case 0x1:
        *out = 59;
        break;
    case 0x2:
        *out = 60;
        break;
    default:
        Diag_Hook("AI Error: Invalid Dodge spot");
        *out = -1;
        break;
    }
}

// The answer is the side bits from DodgeSides rather than a plain 1, so callers should test it
// against zero. The fight manager's timer 9, a cleared mi_Dodge_Enabled, a missing target or a
// wait timer that is not zero each give 0.
void fnb_Dodge_IsPossible(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = Get(self, o_Target);
    std::int32_t running = 0;
    Enemies_FightManager::fni_Timer_IsRunning(Keys()[kFightManager], &running, 9);
    if (!self || running != 0 || Get(self, mi_Dodge_Enabled) == 0 || target == kNoObject ||
        Get(self, f_WaitTimer) != 0.0f)
    {
        return;
    }
    // This is a squared distance, and fnf_Target_DistanceSq may shift it by the target's movement.
    // The limit of 16 below therefore means 4 units.
    float distance = 0.0f;
    fnf_Target_DistanceSq(me, &distance, target, 0);
    *out = distance < 16.0f ? DodgeSides(self, target) : 0;
}

// Looks through the contact reports for the first actor that has misc flag 0x2 and settles who
// makes room. With stop set it merely reports such a contact, sending nothing and leaving the push
// variables untouched.
void fnb_Contact_Push(ObjRef me, std::int32_t* out, std::int32_t stop)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    // One push at a time: a request still waiting, or a lifetime that has not returned to zero,
    // keeps new contacts from being handled.
    if (!self || Get(self, mi_PushRequest) != 0 || Get(self, f_PushRequest_Life) != 0.0f ||
        AI_Col_HasReport(object, kContactReport) == 0)
    {
        return;
    }
    std::uint32_t found[kMostContacts] = {};
    const std::int32_t count =
        AI_Col_CollectReportObjects(object, {found, kMostContacts}, kMostContacts, kContactReport);
    const std::int32_t action = AI_Act_GetAction(object);
    for (std::int32_t i = 0; i < count && i < kMostContacts; ++i)
    {
        OBJ_GameObject* other = ObjectOf(found[i]);
        if (!other || (AI_Obj_GetMiscFlags(other) & 0x2) == 0)
        {
            continue;
        }
        *out = 1;
        if (stop != 0)
        {
            return;
        }
        // In an attack or a dodge the Disciple keeps its course and sends the other actor a
        // message carrying its own position. Otherwise it takes the push request itself, with the
        // other's position.
        if (Answers(fnb_Action_IsAttack, me, action) || Answers(fnb_Dodge_IsRunning, me, action))
        {
            AI_Message away{};
            away.id = 2;
            away.i1 = 570;
            away.vec1 = Get(self, v_Position);
            away.f1 = 2.0f;
            AI_Msg_Send(other, &away);
        }
        else
        {
            fn_PushRequest_Set(me, PositionOf(found[i]), -1, 2.0f);
        }
        // Set in both cases, so that the test at the top holds back the next push until this is
        // zero again.
        Set(self, f_PushRequest_Life, 2.5f);
        return;
    }
}

// The result is a signed turn measure, not a true angle. In front it is the z of the cross
// product, the sine for flat unit vectors; behind, a signed quarter turn is added. With sight
// (1,0,0), a point 30 degrees to the left gives 0.5 and one at 135 degrees gives 1.571 + 0.707 =
// 2.278.
void fnf_Angle_ToPoint(ObjRef, float* out, const MATH_Vector& from, const MATH_Vector& sight, const MATH_Vector& to)
{
    *out = 0.0f;
    const MATH_Vector d = COL_Sub(to, from);
    // A point at the very same place has no direction to normalize, so the answer stays 0.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
    {
        return;
    }
    MATH_Vector n{};
    AI_Vec_Normalize(&d, &n);
    const float z = COL_Cross(sight, n).z;
    *out = COL_Dot(sight, n) >= 0.0f ? z : AI_Math_SignFloat(z) * kPositionQuarterTurn + z;
}

// Decides by action number and by the sign of the progress, not its size. Action 17 refuses at 0
// and allows at 0.1; action 43 allows at -0.1 and refuses at 0.1.
void fnb_Guard_ActionAllows(ObjRef me, std::int32_t* out, std::int32_t action, float progress)
{
    Procedure frame(me, kModel);
    const std::int32_t item = AI_Act_GetActionItem(frame.object());
    bool allows = true;
    switch (action)
    {
    case 16:
        allows = item == 1 && progress > 0.0f;
        break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 46:
        allows = progress > 0.0f;
        break;
    case 36:
    case 37:
    case 38:
    case 39:
    case 42:
    case 45:
    case 48:
    case 49:
    case 50:
        allows = false;
        break;
    case 40:
        allows = item == 1 && progress < 0.0f;
        break;
    case 41:
    case 47:
        allows = progress != 0.0f;
        break;
    case 43:
    case 44:
        allows = progress < 0.0f;
        break;
    // An action not listed here does not stand in the way of a guard, so a new action that must
    // block it needs its own case.
    default:
        break;
    }
    *out = allows ? 1 : 0;
}

// Applies the tests shared by the kinds first, then those of the kind asked for. Only kinds 1 and
// 2 can end in a yes.
void fnb_Guard_IsNeeded(ObjRef me, std::int32_t* out, std::int32_t kind)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || kind == 6)
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    const ObjRef target = Get(self, o_Target);
    std::int32_t sharedA = 0;
    Combat_Manager::fni_SlowMotion_IsActive(Keys()[kCombatManager], &sharedA);
    // Either ability, guard or side step, is enough to go on; the Disciple is turned away here
    // only when it has neither.
    if (state == 105 || state == 106 || state == 114 || sharedA != 0 || MainActorSpecialMode() ||
        (Get(self, mi_CanGuard) == 0 && Get(self, mi_CanSideStep) == 0) || target == kNoObject)
    {
        return;
    }
    std::int32_t allows = 0;
    fnb_Guard_ActionAllows(me, &allows, AI_Act_GetAction(frame.object()), Progress(frame.object()));
    const std::int32_t flags = Get(self, mi_GuardFlags);
    // Both sides of the range test are squared, so f_Guard_RangeSq must hold a squared distance.
    if (allows == 0 || (flags & 0x80) == 0 ||
        !(DistanceSqXY(PositionOf(target), Get(self, v_Position)) < Get(self, f_Guard_RangeSq)))
    {
        return;
    }
    const MATH_Vector sight = Get(self, v_Sight);
    const MATH_Vector toTarget = Get(self, v_ToTargetXY);
    std::int32_t side = 0;
    Horde::fni_Direction_Classify(me, &side, sight, toTarget, 0);
    if (side != 1)
    {
        return;
    }
    // With flat unit vectors this z is the sine of the turn to the target, so the limit 0.523599
    // for kind 2 lies at about 31.6 degrees to either side. Kind 1 does not look at it.
    const float z = COL_Cross(sight, toTarget).z;
    const std::int32_t value = Get(self, mi_Hurt_PlayerValueC);
    if (kind == 2)
    {
        *out = std::fabs(z) <= 0.523599f && ((flags & 0x800000) != 0 || (flags & 0x200000) != 0 || InRange(value, 1, 4))
                   ? 1
                   : 0;
    }
    else if (kind == 1)
    {
        *out = value == 3 || value == 4 ? 1 : 0;
    }
}

void fni_Action_Check_Watching_GoOut(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef watched = Get(self, o_Watched);
    if (!self)
    {
        return;
    }
    const MATH_Vector w = PositionOf(watched);
    const MATH_Vector position = Get(self, v_Position);
    // Too great a height difference keeps the watch going, before the grid is asked at all.
    if (AI_Math_IsNear(w.z, position.z, 3.0f) == 0)
    {
        return;
    }
    const std::int32_t status = Get(self, mi_Path_Status);
    // With the target seen and a path status other than 1, a clear grid line ends the watch. With
    // status 1 it ends unless state 57 is still playing its action. In the remaining case the
    // answer stays 0.
    if (Get(self, mi_Target_Seen) == 1 && status != 1)
    {
        std::int32_t yes = 0;
        if (watched != kNoObject)
        {
            fnb_ActorComm_Ask(me, &yes, watched, 4, 0x10000000, 3);
        }
        std::int32_t under = 0;
        fnb_Grid_IsCellFree(me, &under, Get(self, mi_Grid_CellUnder));
        // Mask 18 is used when the watched actor answers yes and stands more than 0.1 lower, or
        // when it answers no and the cell under the Disciple is not free. With a yes and heights 0
        // and 0.5, the mask is 18.
        const std::int32_t mask = (yes != 0 && w.z < position.z - 0.1f) || (yes == 0 && under == 0) ? 18 : 20;
        // The scan runs to the snapped point because its end is compared with that same point
        // below; equal points mean the line was not cut short.
        MATH_Vector snapped{};
        AI_Grid_SnapToCell(&w, &snapped);
        MATH_Vector end{};
        Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &end, mask | kScanFlags, position, snapped);
        *out = Same(end, snapped) ? 1 : 0;
    }
    else if (status == 1)
    {
        *out = Get(self, mi_State) == 57 && AI_Act_IsActionEnded(frame.object()) == 0 ? 0 : 1;
    }
    if (*out == 1)
    {
        Diag_Hook("Disciple {fni_Action_Check_Watching_GoOut} : Exit Watch Mode");
    }
}

// Undoes what fn_Watch_Start set up: the navigation mode, the watched actor and the watch point
// are reset, and the given actor becomes the target again. With guard set it also starts a
// reaction action, with 26 as the starting choice.
void fn_Watch_Leave(ObjRef me, ObjRef target, std::int32_t guard)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_Nav_SetMode(me, 1);
    Set(self, mi_Path_Status, 0);
    Set(self, o_Watched, kNoObject);
    Set(self, v_Watch_Point, MATH_Vector{});
    fn_Target_Set(me, target);
    Set(self, f_SlotQuery_Timer, 0.0f);
    if (guard != 0)
    {
        std::int32_t stance = 26;
        fni_Reaction_NextAction(me, &stance, 26);
        fn_Action_Set(me, stance, -1, 1, 1);
    }
}

// Writes the same speed into each of the six samples and into the mean, so the two agree and no
// older sample can pull the next mean away.
void fn_SpeedHistory_Fill(ObjRef me, const MATH_Vector& speed)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < 6; ++i)
    {
        SetAt(self, v_SpeedHistory, i, speed);
    }
    Set(self, v_SpeedMean, speed);
}

void fn_LeadHistory_Fill(ObjRef me, const MATH_Vector& speed)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The ten entries and v_Lead have to be filled together, for the same reason as the speed
    // samples and their mean.
    for (std::int32_t i = 0; i < 10; ++i)
    {
        SetAt(self, v_LeadHistory, i, speed);
    }
    Set(self, v_Lead, speed);
}

} // namespace scripts::Disciple
