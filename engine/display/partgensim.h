// Particle emission and the fixed-step simulation of a generator's entries, with the services of the
// engine core that they use (blood switch, floor sounds, force fields, the recorder's playback state),
// which the engine installs at start-up because it is built on top of the display layer.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

class ForceReceiver;
struct DISP_Geometry;
struct DISP_Light;
struct DISP_Particle;
struct DISP_ParticleGenerator;
struct DISP_PartGenEntry;
struct DISP_PartGenInstance;
struct OBJ_GameObject;

struct DISP_ParticleServices
{
    // Non-zero while blood is off (blood particles are re-hued).
    int (*bloodOff)();
    // Non-zero when sound is on and not muted, as floor sounds need.
    int (*floorSoundsAllowed)();
    // Plays the sound event for the object at the position through its sound slots.
    void (*playSound)(OBJ_GameObject* object, std::int32_t event, const MATH_Vector* position);
    // Non-zero with the force in out when force fields act on the object.
    int (*computeForce)(OBJ_GameObject* object, ForceReceiver* source, MATH_Vector* out);
    // Non-zero while the rewind recorder plays back.
    int (*playingBack)();
    // Non-zero while the game logic runs (not paused): generators simulate and emit only then.
    int (*logicRunning)();
    // The global light object (slot 0 of the AI's global objects); null when none.
    OBJ_GameObject* (*globalLightObject)();
};
// Services left null answer 0 and play nothing.
void DISP_SetParticleServices(const DISP_ParticleServices& services);
const DISP_ParticleServices& DISP_GetParticleServices();
// While the rewind recorder plays back, time runs backwards for what the display moves by itself.
bool DISP_PlayingBack();
// The light that the global light object's visual carries; null when there is none.
const DISP_Light* DISP_PartGen_GlobalLight();

// A particle on a mesh triangle keeps its speed and place in its velocity record.
struct DISP_TrianglePlace
{
    float speed;
    std::uint16_t triangle;
    std::uint8_t element;
    std::uint8_t weights[3];
    std::uint8_t unused[2];
};
static_assert(sizeof(DISP_TrianglePlace) == sizeof(MATH_Vector));

// Frame numbers live in 7 bits of the particle flags: larger frame grids are cut to this many frames.
inline constexpr std::int32_t DISP_PG_MAX_FRAMES = 128;
inline constexpr float DISP_PG_STEP = 0.016667f;

std::int32_t DISP_PartGen_EmissionCount(DISP_PartGenEntry* entry, OBJ_GameObject* object,
                                        DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance,
                                        MATH_Matrix* matrixOut, DISP_Particle** blockOut, MATH_Vector* stepOut,
                                        MATH_Vector* motionOut, std::int32_t index, float dt, std::int32_t forced);
// Initialises count particles after the entry's live ones. Mesh positions and normals may be null; a
// mesh with no vertices (or an empty index list) gives no mesh position.
void DISP_PartGen_Emit(DISP_PartGenEntry* entry, std::int32_t count, DISP_ParticleGenerator* generator,
                       DISP_Particle* particles, std::uint32_t* colours, MATH_Matrix* matrix,
                       const MATH_Vector* trailStep, const MATH_Vector* motion, const DISP_Geometry* mesh,
                       const MATH_Vector* meshPositions, const MATH_Vector* meshNormals, const std::uint32_t* indexList,
                       std::int32_t indexCount);
void DISP_PartGen_EmitAll(OBJ_GameObject* object, DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance,
                          float dt, std::int32_t forced, std::int32_t fromContext, const std::uint32_t* indexList,
                          std::int32_t indexCount);
void DISP_PartGen_Update(OBJ_GameObject* object, DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance,
                         float dt, std::int32_t fromContext);
void DISP_PartGen_SpawnParticle(DISP_ParticleGenerator* generator, OBJ_GameObject* object, const std::uint32_t* colours,
                                const MATH_Vector* position, const MATH_Vector* axisX, const MATH_Vector* axisY,
                                const MATH_Vector* axisZ, std::uint32_t extraFlags);
void DISP_PartGen_PushParticles(DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance,
                                const MATH_Vector* centre, float k1, float k2, float jitter);
// Packs a start rotation and speed: angle in bits 22-31, bit 15 backwards, speed in bits 0-14.
std::uint32_t DISP_PartGen_PackRotation(float angleMin, float angleMax, float spinMin, float spinMax);
// Test control: the floor deaths counted for the floor sound.
void DISP_PartGen_ResetFloorSoundCounter();
// Test control: false steps every generator by the general rules, even those that need only the plain ones
// (no swirl, forces, spin damping or extra rotations). On by default.
void DISP_PartGen_AllowPlainStep(bool allowed);
