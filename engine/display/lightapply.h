// Lighting an object: each chosen light goes to the renderer's current light set and, when the renderer
// does not light the vertices itself, lights the work area's colour array on the processor (in the
// object's space); then the colours get the ambient and the geometry's own colours.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_DisplayContext;
struct DISP_LightSelection;
struct OBJ_GameObject;

// A light brought into the space of the object being lit, as the per-vertex formulas use it.
struct DISP_ObjectSpaceLight
{
    MATH_Vector position;
    // Unit vector along which the light shines.
    MATH_Vector direction;
    std::uint32_t colour;
    std::uint32_t flags; // the light's flags: 0x10 ignore normals, 0x80 subtract
    float nearRadius;
    float farRadius;
    // Sines of the spot cone's inner and outer half-angles.
    float sinInner;
    float sinOuter;
};

// Each adds its contribution to colours[i] for the n vertices (subtracts it with flag 0x80). Without
// normals every vertex gets the full normal term.
void DISP_Light_Directional(const DISP_ObjectSpaceLight* light, std::uint32_t* colours, const MATH_Vector* normals,
                            std::int32_t n);
void DISP_Light_Point(const DISP_ObjectSpaceLight* light, std::uint32_t* colours, const MATH_Vector* normals,
                      const MATH_Vector* positions, std::int32_t n);
void DISP_Light_Spot(const DISP_ObjectSpaceLight* light, std::uint32_t* colours, const MATH_Vector* normals,
                     const MATH_Vector* positions, std::int32_t n);

// The selection's lights (or those of the animated owner's per-frame record) for the object being drawn.
void DISP_Light_Apply(const DISP_LightSelection* selection, OBJ_GameObject* object);
// The colours to draw for a geometry without its own vertex buffer: n (at most 15000) colours of the
// current colour array with the light mode's colour added and the geometry's colours multiplied in.
void DISP_FinishVertexColours(std::int32_t n);
// The context's ambient colour: the light mode the lighting chose for the current object.
std::uint32_t DISP_AmbientColour(const DISP_DisplayContext* context);
