// Drawing a particle generator (the type-11 Render slot): once per display frame the simulation, the
// emission and the ambient light of the object's particles; then, in every pass that draws the object,
// its live particles as camera-facing (or matrix-aligned) textured quads of the shared geometry, or as one
// drawing of a mesh object per particle.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_DisplayContext;
struct DISP_Light;
struct DISP_ParticleGenerator;
struct DISP_PartGenEntry;
struct OBJ_GameObject;

// The quad axes of an entry; with constant sizes also the final half-size vectors W and H.
struct DISP_PartGenAxes
{
    MATH_Vector width;
    MATH_Vector height;
    MATH_Vector w;
    MATH_Vector h;
    bool constant;
};

// The quads of at most this many particles go to the geometry drawing at once: its processor colour path
// holds 15000 vertices.
inline constexpr std::int32_t DISP_PG_QUAD_BATCH = 3750;

void DISP_PartGen_Render(OBJ_GameObject* object);
DISP_PartGenAxes DISP_PartGen_BillboardAxes(OBJ_GameObject* object, const DISP_ParticleGenerator* generator,
                                            const DISP_PartGenEntry* entry);
void DISP_PartGen_DrawQuads(OBJ_GameObject* object);
void DISP_PartGen_DrawMeshes(OBJ_GameObject* object);
// The ambient colour of the lights for the object: per light its RGB times 1 (directional and other
// kinds) or the near/far ramp of the distance (point and spot lights), each channel clamped to 255, alpha
// 255.
std::uint32_t DISP_PartGen_AmbientFromLights(OBJ_GameObject* const* lights, std::int32_t count,
                                             const OBJ_GameObject* object);
// The same over the light set of a light (its members named by loader handles; unresolved ones left out).
std::uint32_t DISP_PartGen_AmbientFromLightSet(const DISP_Light* light, const OBJ_GameObject* object);
// The world view pass's particle-grid step. Generators simulate and emit when they are drawn, and this
// display layer keeps no particle grid, so the step has nothing to do.
void DISP_ParticleGridStep(DISP_DisplayContext* context);
