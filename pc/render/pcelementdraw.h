// Drawing of geometry elements through the shared dynamic vertex buffer: the faces and strips of an
// element as format-9 vertices, with the vertex colour rule of the frame work area.
#pragma once

#include "pc/render/pcdriver.h"

#include <cstdint>

struct DISP_Element;
struct MATH_Vector;

inline constexpr std::uint32_t PC_FACE_COPY_BYTES = 108; // three 36-byte vertices

// Null, or with the copy flag a heap block of face count x 108 bytes that the caller frees with delete[].
std::uint8_t* PCDrawElementFaces(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates,
                                 bool copy);
// The vertex colour rule of the frame work area, read once for a draw's vertices: the vertex loops write
// through pointers the compiler cannot tell apart from the work area, so it would read it again per vertex.
struct PCVertexColours
{
    const std::uint32_t* colours; // engine order, or null: every vertex has the base colour
    std::uint32_t base;
    std::uint32_t force;
    std::uint32_t invert;

    // Vertex `index`'s colour in the device's order.
    std::uint32_t Of(std::uint32_t index) const
    {
        return PCSwapRedBlue(((colours ? colours[index] : base) | force) ^ invert);
    }
};
PCVertexColours PCCurrentVertexColours();
// The colour of vertex `index` (engine order in the work area) in the device's order.
std::uint32_t PCVertexColour(std::uint32_t index);
// The work area's base colour by the same rule, for vertices without colours of their own.
std::uint32_t PCBaseColour();
// The draw also goes to the alpha-mask list: the mode writes alpha and the colour diffusion that reads the
// mask is on.
bool PCAlphaMaskWanted();
