// What the device reads of the test control (platform/d3d9_control.h): the profile, the injected failures,
// and where it counts refused calls. Only the device's own modules include this.
#pragma once

#include "platform/d3d9_control.h"

class HeadlessDevice;

PLAT_D3DProfile PLAT_D3D_ActiveProfile();
bool PLAT_D3D_Direct3DCreateFails();
bool PLAT_D3D_CreateDeviceFails(UINT adapter);
// True when this call of that kind is the injected failure (counts the call).
bool PLAT_D3D_TakeCreateFailure(PLAT_D3DCreateCall call);
bool PLAT_D3D_TakeResetFailure();
bool PLAT_D3D_TakeQueryNotReady();
DWORD PLAT_D3D_OcclusionSamples();
std::vector<D3DRENDERSTATETYPE> PLAT_D3D_WatchedStates();
bool PLAT_D3D_JournalKept();
// Counts one refusal of `call` and returns D3DERR_INVALIDCALL.
HRESULT PLAT_D3D_Refuse(const char* call);

// Live devices, so that a loss can be injected into them.
void PLAT_D3D_RegisterDevice(HeadlessDevice* device);
void PLAT_D3D_UnregisterDevice(HeadlessDevice* device);
