// The Disciple in the air and back on the ground: the action after a reaction, the push from an object and
// the point it runs into, the turn to face an impact, the push out of the ground, the impacts on walls and
// the ground that hurt or kill it, the landing, the drift toward a free cell and the search for one.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/gridprobe.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kImpactsGroundReport = 64;
constexpr std::int32_t kWallReport = 128;
constexpr std::int32_t kDeadlyMaterial = 53;
constexpr float kImpactCross = 0.785398f;
constexpr std::int32_t kBehind = 2;

float Z(const AI_Instance* self)
{
    return Get(self, v_Position).z;
}

MATH_Vector Query(float radius, std::int32_t mode, const MATH_Vector& point)
{
    // Starts at zero, and callers read a zero vector as no free point found.
    MATH_Vector found{};
    AI_Grid_QueryFromPoint(radius, mode, &point, &found);
    return found;
}

bool CellFree(ObjRef me, const MATH_Vector& point)
{
    std::int32_t free = 0;
    fnb_Grid_IsCellFree(me, &free, AI_Grid_GetCellAtPoint(&point));
    return free != 0;
}

bool ZeroXY(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// Kind 2 of the landing search: the circles cross at two points; the free one is tried first.
MATH_Vector LandOnCrossing(ObjRef me, const MATH_Vector& b, const AI_Message& crossing)
{
    MATH_Vector first = COL_Add(b, COL_Mul(crossing.vec1, 2.0f));
    MATH_Vector other = COL_Add(b, COL_Mul(crossing.vec2, 2.0f));
    // Swapping keeps both points in play: the occupied one becomes the second try instead of being
    // dropped.
    if (!CellFree(me, first))
    {
        std::swap(first, other);
    }
    // A small radius is tried around both points before the wider 0.75, which is used around the
    // second point only.
    MATH_Vector found = Query(0.45f, 1, first);
    if (IsZero(found))
    {
        found = Query(0.45f, 1, other);
    }
    if (IsZero(found))
    {
        found = Query(0.75f, 1, other);
    }
    return found;
}

// The other kinds: a free point near B, A's cell counting as taken while it is searched.
MATH_Vector LandNear(const MATH_Vector& a, const MATH_Vector& b)
{
    // The cell content is saved, overwritten with the actor mark for the search and put back
    // afterwards. A return added between the two writes would leave A's cell marked.
    const std::int32_t kept = AI_Grid_GetCellAtPoint(&a);
    AI_Grid_SetCellAtPoint(&a, kActorMark);
    MATH_Vector found = Query(0.55f, 0, b);
    if (IsZero(found))
    {
        found = Query(0.85f, 0, b);
    }
    AI_Grid_SetCellAtPoint(&a, kept);
    return found;
}
} // namespace

void fni_Reaction_NextAction(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    // A stance of -1 means there is none and the requested action stands. Actions 29 and 30 are
    // kept despite a stance, so with stance 12 an action 40 becomes 12 but 29 stays 29.
    const std::int32_t stance = Get(frame.instance(), mi_Guard_Stance);
    *out = stance == -1 || action == 29 || action == 30 ? action : stance;
}

void fni_Reaction_GetUpAction(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    const MATH_Vector wanted = Get(self, v_Sight_Wanted);
    // Action 25 has its own way up, whatever the wanted sight. For the others, only a wanted sight
    // behind the Disciple gives 99; without a wanted sight it is 98.
    if (action == 25)
    {
        *out = 97;
        return;
    }
    if (IsZero(wanted))
    {
        *out = 98;
        return;
    }
    std::int32_t side = 0;
    Horde::fni_Direction_Classify(me, &side, Get(self, v_Sight), wanted, 0);
    *out = side == kBehind ? 99 : 98;
}

void fni_Guard_ChooseAction(ObjRef me, std::int32_t* out, std::int32_t random, std::int32_t type)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    std::int32_t choice = -1;
    if (Get(self, mi_CanGuard) != 0)
    {
        if (random != 0)
        {
            choice = AI_Rand_Int(126, 129);
            // A draw equal to the current action is repeated once only, so the same guard can
            // still come up twice in a row.
            if (choice == AI_Act_GetAction(frame.object()))
            {
                choice = AI_Rand_Int(126, 129);
            }
        }
        else
        {
            // Without a random choice, type 1 gives 127, type 2 gives 128 and other types 126.
            choice = type == 1 ? 127 : type == 2 ? 128 : 126;
        }
    }
    // A side step needs the random mode and a finished cooldown. It is certain when no guard was
    // chosen and otherwise replaces the guard only when the draw is 0. If neither is possible, the
    // result is -1.
    if (Get(self, mi_CanSideStep) != 0 && Get(self, f_SideStep_Cooldown) == 0.0f && random != 0 &&
        (choice == -1 || AI_Rand_Int(0, 3) == 0))
    {
        choice = AI_Rand_Int(59, 61);
    }
    *out = choice;
}

void fn_Recover_MarkSteer(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_HP) > 0)
    {
        Set(self, mi_SteerFlag, 1);
    }
}

void fn_ZoneMaskA_Change(ObjRef me, std::int32_t set, std::int32_t clear)
{
    Procedure frame(me, kModel);
    OBJ_GameObject* object = frame.object();
    if (!frame.instance())
    {
        return;
    }
    const std::int32_t mask = AI_Col_GetZoneMaskA(object);
    // The mask is written only if a wanted bit is missing or an unwanted one is set. With mask 6,
    // setting 2 and clearing 0 needs no call.
    if ((mask & set) != set || (mask & clear) != 0)
    {
        AI_Col_ChangeZoneMaskA(object, set, clear);
    }
}

void fn_Sight_FaceImpact(ObjRef me, std::int32_t reverse)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    MATH_Vector direction{};
    // A current wall contact takes precedence over the normal remembered from the push. With
    // neither, the direction stays zero and the sight is left as it is.
    if (AI_Col_HasReport(object, kWallReport) != 0)
    {
        AI_Col_GetReportNormal(object, kWallReport, &direction);
    }
    else if (Get(self, mi_Push_On) != 0)
    {
        direction = Get(self, v_Push_Normal);
    }
    // A flat contact gives no heading.
    direction = FlatUnit(direction);
    if (IsZero(direction))
    {
        return;
    }
    // Without reverse the Disciple looks along the normal, away from the surface; with it, toward
    // the surface.
    fn_Sight_Set(me, reverse != 0 ? COL_Mul(direction, -1.0f) : direction, 0);
}

void fn_Push_FromObject(ObjRef me, ObjRef object, float speed, std::int32_t force, const MATH_Vector& direction)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* from = ObjectOf(object);
    // A push already running is kept unless force is given, so a second object does not redirect
    // it.
    if (!self || !from || (Get(self, mi_Push_On) != 0 && force == 0))
    {
        return;
    }
    MATH_Vector along = direction;
    // A zero direction means the Disciple's own sight, not that of the pushing object.
    if (IsZero(along))
    {
        AI_Obj_GetSight(frame.object(), &along);
    }
    MATH_Vector start{};
    AI_Obj_GetPosition(from, &start);
    start.z += 1.2f;
    // The length of this vector is how far ahead the obstacle is looked for: a unit direction at
    // speed 2 looks 10 units ahead.
    fn_Push_Set(me, start, COL_Mul(along, 5.0f * speed));
}

void fn_Push_Set(ObjRef me, const MATH_Vector& point, const MATH_Vector& vector)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    MATH_Vector hit{};
    fnv_Ground_Probe(me, &hit, point, vector);
    const MATH_Vector direction = Unit(vector);
    // A zero hit means that nothing is in the way. The push is still switched on below, but with a
    // zero point, which fnb_Push_PointBehind never reports as passed.
    if (!IsZero(hit))
    {
        MATH_Vector normal{};
        AI_Col_GetLastHitNormal(frame.object(), &normal);
        Set(self, v_Push_Normal, normal);
        // The stored point lies half a unit before the surface, so the Disciple counts as arrived
        // before its position reaches the surface itself: a hit 4 units ahead is stored at 3.5.
        hit = COL_Sub(hit, COL_Mul(direction, 0.5f));
    }
    Set(self, v_Push_Point, hit);
    Set(self, v_Push_Direction, direction);
    Set(self, mi_Push_On, 1);
}

void fnb_Push_IsOn(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    *out = Get(frame.instance(), mi_Push_On) != 0 ? 1 : 0;
}

void fnb_Push_PointBehind(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    // The point has been passed when the way to it runs against the push. Pushed along +x with the
    // point at 3.5, a Disciple at 4.0 looks back along -x, the product is -1 and out is 1.
    const MATH_Vector point = Get(self, v_Push_Point);
    *out = Get(self, mi_Push_On) != 0 && !IsZero(point) &&
                   COL_Dot(Unit(COL_Sub(point, Get(self, v_Position))), Get(self, v_Push_Direction)) < 0.0f
               ? 1
               : 0;
}

void fn_Ground_PushOut(ObjRef me)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || AI_Col_HasReport(object, kImpactsGroundReport) == 0)
    {
        return;
    }
    MATH_Vector contact{};
    AI_Col_GetReportPoint(object, kImpactsGroundReport, &contact);
    const MATH_Vector position = Get(self, v_Position);
    // Mirrors the contact through the position, which moves the body away by its distance to the
    // contact. Position height 1.0 and contact 0.9 give 1.1.
    const MATH_Vector place = COL_Sub(COL_Mul(position, 2.0f), contact);
    // Large corrections are made at once, medium ones only on each fifth frame and small ones not
    // at all. Along one axis, 0.3 moves now, 0.15 waits for its frame and 0.05 is ignored.
    if (AI_Vec_IsInBox(&place, &position, 0.25f) == 0 ||
        (AI_Vec_IsInBox(&place, &position, 0.1f) == 0 && AI_Flow_EveryFifthFrame(object) != 0))
    {
        fn_Position_Set(me, place, {});
    }
}

void fnb_Ground_IsBelow(ObjRef me, std::int32_t* out, std::int32_t wide)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = self && common::GroundBelow(frame.object(), Get(self, v_Position), wide != 0) ? 1 : 0;
}

void fni_Impact_Test(ObjRef me, std::int32_t* out, ObjRef ignore, std::int32_t damage, std::int32_t mask,
                     std::int32_t apply)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self || AI_Col_HasReport(object, mask) == 0)
    {
        return;
    }
    // Tested before the filter on the other object, so this material gives 2 even when the contact
    // belongs to the ignored partner.
    if (AI_Col_GetReportMaterialIndex(object, mask) == kDeadlyMaterial)
    {
        fn_Impact_Notify(me);
        *out = 2;
        return;
    }
    OBJ_GameObject* other = AI_Col_GetReportOtherObject(object, mask);
    // Contacts with the ignored object, or with one carrying either of these flags, are no impact.
    // A contact without another object passes on.
    if (other && (other == ObjectOf(ignore) || (AI_Obj_GetMiscFlags(other) & 0x3) != 0))
    {
        return;
    }
    MATH_Vector normal{};
    AI_Col_GetReportNormal(object, mask, &normal);
    // A wall must be met fairly straight on, from the front or the back. With sight (1,0,0), a
    // normal of (-0.8,0.6,0) gives 0.6 and counts, while (-0.6,0.8,0) gives 0.8 and does not. The
    // ground is exempt.
    if (mask != kImpactsGroundReport && !(std::fabs(COL_Cross(Get(self, v_Sight), normal).z) < kImpactCross))
    {
        return;
    }
    fn_Impact_Particles(me, 0, mask, 8.0f, 2.0f);
    std::int32_t low = 0;
    fni_GetActorInfo(me, &low, 0x8000);
    // The result is 0 for no impact, 1 when damage was applied and 2 when the caller has to start
    // the death. With apply set the damage is always dealt; without it, an actor for which the
    // 0x8000 query is not 0 gets 2 instead.
    if (apply != 0 || low == 0)
    {
        fn_Hurt_ApplyDamage(me, static_cast<float>(damage), apply, 0);
        *out = 1;
        return;
    }
    *out = 2;
}

void fni_Impact_Ground(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // One impact is handled per flight. The flag is not cleared here, so further contacts return 0
    // until it is reset elsewhere.
    if (!self || Get(self, mi_Impact_Handled) != 0)
    {
        return;
    }
    // Passing 1 for apply means the ground returns 2 only for the deadly material.
    fni_Impact_Test(me, out, Get(self, o_InteractPartner), Get(self, mi_ImpactDamage_Ground), kImpactsGroundReport, 1);
    if (*out == 0)
    {
        return;
    }
    Set(self, mi_Impact_Handled, 1);
    if (*out == 2)
    {
        OBJ_GameObject* object = frame.object();
        std::int32_t still = 0;
        // The answer decides between a death that plays action 25 for its full duration and one
        // with 255 and no duration.
        fnb_Action_InWindow(me, &still, AI_Act_GetAction(object), Progress(object), 1, 0);
        if (still != 0)
        {
            fn_Die(me, 25, AI_Act_GetActionDuration(object, 25));
        }
        else
        {
            fn_Die(me, 255, 0.0f);
        }
    }
}

void fni_Impact_Wall(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Get(self, mi_Impact_Handled) != 0)
    {
        return;
    }
    // Passing 0 for apply lets the wall kill a weakened Disciple outright, which the ground test
    // does not do.
    fni_Impact_Test(me, out, Get(self, o_InteractPartner), Get(self, mi_ImpactDamage_Wall), kWallReport, 0);
    std::int32_t behind = 0;
    // A wall can be missed by the contact reports. Having passed the stored push point then counts
    // as the impact: the action is played and the impact marked as handled, although out stays 0.
    if (*out == 0)
    {
        fnb_Push_PointBehind(me, &behind);
    }
    if (*out == 0 && behind == 0)
    {
        return;
    }
    Set(self, mi_Impact_Handled, 1);
    if (*out == 2)
    {
        fn_ZoneMaskA_Change(me, 2, 0);
        fn_Die(me, action, 0.0f);
        return;
    }
    fn_Action_Set(me, action, -1, 1, 0);
}

void fn_Airborne_CheckLanding(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // More than 6 units above or below the last stored ground height is fatal. State 161 is set
    // before the death, which is started with -1 as its action.
    if (std::fabs(Get(self, f_GroundHeight) - Z(self)) > 6.0f)
    {
        Set(self, mi_State, 161);
        fn_Die(me, -1, 0.0f);
        return;
    }
    if (AI_Col_HasReport(object, kImpactsGroundReport) == 0)
    {
        // Still in the air: gravity is applied again and the landing is left to a later call.
        fn_Gravity_Set(me, 1, {0.0f, 0.0f, -25.0f});
        return;
    }
    // Becomes the reference height for the next check, so only the distance since the last ground
    // contact counts.
    Set(self, f_GroundHeight, Z(self));
    std::int32_t action = 101;
    const std::int32_t current = AI_Act_GetAction(object);
    if (current == 25)
    {
        // Always yields 97 here, since 25 is the only action passed on. A landing from another
        // action plays 101.
        fni_Reaction_GetUpAction(me, &action, current);
    }
    fn_Action_Set(me, action, -1, 1, 1);
}

void fn_Airborne_DriftToFreeCell(ObjRef me, float start, float fraction)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || AI_Col_HasReport(frame.object(), kImpactsGroundReport) == 0)
    {
        return;
    }
    fn_Grid_RestoreCell(me);
    // The type list is reset to the actor mark alone, so types left by an earlier search do not
    // affect the queries below.
    AI_Grid_ClearCellTypes();
    AI_Grid_AddCellType(kActorMark);
    const MATH_Vector position = Get(self, v_Position);
    MATH_Vector candidate{};
    std::int32_t found = 0;
    // Mode 3 records the point in v_GroundPoint without moving the Disciple. Only result 1 fills
    // it, so result 2 falls through to the plain searches.
    fni_Grid_FindLanding(me, &found, 3, Get(self, v_TargetPosition), 0.6f, position, 0.75f);
    if (found == 1)
    {
        candidate = Get(self, v_GroundPoint);
    }
    // The search widens step by step and stops changing the candidate once one is found. If all
    // three fail, the surroundings of the last free position are tried, and after that the
    // Disciple stays where it is.
    for (const float radius : {0.5f, 0.85f, 1.01f})
    {
        if (IsZero(candidate))
        {
            candidate = Query(radius, 0, position);
        }
    }
    if (IsZero(candidate))
    {
        candidate = Query(0.5f, 0, Get(self, v_LastFreePosition));
    }
    if (IsZero(candidate))
    {
        return;
    }
    // The drift is horizontal only; the height of the found cell is not taken over.
    candidate.z = position.z;
    // A drift that starts at its end is already over there.
    const float t = start == 1.0f ? 1.0f : (fraction - start) / (1.0f - start);
    MATH_Vector place{};
    AI_Vec_Lerp(&position, &candidate, t, &place);
    fn_Position_Set(me, place, {});
    fn_Grid_RestoreCell(me);
}

void fni_Grid_FindLanding(ObjRef me, std::int32_t* out, std::int32_t mode, const MATH_Vector& a, float radiusA,
                          const MATH_Vector& b, float radiusB)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    MATH_Vector candidate{};
    // A point with zero x and y counts as not set. Points whose heights are not within 1.5 of each
    // other are not combined, and the result stays 0.
    if (!ZeroXY(a) && !ZeroXY(b) && AI_Math_IsNear(a.z, b.z, 1.5f) != 0)
    {
        AI_Message crossing{};
        camera::fnm_CircleIntersection(me, &crossing, a, radiusA, b, radiusB);
        if (crossing.i1 == 2)
        {
            candidate = LandOnCrossing(me, b, crossing);
            *out = IsZero(candidate) ? 0 : 1;
            // Set after the zero test, because the height of B would make a failed search look
            // like a found point.
            candidate.z = b.z;
        }
        else
        {
            // Without a crossing B itself is taken, with no check that its cell is free. Other
            // counts search around B. Both report 2, so callers can tell them from a true crossing
            // point.
            candidate = crossing.i1 == 0 ? b : LandNear(a, b);
            *out = IsZero(candidate) ? 0 : 2;
        }
    }
    // Only mode 1 moves the Disciple. A crossing point is placed directly on the object, followed
    // by fn_Self_Update; the other result goes through fn_Position_Set. Both then restore the grid
    // cell.
    if (mode == 1 && *out == 2)
    {
        fn_Position_Set(me, candidate, {});
        fn_Grid_RestoreCell(me);
    }
    else if (mode == 1 && *out == 1)
    {
        AI_Obj_SetPosition(frame.object(), candidate);
        fn_Self_Update(me);
        fn_Grid_RestoreCell(me);
    }
    if (mode >= 1 && mode <= 3)
    {
        // Any result but 1 stores a zero point, so a point from an earlier search does not linger.
        Set(self, v_GroundPoint, *out == 1 ? candidate : MATH_Vector{});
    }
}

void fn_AnimFrequency_Reset(ObjRef me, std::int32_t speed)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_AnimFrequency_Set(me, 0, 1.0f);
    // These four are cleared together so that no ramp in progress carries on after the reset.
    for (const auto value : {f_AnimFreq_Rate, f_AnimFreq_Ramp, f_AnimFreq_Speed, f_AnimFreq_Accel})
    {
        Set(self, value, 0.0f);
    }
    // Without this flag the factor is reset but the running animation speed and f_AnimFreq stay as
    // they are.
    if (speed != 0)
    {
        const float base = Get(self, f_AnimFreq_Base);
        AI_Ani_SetSpeed(frame.object(), 0, base);
        Set(self, f_AnimFreq, base);
    }
}

} // namespace scripts::Disciple
