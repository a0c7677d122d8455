// Test aid: TVM_CAPTURE_FRAMES=n,n,...:folder saves the back buffer of the listed presented frames
// (counted from 1) as "<folder>/frame<n>.png", n in four digits at least, through GetBackBuffer,
// GetRenderTargetData and D3DXSaveSurfaceToFileA. The variable is read once; a malformed value captures
// nothing.
#pragma once

#include "platform/d3d9.h"

#include <set>
#include <string>

struct PLAT_FrameCaptureList
{
    std::set<unsigned> frames;
    std::string folder;
};

// The frames and folder of a variable's value; empty when it is malformed.
PLAT_FrameCaptureList PLAT_FrameCapture_Parse(const char* value);

// Called by the device as it presents the frame: saves the back buffer when the frame is listed.
void PLAT_FrameCapture_Take(IDirect3DDevice9* device, unsigned frame);
