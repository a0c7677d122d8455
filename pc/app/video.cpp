// stand-in: see video.h.
#include "pc/app/video.h"

std::uint8_t VIDEO_Playing = 0;

void VIDEO_Hold() {}

void VIDEO_Unhold() {}

void VIDEO_Update() {}
void VIDEO_ReleaseDeviceObjects() {}

void VIDEO_OnDeviceReset() {}
