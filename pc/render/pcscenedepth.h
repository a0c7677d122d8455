// The renderer's answer to the display layer's scene-depth request: one copy of the view's depth surface
// per frame, read by the first request after the depth surface was cleared, and view depths taken from it
// through the projection last set.
#pragma once

#include <cstdint>

struct DISP_DepthQuery;

// 1 with the view depth written into the query; 0 when the device cannot read its depth surface or the
// pixel lies outside it.
std::intptr_t PCAnswerSceneDepth(DISP_DepthQuery* query);
// A window depth (0 near to 1 far) as a view depth, through the projection last set; FLT_MAX where the
// projection gives none.
float PCViewDepthOfWindowDepth(float d);
// The depth surface was cleared: the next request reads it anew.
void PCDropSceneDepth();
// Depth surface reads made since the program started.
unsigned PCSceneDepthReads();
