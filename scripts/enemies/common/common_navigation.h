// The navigation procedures every boss and lone enemy carries a copy of: the sampled navigation state and
// the grid cell an actor holds, the grid path search, the path walk, the heading and the sight, and the
// vectors toward the target. Each procedure is one body over a copy: the handles of the variables that
// model's copy uses (a handle of kNoVar when the copy has none), its differences as options, and the model
// procedures it calls. Each model's wrappers call the body with their copy.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/procedure.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace scripts::common
{

// The offset of a variable a copy does not have.
inline constexpr std::uint32_t kNoVar = 0xFFFFFFFFu;
template <class T> inline constexpr Var<T> kNone{kNoVar};
template <class T> inline constexpr Array<T> kNoArray{kNoVar, 0};
template <class T> constexpr bool Has(Var<T> v)
{
    return v.offset != kNoVar;
}
template <class T> constexpr bool Has(Array<T> a)
{
    return a.offset != kNoVar;
}

// How a copy's path search differs (the fight copies against the pursuit copy).
struct PathSearchRules
{
    // The fight copies: a search at most every pathDelay seconds, the state 5 at once, the corner skip and
    // the aim at the first point after a success, the state 1 for a path into the destination's own cell.
    // The pursuit copy: no delay test, the state 5 only at a failure (no grid resets a path on its last
    // point), no corner skip and no aim, the state 4 only for a path into another cell, and a failure
    // reported at most every fifth frame.
    bool pursuit = false;
    // Whether the search accepts only cells of value 32 beside the free ones (the list is set each search).
    bool setsCellTypes = false;
    float pathDelay = 5.0f;
    float checkDelay = 3.0f;
    float searchFactor = 0.4f;
};

// How the target's smoothed offset follows the offset: by the frame time, or half way by a slerp.
enum class OffsetSmoothing
{
    FrameTime,
    HalfSlerp,
};

struct NavCopy
{
    ModelKey model{0};
    // The sampled navigation state and the held cell.
    Var<MATH_Vector> position = kNone<MATH_Vector>;
    Var<MATH_Vector> sight = kNone<MATH_Vector>;
    Var<std::int32_t> cell = kNone<std::int32_t>;
    Var<std::int32_t> cellRight = kNone<std::int32_t>;
    Var<std::int32_t> cellLeft = kNone<std::int32_t>;
    Var<std::int32_t> cellFront = kNone<std::int32_t>;
    Var<std::int32_t> cellBack = kNone<std::int32_t>;
    Var<std::int32_t> blockedAhead = kNone<std::int32_t>;
    Var<std::int32_t> debug = kNone<std::int32_t>;
    Var<std::int32_t> gridActive = kNone<std::int32_t>;
    Var<std::int32_t> cellHeld = kNone<std::int32_t>;
    Var<MATH_Vector> heldCell = kNone<MATH_Vector>;
    Var<std::int32_t> heldValue = kNone<std::int32_t>;
    Array<MATH_Vector> targetSamples = kNoArray<MATH_Vector>;
    Var<MATH_Vector> targetSmoothed = kNone<MATH_Vector>;
    Array<MATH_Vector> navSamples = kNoArray<MATH_Vector>;
    Var<MATH_Vector> navSmoothed = kNone<MATH_Vector>;
    // Whether the release, and the occupation, also need the grid activity flag.
    bool releaseNeedsActive = false;
    bool occupyNeedsActive = false;
    // Whether the update samples the cells around the actor (with its mark lifted) or only the position,
    // the sight and the speed; the factor of the own speed it pushes.
    bool samplesCells = true;
    float ownSpeedFactor = 0.9f;
    // The model's test of the cells ahead (its argument 1: the front); none for a copy without it.
    void (*blockedAheadTest)(ObjRef actor, std::int32_t* out, std::int32_t which) = nullptr;

    // The path.
    Array<MATH_Vector> path = kNoArray<MATH_Vector>;
    Var<std::int32_t> pathIndex = kNone<std::int32_t>;
    Var<std::int32_t> navState = kNone<std::int32_t>;
    Var<std::int32_t> pathFailed = kNone<std::int32_t>;
    Var<float> pathDelay = kNone<float>;
    Var<float> checkDelay = kNone<float>;
    Var<std::int32_t> pathCell = kNone<std::int32_t>;
    Var<ObjRef> me = kNone<ObjRef>;
    Var<ObjRef> searchObject = kNone<ObjRef>;
    Var<std::int32_t> pathUnderway = kNone<std::int32_t>;
    PathSearchRules search{};
    // The grid keeping switched off by the model (a straight path then); none for a copy without it.
    void (*gridKeepingOff)(ObjRef actor, std::int32_t* out) = nullptr;
    // The fight manager's idle test waits for this delay.
    Var<float> idleDelay = kNone<float>;

    // The heading and the sight.
    Var<MATH_Vector> destination = kNone<MATH_Vector>;
    Var<MATH_Vector> wantedDir = kNone<MATH_Vector>;
    // Whether a destination straight above the actor is reported.
    bool reportsNoHeading = false;
    Var<ObjRef> target = kNone<ObjRef>;
    // The model's own turn hold and rate, stopped by an instant turn.
    Var<float> turnHold = kNone<float>;
    Var<float> turnRate = kNone<float>;

    // The vectors toward the target.
    Var<ObjRef> targetReported = kNone<ObjRef>;
    Var<MATH_Vector> targetPosition = kNone<MATH_Vector>;
    Var<MATH_Vector> targetSight = kNone<MATH_Vector>;
    Var<MATH_Vector> targetOffset = kNone<MATH_Vector>;
    Var<MATH_Vector> targetDirXY = kNone<MATH_Vector>;
    Var<MATH_Vector> targetDir = kNone<MATH_Vector>;
    Var<MATH_Vector> offsetToMe = kNone<MATH_Vector>;
    Var<MATH_Vector> dirToMeXY = kNone<MATH_Vector>;
    Var<MATH_Vector> dirToMe = kNone<MATH_Vector>;
    Var<MATH_Vector> smoothedOffsetToMe = kNone<MATH_Vector>;
    OffsetSmoothing smoothing = OffsetSmoothing::FrameTime;
    // Whether the fight manager hears of the target only while the universe's switch (byte 44) is set.
    bool reportsWithFightSwitch = false;
    // Whether a target written without the procedure is registered again after the reported one is released.
    bool reassertsTarget = false;
};

// The handle of the row of that name, none when the copy's rows have none.
template <class T> consteval Var<T> VarIfAny(std::span<const VarRow> rows, std::string_view name)
{
    for (const VarRow& v : rows)
    {
        if (name == v.name)
        {
            return VarOf<T>(rows, name);
        }
    }
    return kNone<T>;
}
template <class T> consteval Array<T> ArrayIfAny(std::span<const VarRow> rows, std::string_view name)
{
    for (const VarRow& v : rows)
    {
        if (name == v.name)
        {
            return ArrayOf<T>(rows, name);
        }
    }
    return kNoArray<T>;
}

// A copy whose handles are the rows of the procedures' own names; the model sets its options and the
// handles its rows name otherwise.
consteval NavCopy NavCopyOf(ModelKey model, std::span<const VarRow> rows)
{
    NavCopy c;
    c.model = model;
    c.position = VarIfAny<MATH_Vector>(rows, "mv_Nav_Position");
    c.sight = VarIfAny<MATH_Vector>(rows, "mv_Nav_Sight");
    c.cell = VarIfAny<std::int32_t>(rows, "mi_Nav_Cell");
    c.cellRight = VarIfAny<std::int32_t>(rows, "mi_Nav_CellRight");
    c.cellLeft = VarIfAny<std::int32_t>(rows, "mi_Nav_CellLeft");
    c.cellFront = VarIfAny<std::int32_t>(rows, "mi_Nav_CellFront");
    c.cellBack = VarIfAny<std::int32_t>(rows, "mi_Nav_CellBack");
    c.blockedAhead = VarIfAny<std::int32_t>(rows, "mb_Nav_BlockedAhead");
    c.debug = VarIfAny<std::int32_t>(rows, "mb_Debug");
    c.gridActive = VarIfAny<std::int32_t>(rows, "mb_Grid_Active");
    c.cellHeld = VarIfAny<std::int32_t>(rows, "mb_Grid_CellHeld");
    c.heldCell = VarIfAny<MATH_Vector>(rows, "mv_Grid_HeldCell");
    c.heldValue = VarIfAny<std::int32_t>(rows, "mi_Grid_HeldCellValue");
    c.targetSamples = ArrayIfAny<MATH_Vector>(rows, "mav_Target_SpeedSamples");
    c.targetSmoothed = VarIfAny<MATH_Vector>(rows, "mv_Target_SmoothedSpeed");
    c.navSamples = ArrayIfAny<MATH_Vector>(rows, "mav_Nav_SpeedSamples");
    c.navSmoothed = VarIfAny<MATH_Vector>(rows, "mv_Nav_SmoothedSpeed");
    c.path = ArrayIfAny<MATH_Vector>(rows, "mav_Nav_Path");
    c.pathIndex = VarIfAny<std::int32_t>(rows, "mi_Nav_PathIndex");
    c.navState = VarIfAny<std::int32_t>(rows, "mi_Nav_State");
    c.pathFailed = VarIfAny<std::int32_t>(rows, "mb_Nav_PathFailed");
    c.pathDelay = VarIfAny<float>(rows, "mf_Nav_PathDelay");
    c.checkDelay = VarIfAny<float>(rows, "mf_Nav_CheckDelay");
    c.pathCell = VarIfAny<std::int32_t>(rows, "mi_Nav_PathCell");
    c.me = VarIfAny<ObjRef>(rows, "mo_Now_Me");
    c.searchObject = VarIfAny<ObjRef>(rows, "mo_Nav_SearchObject");
    c.pathUnderway = VarIfAny<std::int32_t>(rows, "mb_Nav_PathUnderway");
    c.destination = VarIfAny<MATH_Vector>(rows, "mv_Nav_Destination");
    c.wantedDir = VarIfAny<MATH_Vector>(rows, "mv_Nav_WantedDir");
    c.target = VarIfAny<ObjRef>(rows, "mo_Target");
    c.targetReported = VarIfAny<ObjRef>(rows, "mo_Target_Reported");
    c.targetPosition = VarIfAny<MATH_Vector>(rows, "mv_Target_Position");
    c.targetSight = VarIfAny<MATH_Vector>(rows, "mv_Target_Sight");
    c.targetOffset = VarIfAny<MATH_Vector>(rows, "mv_Target_Offset");
    c.targetDirXY = VarIfAny<MATH_Vector>(rows, "mv_Target_DirXY");
    c.targetDir = VarIfAny<MATH_Vector>(rows, "mv_Target_Dir");
    c.offsetToMe = VarIfAny<MATH_Vector>(rows, "mv_Target_OffsetToMe");
    c.dirToMeXY = VarIfAny<MATH_Vector>(rows, "mv_Target_DirToMeXY");
    c.dirToMe = VarIfAny<MATH_Vector>(rows, "mv_Target_DirToMe");
    c.smoothedOffsetToMe = VarIfAny<MATH_Vector>(rows, "mv_Target_SmoothedOffsetToMe");
    return c;
}

// The navigation state and the held cell.
void Nav_UpdateState(const NavCopy& copy, ObjRef actor);
void Grid_ReleaseCell(const NavCopy& copy, ObjRef actor);
void Grid_OccupyCell(const NavCopy& copy, ObjRef actor);
void Grid_UpdateOccupiedCell(const NavCopy& copy, ObjRef actor);
void Target_SmoothSpeed(const NavCopy& copy, ObjRef actor, const MATH_Vector& sample);
void Nav_SmoothSpeed(const NavCopy& copy, ObjRef actor, const MATH_Vector& sample);
void Target_ResetSpeedSamples(const NavCopy& copy, ObjRef actor, const MATH_Vector& sample);
void Nav_ResetSpeedSamples(const NavCopy& copy, ObjRef actor, const MATH_Vector& sample);

// The path search and its state.
void Nav_FindPath(const NavCopy& copy, ObjRef actor, const MATH_Vector& destination);
void Nav_PathAvoidWalls(const NavCopy& copy, ObjRef actor, std::int32_t count);
void Nav_ResetPath(const NavCopy& copy, ObjRef actor);
void Nav_ClearCheckDelay(const NavCopy& copy, ObjRef actor);
void Nav_HasPath(const NavCopy& copy, ObjRef actor, std::int32_t* out);
void Nav_PathCleanUp(const NavCopy& copy, ObjRef actor, std::int32_t* out, std::int32_t count);
void Nav_PathDebugDisplay(const NavCopy& copy, ObjRef actor);
void Nav_CheckTargetMoved(const NavCopy& copy, ObjRef actor);
void Fight_IsIdle(const NavCopy& copy, ObjRef actor, std::int32_t* out);
// The squared horizontal distance to path point 0 (which 1), the current point (2) or the one before it
// (3, the actor's own position at index 0); 0 without a path or for another which.
void PathPoint_DistanceSq(const NavCopy& copy, ObjRef actor, float* out, std::int32_t which);

// The path walk.
void Nav_FollowPath(const NavCopy& copy, ObjRef actor);
void Nav_IsCornerPassed(const NavCopy& copy, ObjRef actor, std::int32_t* out, float limit);
void Nav_AimAtPathPoint(const NavCopy& copy, ObjRef actor);

// The heading and the sight.
void SetDestination(const NavCopy& copy, ObjRef actor, const MATH_Vector& point);
void SetWantedSight(const NavCopy& copy, ObjRef actor, const MATH_Vector& direction, std::int32_t onlyIfChanged);
void SetSight(const NavCopy& copy, ObjRef actor, ObjRef target, float fraction, std::int32_t allowBackward);

// The target.
void SetTarget(const NavCopy& copy, ObjRef actor, ObjRef target);
void GetTargetDistanceSq(const NavCopy& copy, ObjRef actor, float* out, ObjRef target, std::int32_t noOwnSpeed);

} // namespace scripts::common
