// The video layer: the one open video, its texture, sound object and full-screen quad; opening by the
// request of the playback control, advancing, decoding into the texture, drawing and closing.
#pragma once

#include "platform/bink.h"
#include "platform/wintypes.h"

class IDirect3DTexture9;
class IDirectSound8;

// Only the video folder is searched: no second video root exists here.
bool VIDEO_Load();
HBINK VIDEO_OpenBink(const char* path, DWORD flags);
// False when the video has ended; true while it plays.
bool VIDEO_Advance();
void VIDEO_DecodeFrame();
void VIDEO_Render();
void VIDEO_Close();
int VIDEO_GetFrameCount();
int VIDEO_GetFrameNum();
float VIDEO_GetFrameRate();
void VIDEO_GotoFrame(int frame);
void VIDEO_Pause();
void VIDEO_Hold();
void VIDEO_Unhold();
void VIDEO_SetBink(HBINK bink);
void VIDEO_SkipNextClear();
void VIDEO_SetKeepScreenTexts(int keep);
void VIDEO_BuildQuad();
void VIDEO_OnDeviceRestored();
void VIDEO_ReleaseDeviceObjects();

// While the loading-screen player drives the layer from its own thread: its videos advance whatever the
// held and paused flags say (the loading screen plays on while the main thread, which would clear them,
// waits for it), and drawing leaves the device check to the main thread, whose loading uses the
// renderer's objects meanwhile (a lost device is reset by the next frame of the main thread).
void VIDEO_SetDrivenByPlayer(bool driven);

// Test control: the layer's texture, its u and v scales, and the sound object it uses.
IDirect3DTexture9* VIDEO_GetTexture();
void VIDEO_GetScales(float* u, float* v);
IDirectSound8* VIDEO_GetSoundObject();
HBINK VIDEO_GetBink();
// The quad's 4 vertices of 28 bytes as last built (null without a quad).
const void* VIDEO_GetQuadVertices();
