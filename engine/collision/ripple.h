// Ripple surfaces disturbed by moving objects: after an object's geometry is drawn, its current vertex
// positions are tested against every active ripple surface, and where the object cuts through one an
// impulse is stamped into the surface's height buffers. Once per frame the active surfaces that were
// drawn get their buffers and a simulation step; the others leave the list.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;

inline constexpr std::uint32_t COL_RIPPLE_DRAWN = 0x8;
inline constexpr std::uint32_t COL_RIPPLE_UPDATED = 0x10;
inline constexpr std::uint32_t COL_RIPPLE_LISTED = 0x20;
inline constexpr std::uint32_t COL_RIPPLE_SIMULATED = 0x40;
// A side larger than this is not simulated.
inline constexpr std::uint32_t COL_RIPPLE_MAX_SIDE = 4096;

struct COL_RippleSurface
{
    std::uint32_t flags;
    MATH_Vector origin;
    MATH_Vector firstEdge;  // along the width
    MATH_Vector secondEdge; // along the height
    std::uint32_t width, height;
    std::uint16_t texture;
    std::int16_t* current; // width x height, a row per step along the second edge
    std::int16_t* previous;
    std::uint8_t* bytes;
    OBJ_GameObject* owner;
    COL_RippleSurface* next;
    std::uint32_t* colours;
    // The walls of its field (RPL_RippleField): per row a count byte, then that many columns; null for none.
    const std::uint8_t* wallMask;
    std::uint32_t wallMaskLength;
};

// The head of the active list.
extern COL_RippleSurface* COL_ActiveRippleSurfaces;

// The display context's current vertex positions, vertexCount of them in object space, against every
// active surface. The caller passes its geometry's vertex count.
void COL_DisturbRippleSurfaces(OBJ_GameObject* object, std::uint32_t vertexCount);
void COL_UpdateActiveRippleSurfaces();
void COL_UpdateRippleSurface(COL_RippleSurface* surface);
// Marks in the byte map the texture of every type-6 modifier record that has one.
