// The boss model's yes/no tests of the fight (jump back, turn, approach, grab, evade, keep walking, walk to
// the target) and its action choosers.
#include "scripts/enemies/boss_fights/sivrena_fight.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_small.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/procedure.h"

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kChoicesBlocked = 0x20;

// Classifies b against a and returns the sector number, which starts at 0, a value none of the
// callers test for. Sector 1 counts as in front in WalkTargetInFront, while 2, 3 and 4 each choose
// a different turn in fni_Turn_Action.
std::int32_t Sector(ObjRef actor, const MATH_Vector& a, const MATH_Vector& b)
{
    std::int32_t sector = 0;
    Horde::fni_Direction_Classify(actor, &sector, a, b, 0);
    return sector;
}

// The range takes in 127 and 128, the two sideways answers of fni_Evade_Action, so a running evade
// holds off the jump back.
bool Evasive(std::int32_t action)
{
    return action >= 126 && action <= 129;
}

// Bit 0x20 both ahead of the boss and under its target: the grid walls the two apart.
bool WalledFromTarget(const AI_Instance* self)
{
    const MATH_Vector at = Get(self, mv_Target_Position);
    return (Get(self, mi_Nav_CellFront) & kChoicesBlocked) != 0 && (AI_Grid_GetCellAtPoint(&at) & kChoicesBlocked) != 0;
}

// Squared, so callers compare with squared limits: 16 stands for 4 units. A missing object gives
// 0, which reads as touching and passes every upper limit.
float DistanceSq(ObjRef actor, ObjRef other)
{
    OBJ_GameObject* a = ObjectOf(actor);
    OBJ_GameObject* b = ObjectOf(other);
    return a && b ? AI_Obj_GetDistanceSq(a, b) : 0.0f;
}

// Measures the walk target's direction from the boss against the direction to the target, not
// against where the boss is facing.
bool WalkTargetInFront(ObjRef actor, const AI_Instance* self)
{
    const MATH_Vector toWalk = COL_Sub(PositionOf(Get(self, mo_WalkTarget)), Get(self, mv_Nav_Position));
    return Sector(actor, Get(self, mv_Target_DirXY), toWalk) == 1;
}
} // namespace

// Needs the back cell held, whereas fnb_Evade_IsWanted needs it not held, so the same cell state
// can't satisfy both. One side cell at least must also not be held.
void fnb_JumpBack_IsWanted(ObjRef actor, std::int32_t* out, float x, std::int32_t action)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = self && Get(self, mi_Nav_CellBack) == kCellHeld && x < 25.0f &&
                   (Get(self, mi_Nav_CellLeft) != kCellHeld || Get(self, mi_Nav_CellRight) != kCellHeld) &&
                   !Evasive(action)
               ? 1
               : 0;
}

void fnb_Turn_IsWanted(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    std::int32_t moving = 0;
    fnb_Action_IsMoving(actor, &moving, action);
    // Actions 23 to 26 are the turns fni_Turn_Action hands out; leaving them out keeps a turn in
    // progress from asking for another.
    if (!self || (action >= 23 && action <= 26) || moving != 0 || Get(self, mo_Target) == kNoObject)
    {
        return;
    }
    *out = COL_Dot(Get(self, mv_Nav_Sight), Get(self, mv_Nav_WantedDir)) < 0.642788f ? 1 : 0;
}

// Refused while action 35, the jump, is playing. The boss must be pressed: either the tornado is
// due, or both the target and the combat manager answer yes, and those two are asked only when the
// tornado is not due. Then x, the back cell and the wanted direction must allow it too.
void fnb_Approach_IsWanted(ObjRef actor, std::int32_t* out, float x)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || AI_Act_GetAction(frame.object()) == 35)
    {
        return;
    }
    std::int32_t tornado = 0;
    fnb_Tornado_IsDue(actor, &tornado, x);
    const bool pressed = tornado != 0 || (Answers(actor, Get(self, mo_Target), 1, 0x10000000, 0) &&
                                          Answers(actor, Keys()[kCombatManager], 0x2000000, 8, 0));
    *out = pressed && x < 6.5f && Get(self, mi_Nav_CellBack) != kCellHeld &&
                   Sector(actor, Get(self, mv_Nav_Sight), Get(self, mv_Nav_WantedDir)) != 2
               ? 1
               : 0;
}

// The reach is 5 units measured in the XY plane, so a height difference does not count; a target 3
// along and 4 across gives exactly 25 and still passes.
void fnb_Grab_IsWanted(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* target = ObjectOf(Get(self, mo_Target));
    *out = self && target && AI_Obj_GetDistanceSqXY(frame.object(), target) <= 25.0f &&
                   Answers(actor, Get(self, mo_Target), 2, 0x40000000, 0)
               ? 1
               : 0;
}

void fnb_Evade_IsWanted(ObjRef actor, std::int32_t* out, float x)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = self && Answers(actor, Get(self, mo_Target), 1, 0x10000000, 0) && x < 3.0f &&
                   Get(self, mi_Nav_CellBack) != kCellHeld
               ? 1
               : 0;
}

// Lets a walk go on only within 4 units of the target (squared limit 16) and while neither target
// query answers yes. After that the combat manager's yes is enough; otherwise the grid must not
// wall the two apart and the walk target must lie toward the target.
void fnb_Walk_Continue(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = self ? Get(self, mo_Target) : kNoObject;
    if (target == kNoObject || Answers(actor, target, 4, 0x10000000, 3) || Answers(actor, target, 1, 0x10000000, 0))
    {
        return;
    }
    if (DistanceSq(actor, target) > 16.0f)
    {
        return;
    }
    *out = Answers(actor, Keys()[kCombatManager], 0x2000000, 8, 0) ||
                   (!WalledFromTarget(self) && WalkTargetInFront(actor, self))
               ? 1
               : 0;
}

// Tests run from strongest to weakest. The target's answer to query 4, which stops
// fnb_Walk_Continue, starts this walk at once; a walled-off target nearer than 3 units refuses it;
// the rest depends on distance and on the scanned line.
void fnb_WalkTarget_IsWanted(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = self ? Get(self, mo_Target) : kNoObject;
    const ObjRef walk = self ? Get(self, mo_WalkTarget) : kNoObject;
    if (!IsSivrena(self) || Get(self, mi_Fight) != 1 || target == kNoObject || walk == kNoObject)
    {
        return;
    }
    if (Answers(actor, target, 4, 0x10000000, 3))
    {
        *out = 1;
        return;
    }
    const float toTarget = DistanceSq(actor, target);
    if (WalledFromTarget(self) && toTarget < 9.0f)
    {
        return;
    }
    MATH_Vector hit{};
    // Only the 0x400 flag, read after the line scan, is used for the decision; the hit point is
    // not.
    Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &hit, 0x30014, Get(self, mv_Nav_Position),
                                      Get(self, mv_Target_Position));
    std::int32_t blocked = 0;
    Combat_Manager::fni_ScanGrid_GetFlag(Keys()[kCombatManager], &blocked, 0x400);
    // Beyond 6 units the walk is always wanted. Nearer, an unblocked line leaves the answer at 0.
    // With a blocked line, a target at 5.5 units (30.25) passes the distance test by itself, but
    // at 4 units (16) the walk target must be over 10 units away; in both cases it must not lie in
    // front.
    if (toTarget > 36.0f)
    {
        *out = 1;
    }
    else if (blocked != 0)
    {
        *out = (toTarget > 25.0f || DistanceSq(actor, walk) > 100.0f) && !WalkTargetInFront(actor, self) ? 1 : 0;
    }
}

void fni_Idle_Action(ObjRef, std::int32_t* out)
{
    *out = 5;
}

void fni_Jump_Action(ObjRef, std::int32_t* out)
{
    *out = 35;
}

// With only the left cell held the answer is 128, with only the right 127. Both held gives the
// jump, 35, if the back cell is not held. All other cases, such as neither side held, pick 127 or
// 128 at random.
void fni_Evade_Action(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    const bool left = Get(self, mi_Nav_CellLeft) == kCellHeld;
    const bool right = Get(self, mi_Nav_CellRight) == kCellHeld;
    if (Get(self, mi_Nav_CellBack) != kCellHeld && left && right)
    {
        *out = 35;
    }
    else if (left != right)
    {
        *out = left ? 128 : 127;
    }
    else
    {
        *out = AI_Rand_Int(0, 2) == 0 ? 127 : 128;
    }
}

// Sectors 3 and 4 have one turn each, while sector 2 can be reached either way round and picks 23
// or 24 at random. Any other sector, the front included, gives -1 for no turn.
void fni_Turn_Action(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    switch (Sector(actor, Get(self, mv_Nav_Sight), Get(self, mv_Nav_WantedDir)))
    {
    case 3:
        *out = 25;
        break;
    case 4:
        *out = 26;
        break;
    case 2:
        *out = AI_Rand_Int(0, 2) == 0 ? 23 : 24;
        break;
    default:
        *out = -1;
        break;
    }
}

// Both ends of the range count: with a target, x of 1 or 12.5 gives 32, while 0.9 or 12.6 gives
// 20. Without a target it is 20 whatever x is.
void fni_Walk_Action(ObjRef actor, std::int32_t* out, float x)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mo_Target) != kNoObject && x >= 1.0f && x <= 12.5f ? 32 : 20;
}

void fni_SideStep_Action(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    // Turns the attachment's offset into the boss's own axes, so the comparison of y does not
    // change with the way the boss faces in the world. Equal values give 83.
    const auto localY = [&](std::int32_t slot)
    {
        const MATH_Vector offset = COL_Sub(PositionOf(GetAt(self, mao_Attachment, slot)), PositionOf(actor));
        MATH_Vector local{};
        AI_Obj_DirToLocal(frame.object(), &offset, &local);
        return local.y;
    };
    *out = localY(3) < localY(2) ? 82 : 83;
}

// Sector 2 of the target's direction against the boss's sight has the fixed answer 48; all other
// sectors share a random pick of 44 or 46.
void fni_Dodge_Action(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    if (Sector(actor, Get(self, mv_Nav_Sight), Get(self, mv_Target_Dir)) == 2)
    {
        *out = 48;
        return;
    }
    *out = AI_Rand_Int(0, 2) == 0 ? 44 : 46;
}

} // namespace scripts::Sivrena
