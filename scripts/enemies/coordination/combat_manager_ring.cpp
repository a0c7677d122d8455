// The ring of attack slots round a target: which slots are usable (two rays per slot, each cast in its
// own frame turn, the grid under the target and a walk along the grid), the probes on the slots' points,
// and the small per-target updates that feed the ring: the spin, the attack kinds and the grid cell.
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Combat_Manager
{
namespace
{
// Rebuilds the ring of attack slots round one target and decides for each slot whether it is open,
// held or blocked. A slot's occupant handle carries that state: no object means open, the
// manager's own handle means blocked, another handle is the attacker holding it.
// fn_MatrixLayout_Build puts each slot through ray tests or the off-grid test and, on a grid,
// through the walk of its probe. It reads the cell value that fn_Target_UpdateCell stored, so that
// update has to come first for the value to be current. Ray results and slot times carry over
// between frames.
constexpr float kTwoPi = 6.283185f;
constexpr std::int32_t kManagerRingControlActive = 0x40000;
constexpr std::int32_t kOwnRaysMask = 0x20;
constexpr std::int32_t kCellBlockedBits = 0x18;
constexpr std::int32_t kCellClosed = 16;
constexpr std::int32_t kCellOutside = 32;
constexpr std::int32_t kCellKept = 0x20;
constexpr float kWallNearest = 2.0f;
constexpr float kGroundDepth = 2.55f;
constexpr float kRaise = 3.0f;
constexpr float kBlockRenew = 1.0f;
constexpr float kHoldNoGround = 5.0f;
constexpr float kFreeAfter = 10.0f;
constexpr float kSpinSpeed = 0.03f;
constexpr float kSpinPeriod = 5.0f;
constexpr float kKindsAfter = 5.0f;
constexpr MATH_Vector kUp{0.0f, 0.0f, 1.0f};

void MoveProbe(ObjRef probe, const MATH_Vector& at)
{
    if (OBJ_GameObject* object = ObjectOf(probe))
    {
        AI_Obj_SetPosition(object, at);
    }
}

bool OnGrid(const MATH_Vector& at)
{
    return AI_Grid_GetCount() > 0 && AI_Grid_IsPointInside(&at) != 0;
}

// Compares the whole cell value, not its bits: 8 is walkable, but 40, the same value with bit 0x20
// added, is not.
bool Walkable(std::int32_t cell)
{
    return cell == 0 || cell == 8 || cell == 14;
}

// One slot of one build: its geometry and the handles of its entries.
struct Slot
{
    AI_Instance* self;
    std::int32_t i;
    std::int32_t t;
    ObjRef me;
    MATH_Vector centre;
    MATH_Vector middle; // from the centre to the slot's middle point
    ObjRef probe;

    // The centre is already one unit above the target, so a blocked slot's probe is parked four
    // units above the target's position.
    MATH_Vector Raised() const { return COL_Add(COL_Add(centre, middle), {0.0f, 0.0f, kRaise}); }
    float Time() const { return GetAt(self, maf_SlotTime, {i, t}); }
    bool Elapsed(float seconds) const { return AI_Time_IsElapsed(Time(), seconds) != 0; }
    // Occupant and time are written together because Elapsed takes the time as the start of the
    // present hold; a new occupant with an old time could lose the slot at once.
    void Hold(ObjRef occupant) const
    {
        SetAt(self, mao_SlotOccupant, {i, t}, occupant);
        SetAt(self, maf_SlotTime, {i, t}, AI_Time_GetCurrent());
    }
    void Block() const
    {
        Hold(me);
        MoveProbe(probe, Raised());
    }
    // The ray of the slot's frame turn is cast; in other frames its stored result stands.
    bool Ray(OBJ_GameObject* target, std::int32_t ray, const MATH_Vector& from, const MATH_Vector& along) const
    {
        // Each slot and ray has its own turn number, so a result may date from an earlier frame.
        // Its hit point is a world position and does not follow a target that has moved since.
        if (Get(self, mi_RayTurn) == GetAt(self, mai_RayTurn, {i, ray, t}))
        {
            OBJ_GameObject* hit = AI_Col_RayCast(target, from, along, -1, 0, 0, 1);
            // Written on a miss too, so that an old hit does not go on counting as a wall or as
            // ground. The point and the normal keep the values of the last hit.
            SetAt(self, mao_RayHit, {i, ray, t}, RefOf(hit));
            if (hit)
            {
                MATH_Vector point{};
                MATH_Vector normal{};
                AI_Col_GetLastHitPoint(target, &point);
                AI_Col_GetLastHitNormal(target, &normal);
                SetAt(self, mav_RayHitPoint, {i, ray, t}, point);
                SetAt(self, mav_RayHitNormal, {i, ray, t}, normal);
            }
        }
        return GetAt(self, mao_RayHit, {i, ray, t}) != kNoObject;
    }
};

// A target on a usable cell: the outward ray finds walls, the downward one the ground.
void TestWithRays(const Slot& slot, OBJ_GameObject* target, ObjRef before)
{
    const bool wasBlocked = Designates(before, slot.me);
    // The downward ray is reached only when the outward one has no hit. With a wall in the way the
    // ground result stays as last stored, and the build reads it in that state.
    if (slot.Ray(target, 0, slot.centre, slot.middle))
    {
        // The ray runs level at the centre's height, so taking one unit off brings the wall point
        // down to the target's height. The distance to the centre then includes that unit: a wall
        // 1.7 away on the level measures about 1.97 and blocks the slot, one 1.8 away measures
        // about 2.06 and does not.
        const MATH_Vector wall = COL_Sub(GetAt(slot.self, mav_RayHitPoint, {slot.i, 0, slot.t}), kUp);
        if (COL_Length(COL_Sub(slot.centre, wall)) < kWallNearest)
        {
            slot.Block();
        }
        else if (!(wasBlocked && !slot.Elapsed(kBlockRenew)))
        {
            MATH_Vector inward{};
            AI_Vec_Normalize(&slot.middle, &inward);
            // The vector points outwards along the slot's middle and has length one, so
            // subtracting it puts the probe one unit short of the wall.
            MoveProbe(slot.probe, COL_Sub(wall, inward));
        }
    }
    else
    {
        const MATH_Vector point = COL_Add(slot.centre, slot.middle);
        const bool ground = slot.Ray(target, 1, point, {0.0f, 0.0f, -kGroundDepth});
        // After a miss this is still the last ground point the slot's ray found, since Ray writes
        // the point only on a hit.
        const MATH_Vector g = GetAt(slot.self, mav_RayHitPoint, {slot.i, 1, slot.t});
        // With no ground, a blocked slot renews its hold after one second and any other slot is
        // blocked after five. These waits settle only what happens here: the build blocks a slot
        // without a stored ground hit right afterwards.
        if (ground)
        {
            MoveProbe(slot.probe, g);
        }
        else if (wasBlocked && slot.Elapsed(kBlockRenew))
        {
            slot.Hold(slot.me);
            MoveProbe(slot.probe, g);
        }
        else if (!wasBlocked && slot.Elapsed(kHoldNoGround))
        {
            slot.Hold(slot.me);
            MoveProbe(slot.probe, COL_Add(g, {0.0f, 0.0f, 2.0f}));
        }
    }
    // Comes after the branches so that a slot that was already blocked leaves this function with
    // its probe on the raised point, wherever they had put it.
    if (wasBlocked)
    {
        MoveProbe(slot.probe, slot.Raised());
    }
}

// A target off every usable cell keeps only a fresh attacker's hold.
void TestOffGrid(const Slot& slot, bool onGrid, ObjRef before)
{
    const bool wasBlocked = Designates(before, slot.me);
    // Off the grid one of the first two tests applies to every slot, so the whole ring is blocked.
    // On the grid but on an unusable cell, an empty slot is blocked too, an attacker's slot is
    // left alone during its first second, and a blocked one has its time renewed.
    if (!wasBlocked && slot.Elapsed(kBlockRenew))
    {
        slot.Block();
    }
    else if (before == kNoObject || !onGrid)
    {
        slot.Block();
    }
    else if (wasBlocked)
    {
        SetAt(slot.self, maf_SlotTime, {slot.i, slot.t}, AI_Time_GetCurrent());
        MoveProbe(slot.probe, slot.Raised());
    }
}
} // namespace

void fn_MatrixLayout_Build(ObjRef manager, std::int32_t targetIndex, std::int32_t slots, float radius, float spread,
                           float angle)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef targetRef = GetAt(self, mao_Targets, targetIndex);
    OBJ_GameObject* target = ObjectOf(targetRef);
    const std::int32_t keptMask = target ? AI_Col_GetZoneMaskB(target) : 0;
    if (target)
    {
        // The mask is altered just while this target's rays are cast. The saved value goes back
        // after the loop, so a return added in between would leave the target with the altered
        // mask.
        AI_Col_ChangeZoneMaskB(target, kOwnRaysMask, 0);
    }
    // With 4 slots the step is about 1.571: at angle 0, slot 0 begins at 0 and has its middle at
    // about 0.785. A radius of 2 and a spread of 4 put that middle 3 units out.
    const float step = kTwoPi / static_cast<float>(slots);
    const float ringRadius = spread * 0.25f + radius;
    const MATH_Vector at = PositionOf(targetRef);
    const bool onGrid = OnGrid(at);
    const std::int32_t flags = GetAt(self, mai_TargetCellFlags, targetIndex);
    // A cell value of 8 passes, 16 and 24 do not: 24 has both blocked bits set, and 16 is refused
    // as a whole value.
    const bool usableCell = (flags & kCellBlockedBits) != kCellBlockedBits && flags != kCellClosed && onGrid;
    for (std::int32_t i = 0; i < std::min(slots, kSlots32); ++i)
    {
        const float theta = AI_Math_ModFloat(angle + static_cast<float>(i) * step, kTwoPi);
        SetAt(self, mav_SlotDirection, {i, targetIndex}, MATH_Vector{std::cos(theta), std::sin(theta), 0.0f});
        const float phi = AI_Math_ModFloat(angle + (static_cast<float>(i) + 0.5f) * step, kTwoPi);
        const Slot slot{self,
                        i,
                        targetIndex,
                        Get(self, mo_Me),
                        COL_Add(at, kUp),
                        {ringRadius * std::cos(phi), ringRadius * std::sin(phi), 0.0f},
                        GetAt(self, mao_SlotProbe, {i, targetIndex})};
        // Read before the tests, which may overwrite the occupant; they need to know who had the
        // slot when this build began.
        const ObjRef before = GetAt(self, mao_SlotOccupant, {i, targetIndex});
        if (usableCell)
        {
            TestWithRays(slot, target, before);
        }
        else
        {
            TestOffGrid(slot, onGrid, before);
        }
        if (onGrid)
        {
            std::int32_t reached = 0;
            // Without a stored ground hit the walk is skipped and reached stays 0, so the slot is
            // blocked even if an attacker holds it.
            if (GetAt(self, mao_RayHit, {i, 1, targetIndex}) != kNoObject)
            {
                fni_MatrixLayout_WalkProbe(manager, &reached, slot.centre, slot.probe);
            }
            if (reached == 0)
            {
                slot.Block();
            }
            else if (slot.Elapsed(kFreeAfter))
            {
                // Opens the slot ten seconds after its last hold or block, whoever the occupant
                // is. Block restarts the time on each failed test, so a slot that keeps failing
                // stays closed.
                SetAt(self, mao_SlotOccupant, {i, targetIndex}, kNoObject);
            }
        }
    }
    if (target)
    {
        AI_Col_SetZoneMaskB(target, keptMask);
    }
    // This only reports. The values below are stored all the same, and a stored spread of 0 makes
    // fni_GetBestLayoutFromActor answer that the target has no ring.
    if (!(spread > 0.0f))
    {
        Diag_Hook("AI Error: Invalid Segment length");
    }
    SetAt(self, maf_TargetRadius, targetIndex, radius);
    SetAt(self, maf_TargetSpread, targetIndex, spread);
    SetAt(self, mai_TargetSlotCount, targetIndex, slots);
}

// Walks from the centre towards the probe and pulls the probe back to the end of the walkable
// stretch. The early returns leave the probe where it was and out at 0; after a full walk out is 1
// unless the probe's new cell has the value 32.
void fni_MatrixLayout_WalkProbe(ObjRef manager, std::int32_t* out, const MATH_Vector& centre, ObjRef probe)
{
    Procedure frame(manager, kModel);
    *out = 0;
    OBJ_GameObject* object = ObjectOf(probe);
    if (!object)
    {
        return;
    }
    MATH_Vector q{};
    AI_Obj_GetPosition(object, &q);
    const float dist = COL_Length(COL_Sub(centre, q));
    const std::int32_t centreCell = AI_Grid_GetCellAtPoint(&centre);
    if (!OnGrid(q) || dist == 0.0f || (centreCell & kCellBlockedBits) == kCellBlockedBits)
    {
        return;
    }
    MATH_Vector u = COL_Sub(q, centre);
    if (u.x == 0.0f && u.y == 0.0f)
    {
        return;
    }
    AI_Vec_NormalizeXY(&u);
    float r = 1.415f;
    // Set at the first walkable point. An obstacle met before that refuses the slot, one met later
    // merely ends the walk.
    bool walkable = false;
    // r grows by half a metre up to 4: at most seven points.
    while (r <= dist)
    {
        const MATH_Vector p = COL_Add(centre, COL_Mul(u, r));
        if (AI_Grid_IsPointInside(&p) != 0)
        {
            if (!Walkable(AI_Grid_GetCellAtPoint(&p)))
            {
                if (!walkable)
                {
                    return;
                }
                break;
            }
            walkable = true;
            if (r >= 4.0f)
            {
                break;
            }
            r += 0.5f;
        }
        else
        {
            // Leaving the grid is accepted from the third point on, at 2.415; at 1.415 or 1.915 it
            // refuses the slot.
            if (!(walkable && r >= 2.25f))
            {
                return;
            }
            break;
        }
    }
    // Steps back half a metre from where the walk stopped. With the probe 10 away, an obstacle at
    // 2.415 gives 1.915 and a clear line, which stops at 4.415, gives 3.915. With the probe 3 away
    // and a clear line, r runs past it to 3.415 and the result is 2.5.
    const float d = r < dist ? std::max(r - 0.5f, 1.25f) : dist - 0.5f;
    const MATH_Vector end = COL_Add(centre, COL_Mul(u, d));
    AI_Obj_SetPosition(object, end);
    *out = AI_Grid_GetCellAtPoint(&end) != kCellOutside ? 1 : 0;
}

// Records the grid cell under a target and that cell's value, and gives up the old cell when the
// target moves to another or leaves the grid. A recorded position of zero stands for no cell.
void fn_Target_UpdateCell(ObjRef manager, std::int32_t targetIndex)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef targetRef = GetAt(self, mao_Targets, targetIndex);
    OBJ_GameObject* target = ObjectOf(targetRef);
    if (!target || !(AI_Obj_GetControlFlags(target) & kManagerRingControlActive))
    {
        return;
    }
    const MATH_Vector recorded = GetAt(self, mav_TargetCellPosition, targetIndex);
    const bool hasCell = recorded.x != 0.0f || recorded.y != 0.0f || recorded.z != 0.0f;
    // This is the value stored by an earlier call. It has to be fetched before the new one is
    // written below, because releasing the old cell depends on it.
    const std::int32_t flags = GetAt(self, mai_TargetCellFlags, targetIndex);
    // The recorded cell gets back its free value unless the target found it kept.
    const auto releaseRecorded = [&]
    {
        if (hasCell && !(flags & kCellKept))
        {
            AI_Grid_SetCellAtPoint(&recorded, 0);
        }
    };
    const MATH_Vector at = PositionOf(targetRef);
    if (AI_Grid_GetCount() == 0 || AI_Grid_IsPointInside(&at) == 0)
    {
        if (hasCell)
        {
            // With no grid there is no cell to write back, so only the record is cleared.
            if (AI_Grid_GetCount() != 0)
            {
                releaseRecorded();
            }
            SetAt(self, mai_TargetCellFlags, targetIndex, kCellOutside);
            SetAt(self, mav_TargetCellPosition, targetIndex, MATH_Vector{});
        }
        return;
    }
    SetAt(self, mai_TargetCellFlags, targetIndex, AI_Grid_GetCellAtPoint(&at));
    MATH_Vector cell{};
    AI_Grid_SnapToCell(&at, &cell);
    if (cell.x != recorded.x || cell.y != recorded.y || cell.z != recorded.z)
    {
        releaseRecorded();
        SetAt(self, mav_TargetCellPosition, targetIndex, cell);
    }
}

// Switches the rings between a spinning and a still phase. The timer holds the present phase, and
// the call in which it runs out goes straight on to the next. One speed is chosen per switch and
// given to every target present, so they share the same direction.
void fn_MatrixLayout_SpinStep(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    float timer = Get(self, mf_SpinTimer);
    if (timer > 0.0f)
    {
        timer -= AI_Time_GetFrameTime();
        Set(self, mf_SpinTimer, timer);
        if (timer > 0.0f)
        {
            return;
        }
    }
    float speed = 0.0f;
    if (Get(self, mi_SpinPaused) != 0)
    {
        speed = AI_Rand_Int(0, 2) == 0 ? kSpinSpeed : -kSpinSpeed;
        Set(self, mf_SpinTimer, kSpinPeriod);
        Set(self, mi_SpinPaused, 0);
    }
    else
    {
        Set(self, mf_SpinTimer, AI_Rand_Float(0.0f, 0.0f));
        Set(self, mi_SpinPaused, 1);
    }
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        if (GetAt(self, mao_Targets, i) != kNoObject)
        {
            SetAt(self, maf_LayoutSpin, i, speed);
        }
    }
}

// Gives each occupied slot a new random attack kind and clears its ready time. A target is passed
// over during the first five seconds after its engage time, which fn_MatrixLayout_FindSlot sets at
// the first claim; an engage time of 0 does not hold it back.
void fn_MatrixLayout_DrawAttackKinds(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        const float engaged = GetAt(self, maf_TargetEngageTime, i);
        if (GetAt(self, mao_Targets, i) == kNoObject ||
            (engaged != 0.0f && AI_Time_IsElapsed(engaged, kKindsAfter) == 0))
        {
            continue;
        }
        for (std::int32_t j = 0; j < kSlots32; ++j)
        {
            // A slot blocked by the manager has an occupant as well, so it also gets a kind.
            if (GetAt(self, mao_SlotOccupant, {j, i}) != kNoObject)
            {
                SetAt(self, maf_SlotReadyTime, {j, i}, 0.0f);
                SetAt(self, mai_SlotAttackKind, {j, i}, AI_Rand_Int(0, 3));
            }
        }
    }
}

} // namespace scripts::Combat_Manager
