// Test aid: when TVM_DRAW_JOURNAL names a file, each presented frame appends to it one line per draw the
// device accepted in that frame:
//   <frame> <primitive> <vertices> <texture> [<x>,<y>,<aarrggbb> ...]
// The frame counts presents from 1; the primitive is the D3DPT_ name without its prefix; the vertices are
// those the draw reads in order (indices resolved); the texture is stage 0's as <width>x<height>#<serial>
// or "none"; pre-transformed draws then list each vertex's window position and diffuse colour, and vertex
// shader draws of untransformed positions, once the renderer gave the journal the transform its shaders
// apply, the window rectangle of their vertices as box:<left>,<top>,<right>,<bottom>. Before its
// draws, a frame lists the requests the display driver was asked in it, in order:
//   <frame> REQUEST <id>
// The variable is read once; the file is emptied when the first frame is written.
#pragma once

#include "platform/d3d9_control.h"

#include <cstddef>
#include <cstdint>
#include <vector>

bool PLAT_DrawJournal_On();

// Where a draw's vertices lie: per stream the first byte of vertex 0, the bytes readable from there, the
// stride.
struct PLAT_DrawJournalStreams
{
    const BYTE* bytes[4];
    std::size_t length[4];
    UINT stride[4];
};

// The window positions and colours of the given vertices when the layout is pre-transformed (nothing
// otherwise); a vertex outside its stream is left out.
std::vector<PLAT_D3DScreenVertex> PLAT_DrawJournal_ScreenVertices(const std::vector<D3DVERTEXELEMENT9>& elements,
                                                                  const PLAT_DrawJournalStreams& streams,
                                                                  const std::vector<UINT>& vertices);

// The renderer's transform of untransformed positions for the draws that follow, as its vertex shaders
// apply it: clip component i is the dot product of (x, y, z, 1) with rows[i] (when the aid is on).
void PLAT_DrawJournal_SetPositionTransform(const float (*rows)[4]);
// The window rectangle (left, top, right, bottom) of the given vertices' positions through that transform
// and the viewport, those behind the camera left out; false without a transform, a float3 position or a
// vertex in front of the camera.
bool PLAT_DrawJournal_WindowBox(const std::vector<D3DVERTEXELEMENT9>& elements, const PLAT_DrawJournalStreams& streams,
                                const std::vector<UINT>& vertices, const D3DVIEWPORT9& viewport, float box[4]);

// Keeps a display request for the lines of the frame being drawn (when the aid is on).
void PLAT_DrawJournal_NoteRequest(std::uint32_t id);

// Appends the frame's lines (when the aid is on).
void PLAT_DrawJournal_WriteFrame(unsigned frame, const std::vector<PLAT_D3DDrawRecord>& draws);
