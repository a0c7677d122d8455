// What the world-space particle kinds share: camera-facing quads written into the shared effect object in
// chunks the display accepts, the owner's part in drawing, and bounded fixed-step updates.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/gfx/effectdraw.h"

#include <cstddef>
#include <cstdint>

struct GFX_Effect;

// Quads per chunk: 4 x 3750 = 15000 vertices, the largest batch the display draws; triangles 5000.
inline constexpr std::int32_t GFX_QUAD_CHUNK = 3750;
inline constexpr std::int32_t GFX_TRIANGLE_CHUNK = 5000;
// Items a script count may ask for.
inline constexpr std::int32_t GFX_ITEM_CAP = 16384;
// Fixed-step loops never run more steps than this in one frame, whatever the frame time.
inline constexpr int GFX_MAX_SUB_STEPS = 256;

// An item's shape: its corners (3 or 4, one texture coordinate each) and its triangles as corner indices
// (texture coordinates use the same indices).
struct GFX_ItemShape
{
    std::int32_t corners;
    std::int32_t triangles;
    std::uint16_t faces[6];
};
inline constexpr GFX_ItemShape GFX_QUAD_FAN = {4, 2, {0, 1, 2, 0, 2, 3}};
inline constexpr GFX_ItemShape GFX_QUAD_SPLIT = {4, 2, {0, 1, 2, 2, 3, 0}};
inline constexpr GFX_ItemShape GFX_TRIANGLE = {3, 1, {0, 1, 2, 0, 0, 0}};

// A batch of `total` items drawn in chunks; each chunk is one reservation and, when `draw`, one draw of
// the shared object with the draw flags `clear` cleared and 0x800 set.
struct GFX_QuadBatch
{
    std::int32_t total;
    std::int32_t done;    // quads of earlier chunks
    std::int32_t inChunk; // quads written into the current chunk
    std::int32_t chunk;   // size of the current chunk
    std::int32_t subMaterial;
    bool draw;
    bool ready; // the current chunk's reservation was granted
    GFX_ItemShape shape;
    std::uint32_t clear;
    MATH_Vector* positions; // the shared geometry's arrays while ready
    std::uint32_t* colours; // past the count word
};

GFX_QuadBatch GFX_QuadBatch_Begin(std::int32_t total, std::int32_t subMaterial, bool draw,
                                  const GFX_ItemShape& shape = GFX_QUAD_FAN, std::uint32_t clear = GFX_DRAW_CLEAR);
// Draws the full chunk and starts the next; false when every item has been added.
bool GFX_QuadBatch_NextChunk(GFX_QuadBatch* batch);
// The next item's vertex positions, its colour written to all its corners; null when the reservation
// was refused (the caller writes nothing then). Inline: it runs once per particle.
inline MATH_Vector* GFX_QuadBatch_Add(GFX_QuadBatch* batch, std::uint32_t colour)
{
    if (batch->inChunk == batch->chunk && !GFX_QuadBatch_NextChunk(batch))
    {
        return nullptr;
    }
    const std::int32_t q = batch->inChunk++;
    if (!batch->ready)
    {
        return nullptr;
    }
    const std::int32_t corners = batch->shape.corners;
    std::uint32_t* c = batch->colours + corners * q;
    for (std::int32_t k = 0; k < corners; ++k)
    {
        c[k] = colour;
    }
    return batch->positions + corners * q;
}
// Draws the last chunk.
void GFX_QuadBatch_End(GFX_QuadBatch* batch);

// A script count as a number of slots: at or below 0 none, above the cap the cap (logged once per record,
// through `logged`).
std::int32_t GFX_ClampItemCount(std::int32_t value, std::int32_t cap, const char* what, bool* logged);

// A zeroed block of the engine allocator.
void* GFX_NewZeroed(std::size_t size);
// Resizes an item array to `count` records of `size` bytes, keeping the kept ones; frees it (null) for a
// count at or below 0.
void* GFX_ResizeItems(void* items, std::int32_t count, std::size_t size);

// The side of a camera-facing ribbon from s to e, half-width w: across the segment and the line from
// the camera to the segment's nearest point, w long; w x up when those are parallel. A segment of zero
// length takes its start as the nearest point.
MATH_Vector GFX_FacingSide(const MATH_Vector& s, const MATH_Vector& e, float w, const MATH_Vector& up);
// Effects without an owner (never given, or forgotten) count as shown.
bool GFX_OwnerShown(const GFX_Effect* effect);
// The owner's translation when the effect's positions are owner-relative (node flag 0x0100), else zero.
MATH_Vector GFX_OwnerOffset(const GFX_Effect* effect);
// A random fraction 0..1 of the C generator.
float GFX_RandomFraction();

// Runs step(t) in steps of `size` while more than `size` is left, then once with what is left; at most
// GFX_MAX_SUB_STEPS steps in all, the last one never longer than `size`.
template <class Step> void GFX_RunSubSteps(float dt, float size, Step step)
{
    int steps = 0;
    while (dt > size && steps < GFX_MAX_SUB_STEPS - 1)
    {
        step(size);
        dt -= size;
        ++steps;
    }
    step(dt < size ? dt : size);
}
