// The moving door's variable handles, its states and the bits of its saved value.
#pragma once

#include "engine/ai/aitypes.h"
#include "engine/base/mathtypes.h"
#include "engine/base/vec3.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_movingdoor_model.h"

namespace scripts::IO_MovingDoor
{

// 0 closed at rest, 4 opening starts, 5 opening, 6 open, 1 closing starts, 2 closing, 3 closed.
enum State : std::int32_t
{
    kClosed = 0,
    kCloseStart = 1,
    kClosing = 2,
    kClosedEnd = 3,
    kOpenStart = 4,
    kOpening = 5,
    kOpen = 6,
};

inline constexpr auto mi_OpenersNotified = VarOf<std::int32_t>(kVars, "mi_OpenersNotified");
inline constexpr auto mi_CloseAllowed = VarOf<std::int32_t>(kVars, "mi_CloseAllowed");
inline constexpr auto mi_StopRequest = VarOf<std::int32_t>(kVars, "mi_StopRequest");
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State");
inline constexpr auto mf_StateTime = VarOf<float>(kVars, "mf_StateTime");
inline constexpr auto mi_Retrigger = VarOf<std::int32_t>(kVars, "mi_Retrigger");
inline constexpr auto mv_GridAxis = VarOf<MATH_Vector>(kVars, "mv_GridAxis");
inline constexpr auto mi_CollisionOpen = VarOf<std::int32_t>(kVars, "mi_CollisionOpen");
inline constexpr auto mi_CollisionOpening = VarOf<std::int32_t>(kVars, "mi_CollisionOpening");
inline constexpr auto mf_OpenWait = VarOf<float>(kVars, "mf_OpenWait");
inline constexpr auto ms_OpenEnd = VarOf<std::uint32_t>(kVars, "ms_OpenEnd");
inline constexpr auto mi_CollisionSwitching = VarOf<std::int32_t>(kVars, "mi_CollisionSwitching");
inline constexpr auto mi_GridValueClosed = VarOf<std::int32_t>(kVars, "mi_GridValueClosed");
inline constexpr auto ms_Move = VarOf<std::uint32_t>(kVars, "ms_Move");
inline constexpr auto mh_CloseStart = VarOf<std::int32_t>(kVars, "mh_CloseStart");
inline constexpr auto ms_OpenStart = VarOf<std::uint32_t>(kVars, "ms_OpenStart");
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
inline constexpr auto mi_ActiveAtStart = VarOf<std::int32_t>(kVars, "mi_ActiveAtStart");
inline constexpr auto mh_CloseEnd = VarOf<std::int32_t>(kVars, "mh_CloseEnd");
inline constexpr auto mi_OpenAtStart = VarOf<std::int32_t>(kVars, "mi_OpenAtStart");
inline constexpr auto mi_StayOpen = VarOf<std::int32_t>(kVars, "mi_StayOpen");
inline constexpr auto mi_PlacedAtEnd = VarOf<std::int32_t>(kVars, "mi_PlacedAtEnd");
inline constexpr auto mi_CollisionClosed = VarOf<std::int32_t>(kVars, "mi_CollisionClosed");
inline constexpr auto mv_RotationAxis = VarOf<MATH_Vector>(kVars, "mv_RotationAxis");
inline constexpr auto ms_CloseStart = VarOf<std::uint32_t>(kVars, "ms_CloseStart");
inline constexpr auto mi_CloseEndGroup = VarOf<std::int32_t>(kVars, "mi_CloseEndGroup");
inline constexpr auto mv_EndPose = VarOf<MATH_Vector>(kVars, "mv_EndPose");
inline constexpr auto mv_Translation = VarOf<MATH_Vector>(kVars, "mv_Translation");
inline constexpr auto mi_OpenEndGroup = VarOf<std::int32_t>(kVars, "mi_OpenEndGroup");
inline constexpr auto mf_RotationAngle = VarOf<float>(kVars, "mf_RotationAngle");
inline constexpr auto mi_GridMode = VarOf<std::int32_t>(kVars, "mi_GridMode");
inline constexpr auto mh_MoveBack = VarOf<std::int32_t>(kVars, "mh_MoveBack");
inline constexpr auto mi_AskBeforeClosing = VarOf<std::int32_t>(kVars, "mi_AskBeforeClosing");
inline constexpr auto mv_LocalTranslation = VarOf<MATH_Vector>(kVars, "mv_LocalTranslation");
inline constexpr auto mf_GridHalfLength = VarOf<float>(kVars, "mf_GridHalfLength");
inline constexpr auto mi_GridValueOpen = VarOf<std::int32_t>(kVars, "mi_GridValueOpen");
inline constexpr auto mao_Openers = RunOf<std::uint32_t>(kVars, "mao_Openers");
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
inline constexpr auto mi_NoRestore = VarOf<std::int32_t>(kVars, "mi_NoRestore");
inline constexpr auto mi_ManualClose = VarOf<std::int32_t>(kVars, "mi_ManualClose");
inline constexpr auto mf_CloseDuration = VarOf<float>(kVars, "mf_CloseDuration");
inline constexpr auto mv_StartPose = VarOf<MATH_Vector>(kVars, "mv_StartPose");
inline constexpr auto mi_DustOnClose = VarOf<std::int32_t>(kVars, "mi_DustOnClose");
inline constexpr auto mi_CollisionClosing = VarOf<std::int32_t>(kVars, "mi_CollisionClosing");
inline constexpr auto mi_CloseStartGroup = VarOf<std::int32_t>(kVars, "mi_CloseStartGroup");
inline constexpr auto mf_OpenDuration = VarOf<float>(kVars, "mf_OpenDuration");
inline constexpr auto mv_GridMin = VarOf<MATH_Vector>(kVars, "mv_GridMin");
inline constexpr auto mh_OpenEnd = VarOf<std::int32_t>(kVars, "mh_OpenEnd");
inline constexpr auto mv_GridMax = VarOf<MATH_Vector>(kVars, "mv_GridMax");
inline constexpr auto mi_MoveGroup = VarOf<std::int32_t>(kVars, "mi_MoveGroup");
inline constexpr auto mh_Move = VarOf<std::int32_t>(kVars, "mh_Move");
inline constexpr auto ms_CloseEnd = VarOf<std::uint32_t>(kVars, "ms_CloseEnd");
inline constexpr auto mi_OpenStartGroup = VarOf<std::int32_t>(kVars, "mi_OpenStartGroup");
inline constexpr auto mh_OpenStart = VarOf<std::int32_t>(kVars, "mh_OpenStart");

// A door with a turning axis turns; without one it slides.
inline bool Turning(const AI_Instance* self)
{
    const MATH_Vector axis = Get(self, mv_RotationAxis);
    return !MATH_Vec3IsZero(&axis);
}

} // namespace scripts::IO_MovingDoor
