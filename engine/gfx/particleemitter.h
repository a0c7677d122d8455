// Billboard particles: kind 13, the particle emitter (colour ramp, growth, drag, a moving emitter and an
// emission budget), kind 22, the particle spray (fixed size and life, endless), and the explosion preset
// made of four emitters.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct GFX_Effect;
struct GFX_ParticleEmitter;
struct GFX_ParticleSpray;
struct DISP_GraphicObject;
struct OBJ_GameObject;

void* GFX_CreateParticleEmitter(OBJ_GameObject* owner);
void GFX_ParticleEmitter_SetInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
void GFX_ParticleEmitter_SetFloat(void* data, std::int32_t number, std::uint16_t low, float value);
void GFX_ParticleEmitter_SetVector(void* data, std::int32_t number, std::uint16_t low, const float* value);
void GFX_ParticleEmitter_Emit(GFX_ParticleEmitter* emitter, const GFX_Effect* effect, float dt);
void GFX_ParticleEmitter_Step(GFX_ParticleEmitter* emitter, float t);
int GFX_RenderParticleEmitter(GFX_Effect* effect, void* data);
void GFX_FreeParticleEmitter(GFX_Effect* effect, void* data);
// The shared age-noise table, refilled at every emitter create.
const float* GFX_ParticleAgeNoise();

void* GFX_CreateParticleSpray(OBJ_GameObject* owner);
void GFX_ParticleSpray_SetInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
void GFX_ParticleSpray_SetFloat(void* data, std::int32_t number, std::uint16_t low, float value);
void GFX_ParticleSpray_SetVector(void* data, std::int32_t number, std::uint16_t low, const float* value);
int GFX_RenderParticleSpray(GFX_Effect* effect, void* data);
void GFX_FreeParticleSpray(GFX_Effect* effect, void* data);

// The eight corner pairs of a billboard turned by k x 45 degrees from the camera's right and up axes.
struct GFX_CornerPair
{
    MATH_Vector a;
    MATH_Vector b;
};
void GFX_BillboardCorners(GFX_CornerPair pairs[8], const MATH_Vector& right, const MATH_Vector& up);

// Four kind-13 emitters at the position (raised by 0.1, in the caller's vector too) in the current world's
// automatic list. Nothing for a duration at or below 0, or a non-finite size or duration.
void GFX_CreateExplosion(float size, float duration, MATH_Vector* position, OBJ_GameObject* owner,
                         DISP_GraphicObject* material);
