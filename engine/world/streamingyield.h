// stand-in: the streaming loader's yield switch (the loader is not built yet): while it is off, the
// loader's yield points do not hand over to the main thread.
#pragma once

bool DynamicLoading_YieldSwitch();
void DynamicLoading_SetYieldSwitch(bool on);
