// The swing-column catch: a swing column within reach of a fall or a wall run is caught by the hands at
// the point its strand computes for the flight, and the player swings round it.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_catch.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kStrandSlideKey = 0x14000023;
constexpr std::int32_t kSwingcatchSlot = 0;
constexpr std::int32_t kSwingcatchLineHit = 1;
constexpr std::int32_t kSwingColumnFlag = 0x800000;
constexpr std::int32_t kSwingcatchWallRunState = 1056;
constexpr std::int32_t kSwingcatchFallState = 1042;
constexpr std::int32_t kSwingMode = 27;
// The same number as kAttaching in the strand slide, whose first step continues this catch.
constexpr std::int32_t kSwingState = 2701;
constexpr std::int32_t kSwingcatchFlipAction = 232;
constexpr float kMinimumSpeed = 2.5f;
// A quarter and three quarters of pi: 45 and 135 degrees, the limits that FromFall compares its
// angle with.
constexpr float kSwingcatchQuarter = 0.785398f;
constexpr float kSwingcatchThreeQuarters = 2.356194f;
constexpr MATH_Vector kHandOffset{0.0f, 0.0f, 0.861f};
constexpr MATH_Vector kSwingcatchDown{0.0f, 0.0f, -1.0f};

AI_Function* StrandSlide()
{
    static KeyCache<1> cache({{type::Function, kStrandSlideKey}});
    cache.Refresh();
    return cache.Function(0);
}

// The catch as the approach sets it.
struct SwingcatchApproach
{
    std::int32_t action;
    std::int32_t side; // the strand's descent kind
    MATH_Vector axis;  // swung around
    MATH_Vector speed;
};

// A positive z cleared, a null speed replaced by the sight, and at least the minimum length.
MATH_Vector CatchSpeed(MATH_Vector speed, const MATH_Vector& sight)
{
    // Capped before the null test, so a purely upward speed such as (0, 0, 3) becomes null and is
    // replaced by the sight.
    speed.z = std::min(speed.z, 0.0f);
    if (COL_LengthSq(speed) == 0.0f)
    {
        speed = sight;
    }
    if (COL_Length(speed) < kMinimumSpeed)
    {
        // A speed of (1, 0, -1), about 1.41 long, is stretched to 2.5 in the same direction. The
        // minimum also keeps the division by the speed's length in fn_TryCatchSwingColumn away
        // from zero.
        AI_Vec_SetLength(&speed, kMinimumSpeed);
    }
    return speed;
}

// Takes the side from the player's item flag and not from an angle, and has no case to refuse.
// Band and start sight are left to the caller, unlike in FromFall.
bool FromWallRun(OBJ_GameObject* player, OBJ_GameObject* column, const MATH_Vector& sight, SwingcatchApproach& a)
{
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    a.speed = CatchSpeed(speed, sight);
    AI_Obj_GetWorldAxisX(column, &a.axis);
    if (AI_Act_TestItemFlags(player, 2) == 0)
    {
        a.side = 1;
        a.action = 885;
    }
    else
    {
        a.side = 2;
        a.action = 884;
        a.axis = COL_Mul(a.axis, -1.0f);
    }
    return true;
}

// Sorts the approach by the angle between the column's sight and the player's. At 170 degrees he
// faces the column and takes the front catch with kind 0; at 90 he takes 874 with kind 1, at -90
// he takes 875 with kind 2; at 30 the catch is refused.
bool FromFall(OBJ_GameObject* player, AI_Instance* instance, OBJ_GameObject* column, const MATH_Vector& position,
              const MATH_Vector& sight, SwingcatchApproach& a)
{
    MATH_Vector columnPosition{};
    MATH_Vector columnSight{};
    AI_Obj_GetPosition(column, &columnPosition);
    AI_Obj_GetSight(column, &columnSight);
    MATH_Vector z = MATH_ZAxis;
    const float angle = AI_Vec_SignedAngle(&columnSight, &sight, &z);
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(column, &x);
    // Decided before anything is written to the instance, so a refused catch leaves no half-set
    // entry behind.
    if (std::fabs(angle) < kSwingcatchQuarter)
    {
        return false;
    }
    if (std::fabs(angle) > kSwingcatchThreeQuarters)
    {
        a.action = Get(instance, mi_CurrentAction) == kSwingcatchFlipAction ? 872 : 873;
        a.side = 0;
        // Band 3 is the slide's last band, so a front catch goes straight to the end slide, while
        // a side catch starts at band 0 and passes through the others.
        Set(instance, mi_StrandBand, 3);
        a.axis = COL_Mul(columnSight, -1.0f);
    }
    else
    {
        const bool left = angle > 0.0f;
        a.action = left ? 874 : 875;
        a.side = left ? 1 : 2;
        Set(instance, mi_StrandBand, 0);
        a.axis = left ? x : COL_Mul(x, -1.0f);
    }
    Set(instance, mv_EntryStartSight, sight);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    if (speed.z < 0.0f)
    {
        // Tilted toward the column at least 45 degrees away from straight down, keeping its length.
        MATH_Vector toward = COL_Sub(columnPosition, position);
        // Flattened so that the rotation axis below is horizontal and the tilt leads straight
        // toward the column.
        toward.z = 0.0f;
        MATH_Vector unitToward{};
        AI_Vec_Normalize(&toward, &unitToward);
        const float length = COL_Length(speed);
        // A straight fall of (0, 0, -8) has angle 0, is raised to 45 degrees and becomes about
        // 5.66 toward the column and 5.66 down. A speed already 60 degrees off the vertical keeps
        // its angle but is turned toward the column.
        const float tilt = std::max(AI_Vec_Angle(&kSwingcatchDown, &speed), kSwingcatchQuarter);
        speed = COL_Mul(AI_Col_RotateAboutAxis(kSwingcatchDown, COL_Cross(kSwingcatchDown, unitToward), tilt), length);
    }
    a.speed = CatchSpeed(speed, sight);
    return true;
}
} // namespace

// Narrows down by state, nearest column, side and height before it chooses the approach. The
// instance's entry values are then written for the strand slide, and out becomes 1 only when the
// behaviour has been switched.
void fn_TryCatchSwingColumn(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!instance)
    {
        return;
    }
    const std::int32_t state = Get(instance, mi_SubState);
    if (state != kSwingcatchWallRunState && state != kSwingcatchFallState)
    {
        return;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    // The reach is wider from a wall run, 2 against 1.5 from a fall.
    AI_Col_QuerySphere(player, kSwingcatchSlot, position, state == kSwingcatchWallRunState ? 2.0f : 1.5f);
    const std::int32_t hit =
        AI_Col_FindNearestQueryHit(kSwingcatchSlot, position, kSwingcatchLineHit, kSwingColumnFlag);
    if (hit == -1)
    {
        return;
    }
    OBJ_GameObject* column = AI_Col_GetQueryHitObject(kSwingcatchSlot, hit);
    // The column stored as the contact object is refused, which keeps the player from catching
    // again the one he has just left as long as it is still stored there.
    if (!column || Get(instance, mo_ContactObject) == RefOf(column))
    {
        return;
    }
    MATH_Vector columnPosition{};
    MATH_Vector columnSight{};
    AI_Obj_GetPosition(column, &columnPosition);
    AI_Obj_GetSight(column, &columnSight);
    if (COL_Dot(COL_Sub(position, columnPosition), columnSight) < 0.0f)
    {
        return; // behind it: its sight is its negated Y axis
    }
    MATH_Vector ends[2]{};
    AI_Col_GetQueryHitPoint(kSwingcatchSlot, hit, 0, &ends[0]);
    AI_Col_GetQueryHitPoint(kSwingcatchSlot, hit, 1, &ends[1]);
    // The column must reach more than 1.5 above the position and start below it, whichever end
    // comes first. With the position at z 10, a column from 9 to 12 passes and one from 9 to 11.4
    // does not.
    if (!(std::max(ends[0].z, ends[1].z) > position.z + 1.5f) || !(std::min(ends[0].z, ends[1].z) < position.z))
    {
        return;
    }
    SwingcatchApproach a{};
    const bool wallRun = state == kSwingcatchWallRunState;
    if (wallRun ? !FromWallRun(player, column, sight, a) : !FromFall(player, instance, column, position, sight, a))
    {
        return;
    }
    Set(instance, mo_ContactObject, RefOf(column));
    const MATH_Vector hands = COL_Add(position, kHandOffset);
    MATH_Vector grab{};
    AI_Mdf_Type18ComputePoint(column, hands, a.speed, &grab);
    AI_Mdf_SetStrandDescentMode(column, a.side);
    fn_SetAction(actor, a.action);
    // The grab lasts as long as the hands need to reach the point at the entry speed: 1.5 away at
    // speed 5 gives 0.3 seconds. It follows fn_SetAction so that the new action is the one fitted.
    fn_FitAnimToTime(actor, 0, COL_Length(COL_Sub(hands, grab)) / COL_Length(a.speed));
    fn_SnapSword(actor, 3, 1);
    // FromFall has already set these two itself, with a band that depends on its angle, so they
    // are filled here for the wall run alone.
    if (wallRun)
    {
        Set(instance, mi_StrandBand, 0);
        Set(instance, mv_EntryStartSight, sight);
    }
    // Stored without the hand offset, because Attach adds its own grab height before it computes
    // the point again. These values have to be in place before the switch, as Attach reads them
    // from its first call.
    Set(instance, mv_EntryStartPos, position);
    Set(instance, mv_StrandEntry, a.speed);
    Set(instance, mv_EntryEndSight, a.axis);
    fn_SetState(actor, kSwingMode);
    fn_SetPlayerState(actor, kSwingState);
    fn_SwitchBehaviour(actor, StrandSlide());
    *out = 1;
}

} // namespace scripts::Talvan
