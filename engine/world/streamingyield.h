// The streaming loader's second yield switch, which object removal turns off around the removal event:
// while it is off, the loader's yield points do not hand over to the main thread. On without a loader.
#pragma once

bool DynamicLoading_YieldSwitch();
void DynamicLoading_SetYieldSwitch(bool on);
