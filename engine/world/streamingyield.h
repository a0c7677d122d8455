// The streaming loader's second yield switch, which object removal turns off around the removal event:
// while it is off, the loader's yield points do not hand over to the main thread. On without a loader.
#pragma once

bool DynamicLoading_YieldSwitch();
void DynamicLoading_SetYieldSwitch(bool on);
// Whether closing a world removes its objects with their yield points on: only while a loader exists and
// both of its yield switches are set.
bool DynamicLoading_RemovalsYield();
