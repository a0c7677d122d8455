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
    // The one state for which fn_Mem_Load does not start the motion track. These numbers go into
    // saved records, so renumbering them would change the meaning of existing saves.
    kClosed = 0,
    kCloseStart = 1,
    kClosing = 2,
    // Also the saved form of both closing states and of a door that stays open.
    kClosedEnd = 3,
    kOpenStart = 4,
    kOpening = 5,
    // The highest state; a new one must stay below 16 to fit the four bits of the saved value.
    kOpen = 6,
};

// Kept in the saved value as bit 0x80.
inline constexpr auto mi_OpenersNotified = VarOf<std::int32_t>(kVars, "mi_OpenersNotified", 0);
// Cleared by bhv_Init and set again on loading when bit 0x10 is saved.
inline constexpr auto mi_CloseAllowed = VarOf<std::int32_t>(kVars, "mi_CloseAllowed", 1);
inline constexpr auto mi_StopRequest = VarOf<std::int32_t>(kVars, "mi_StopRequest", 2);
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State", 3);
// Set to the time of loading when an open door is restored.
inline constexpr auto mf_StateTime = VarOf<float>(kVars, "mf_StateTime", 4);
inline constexpr auto mi_Retrigger = VarOf<std::int32_t>(kVars, "mi_Retrigger", 5);
// Given in the door's own axes and turned into world axes at marking; read in grid mode 1.
inline constexpr auto mv_GridAxis = VarOf<MATH_Vector>(kVars, "mv_GridAxis", 6);
inline constexpr auto mi_CollisionOpen = VarOf<std::int32_t>(kVars, "mi_CollisionOpen", 7);
// Used in states 4 and 5, where it reaches all geometry bits; the open and closing settings touch
// the low eight.
inline constexpr auto mi_CollisionOpening = VarOf<std::int32_t>(kVars, "mi_CollisionOpening", 8);
inline constexpr auto mf_OpenWait = VarOf<float>(kVars, "mf_OpenWait", 9);
inline constexpr auto ms_OpenEnd = VarOf<std::uint32_t>(kVars, "ms_OpenEnd", 10);
// Zero leaves the geometry flags alone in every state, whatever the four collision settings say.
inline constexpr auto mi_CollisionSwitching = VarOf<std::int32_t>(kVars, "mi_CollisionSwitching", 11);
inline constexpr auto mi_GridValueClosed = VarOf<std::int32_t>(kVars, "mi_GridValueClosed", 12);
inline constexpr auto ms_Move = VarOf<std::uint32_t>(kVars, "ms_Move", 13);
// Like the other mh_ variables, holds a sound id for Stop, which takes -1 as no sound.
inline constexpr auto mh_CloseStart = VarOf<std::int32_t>(kVars, "mh_CloseStart", 14);
inline constexpr auto ms_OpenStart = VarOf<std::uint32_t>(kVars, "ms_OpenStart", 15);
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId", 16);
inline constexpr auto mi_ActiveAtStart = VarOf<std::int32_t>(kVars, "mi_ActiveAtStart", 17);
inline constexpr auto mh_CloseEnd = VarOf<std::int32_t>(kVars, "mh_CloseEnd", 18);
// Has an effect only together with mi_ActiveAtStart.
inline constexpr auto mi_OpenAtStart = VarOf<std::int32_t>(kVars, "mi_OpenAtStart", 19);
// Makes the saved state 3 whatever the door is doing; the switch itself is kept as bit 0x100.
inline constexpr auto mi_StayOpen = VarOf<std::int32_t>(kVars, "mi_StayOpen", 20);
// Non-zero when the door is placed at its end pose; bhv_Init then works backwards and moves it to
// the start.
inline constexpr auto mi_PlacedAtEnd = VarOf<std::int32_t>(kVars, "mi_PlacedAtEnd", 21);
// Used for both closed states, 0 and 3, but with different masks: all bits in 0, the low eight in
// 3.
inline constexpr auto mi_CollisionClosed = VarOf<std::int32_t>(kVars, "mi_CollisionClosed", 22);
// In the door's own axes. A non-zero axis is what makes Turning true.
inline constexpr auto mv_RotationAxis = VarOf<MATH_Vector>(kVars, "mv_RotationAxis", 23);
inline constexpr auto ms_CloseStart = VarOf<std::uint32_t>(kVars, "ms_CloseStart", 24);
inline constexpr auto mi_CloseEndGroup = VarOf<std::int32_t>(kVars, "mi_CloseEndGroup", 25);
// A world position for a sliding door, a sight direction for a turning one.
inline constexpr auto mv_EndPose = VarOf<MATH_Vector>(kVars, "mv_EndPose", 26);
// World offset from start to end; when it is not zero, mv_LocalTranslation is ignored.
inline constexpr auto mv_Translation = VarOf<MATH_Vector>(kVars, "mv_Translation", 27);
inline constexpr auto mi_OpenEndGroup = VarOf<std::int32_t>(kVars, "mi_OpenEndGroup", 28);
// The turn from start to end, negated when bhv_Init works back from a door placed at its end.
inline constexpr auto mf_RotationAngle = VarOf<float>(kVars, "mf_RotationAngle", 29);
// 0 marks nothing, 1 a line along mv_GridAxis, 2 the box from mv_GridMin to mv_GridMax.
inline constexpr auto mi_GridMode = VarOf<std::int32_t>(kVars, "mi_GridMode", 30);
inline constexpr auto mh_MoveBack = VarOf<std::int32_t>(kVars, "mh_MoveBack", 31);
inline constexpr auto mi_AskBeforeClosing = VarOf<std::int32_t>(kVars, "mi_AskBeforeClosing", 32);
inline constexpr auto mv_LocalTranslation = VarOf<MATH_Vector>(kVars, "mv_LocalTranslation", 33);
// Half of the marked line, which reaches this far to either side of the door.
inline constexpr auto mf_GridHalfLength = VarOf<float>(kVars, "mf_GridHalfLength", 34);
inline constexpr auto mi_GridValueOpen = VarOf<std::int32_t>(kVars, "mi_GridValueOpen", 35);
inline constexpr auto mao_Openers = RunOf<std::uint32_t>(kVars, "mao_Openers", 36);
// The key of the saved record; without it fn_Mem_Save writes nothing.
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner", 37);
// Only the value 1 bars the restoring, and saving goes on regardless.
inline constexpr auto mi_NoRestore = VarOf<std::int32_t>(kVars, "mi_NoRestore", 38);
inline constexpr auto mi_ManualClose = VarOf<std::int32_t>(kVars, "mi_ManualClose", 39);
inline constexpr auto mf_CloseDuration = VarOf<float>(kVars, "mf_CloseDuration", 40);
// The same kind of value as mv_EndPose, computed together with it.
inline constexpr auto mv_StartPose = VarOf<MATH_Vector>(kVars, "mv_StartPose", 41);
inline constexpr auto mi_DustOnClose = VarOf<std::int32_t>(kVars, "mi_DustOnClose", 42);
inline constexpr auto mi_CollisionClosing = VarOf<std::int32_t>(kVars, "mi_CollisionClosing", 43);
inline constexpr auto mi_CloseStartGroup = VarOf<std::int32_t>(kVars, "mi_CloseStartGroup", 44);
inline constexpr auto mf_OpenDuration = VarOf<float>(kVars, "mf_OpenDuration", 45);
// Lower corner of the grid box in world axes, taken once at the start pose; it does not follow the
// door.
inline constexpr auto mv_GridMin = VarOf<MATH_Vector>(kVars, "mv_GridMin", 46);
inline constexpr auto mh_OpenEnd = VarOf<std::int32_t>(kVars, "mh_OpenEnd", 47);
inline constexpr auto mv_GridMax = VarOf<MATH_Vector>(kVars, "mv_GridMax", 48);
inline constexpr auto mi_MoveGroup = VarOf<std::int32_t>(kVars, "mi_MoveGroup", 49);
inline constexpr auto mh_Move = VarOf<std::int32_t>(kVars, "mh_Move", 50);
inline constexpr auto ms_CloseEnd = VarOf<std::uint32_t>(kVars, "ms_CloseEnd", 51);
inline constexpr auto mi_OpenStartGroup = VarOf<std::int32_t>(kVars, "mi_OpenStartGroup", 52);
inline constexpr auto mh_OpenStart = VarOf<std::int32_t>(kVars, "mh_OpenStart", 53);

// A door with a turning axis turns; without one it slides.
inline bool Turning(const AI_Instance* self)
{
    // Looks at the axis alone; a translation in the data plays no part here.
    const MATH_Vector axis = Get(self, mv_RotationAxis);
    return !MATH_Vec3IsZero(&axis);
}

} // namespace scripts::IO_MovingDoor
