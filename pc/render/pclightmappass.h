// The lightmap pass of the later-draw replay: a geometry drawn from its prebuilt vertex buffer with the
// visual's buffer of lightmap colours and coordinates as the second stream.
#pragma once

struct DISP_Geometry;
struct OBJ_Visual;

// Draws every element of the geometry that has an index list, the visual's buffer feeding the colours and
// the first texture set. Nothing without the user's lightmaps switch, the two-stream capability, a device
// or either buffer.
void PCDrawLightmapPass(const OBJ_Visual* visual, const DISP_Geometry* geometry);
