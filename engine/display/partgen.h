// The particle generator (graphic-object type 11): a shared, counted record of every parameter of a
// particle effect, read from its block, and the AI natives' numbered access to its parameters. The
// particles themselves live with the objects that show it (partgenentries.h).
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/gobjtypes.h"

#include <cstdint>

struct OBJ_GameObject;

// F1 bits (flags).
inline constexpr std::uint32_t DISP_PG_F1_ENABLED = 0x40;
inline constexpr std::uint32_t DISP_PG_F1_PAUSE = 0x40000;
inline constexpr std::uint32_t DISP_PG_F1_FROM_F2_0X20 = 0x2000000;
inline constexpr std::uint32_t DISP_PG_F1_EXTRA_ROTATIONS = 0x10000000;
inline constexpr std::uint32_t DISP_PG_F1_CLAMP_EDGES = 0x80000000;
// F2 bits (flags2).
inline constexpr std::uint32_t DISP_PG_F2_LOADED_DISABLED = 0x10;
inline constexpr std::uint32_t DISP_PG_F2_SETS_F1 = 0x20;
// Particle forces; it is also the bit by which a generator accepts pushes (partgenpush.h).
inline constexpr std::uint32_t DISP_PG_F2_FORCES = 0x80;
inline constexpr std::uint32_t DISP_PG_F2_VISIBILITY_SPEED = 0x800;
inline constexpr std::uint32_t DISP_PG_F2_RANDOM_COLOURS = 0x200000;
inline constexpr std::uint32_t DISP_PG_F2_BLOOD_COLOURS = 0x800000;

// Particles per entry that a block may ask for; more become DISP_PG_FALLBACK_PARTICLES.
inline constexpr std::int32_t DISP_PG_MAX_BLOCK_PARTICLES = 500;
inline constexpr std::int32_t DISP_PG_FALLBACK_PARTICLES = 32;

struct DISP_ParticleGenerator
{
    DISP_GraphicObject header; // type and refCount
    std::int32_t maxParticles;
    std::int32_t serial;
    std::int32_t entryCapacity;
    std::uint32_t flags;
    std::uint32_t flags2;
    std::int8_t shape;
    std::int8_t velocityMode;
    std::uint8_t auxByte;
    OBJ_GameObject* meshSource;
    OBJ_GameObject* particleMesh;
    OBJ_GameObject* referenceObject;
    OBJ_GameObject* spawnAtDeath;
    OBJ_GameObject* spawnAtEnd;
    OBJ_GameObject* spawnAtEnd2;
    // Blocks of versions 9 to 11 name a graphic object as their mesh source. It is held here, apart from
    // meshSource, so that it is never taken for a game object: such generators emit without a mesh.
    DISP_GraphicObject* legacyMeshSource;
    std::uint16_t spawnAtDeathCount;
    std::uint16_t spawnAtEndCount;
    std::uint16_t spawnAtEnd2Count;
    float offsetX;
    float offsetZ;
    float offsetY;
    float extentA;
    float extentB;
    float extentC;
    float speedMin;
    float speedMax;
    float emitterVelocityScale;
    float forceFactor;
    float spreadA;
    float spreadB;
    float widthMin;
    float widthMax;
    float heightMin;
    float heightMax;
    float stretchX;
    float stretchY;
    float lifeMin;
    float lifeMax;
    float deathLifeMin;
    float deathLifeMax;
    float birthLifeMin;
    float birthLifeMax;
    float deathGrowth;
    MATH_Vector acceleration;
    float velocityDamping;
    float spinDamping;
    float swirlPeriodMin;
    float floorLevel;
    float floorBounce;
    float floorSpin;
    float ceilingLevel;
    float ceilingBounce;
    float ceilingSpin;
    float angleMin;
    float angleMax;
    float spinMin;
    float spinMax;
    // angle2Min, angle2Max, spin2Min, spin2Max, angle3Min, angle3Max, spin3Min, spin3Max.
    float extraRotations[8];
    float rate;
    float baseRate;
    std::uint32_t colourMain;
    std::uint32_t colourDeath;
    std::uint32_t colourBirth;
    std::uint32_t colourEnd;
    std::uint32_t colourMainAlt;
    std::uint32_t colourDeathAlt;
    std::uint32_t colourBirthAlt;
    std::uint32_t colourEndAlt;
    std::uint8_t frameColumns;
    std::uint8_t frameRows;
    std::uint8_t frameTicks;
    std::uint8_t widthAxis;
    std::uint8_t heightAxis;
    MATH_Matrix referenceMatrix;
    float extraParams[6];
    MATH_Vector extraVector;
    std::int32_t soundEvent;
    float forceDamping;
    float forceSpinDamping;
    float swirlPeriodMax;
    float forceParamA;
    float forceParamB;
    float minSpeedFactor;
};

// Fills the type-11 slots and clears the particle pool's occupancy map.
void DISP_PartGen_RegisterType();
// Reads a generator block at the cursor (whole, before any of its object keys is queued); null for a
// block that ends early.
DISP_GraphicObject* DISP_PartGen_Load(DISP_GraphicObject* header, LOA_Cursor* cursor, WOR_World* world,
                                      std::uint32_t version);
DISP_GraphicObject* DISP_PartGen_Clone(DISP_GraphicObject* source);
void DISP_PartGen_Release(DISP_GraphicObject* generator);
// The generator of the object's visual; null when it shows something else.
DISP_ParticleGenerator* DISP_ObjGetParticleGenerator(OBJ_GameObject* object);

// The AI natives' parameters: 0-30 read and written, 31-34 written only. False (value 0) for others.
bool DISP_PartGen_GetParam(const DISP_ParticleGenerator* generator, std::int32_t number, float* value);
bool DISP_PartGen_SetParam(DISP_ParticleGenerator* generator, std::int32_t number, float value);
