// What the camera tells an insert trigger about its insert's camera, and the trigger's state changes.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cam_InsertTrigger
{

inline constexpr std::uint32_t kMainFunctionKey = 0x030040C9;

// The previous state is kept in mi_PrevState.
void fn_SetState(ObjRef trigger, std::int32_t state);
// The entry transition (state 4) cut: the insert runs (state 1) from now, on the trigger's main function.
void fn_OnCameraCut(ObjRef trigger);
// The exit move (state 6) was blocked: the end blend (state 3) starts now, or the insert ends.
void fn_OnCameraBlocked(ObjRef trigger);
// Switches the trigger on, as its on message would.
void fn_TriggerOn(ObjRef trigger);
// stand-in: ending an insert is not built yet; it logs "Cam_InsertTrigger::fn_Finish" in the stand-ins'
// log (talvan_calllog.h).
void fn_Finish(ObjRef trigger);

} // namespace scripts::Cam_InsertTrigger
