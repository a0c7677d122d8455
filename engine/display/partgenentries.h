// Where the particles of a generator live: each object showing a generator holds an instance, a small
// array of emission entries, and each entry draws its particles from one static pool of 480 slots of 32
// particles. Callers (AI natives, modifiers) add, remove and flag entries by key.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_GraphicObject;
struct DISP_ParticleGenerator;
struct DISP_PartForceList;
struct LOA_Handle;
struct OBJ_GameObject;
struct OBJ_Visual;

struct DISP_Particle
{
    // Bit 0 birth, bit 1 death, bit 3 oriented static, bits 4-5 mirror U / V, bit 6 colour kept, bits 8-14
    // frame, bit 15 frames backwards, bits 16-23 frame ticks, bit 28 on a mesh triangle.
    std::uint32_t pflags;
    MATH_Vector position;
    MATH_Vector velocity;
    std::uint32_t rotation;
    float invLife;
    float life;
    float width;
    float height;
    MATH_Vector force;
    std::uint32_t keptColour;
    float phase;
};

inline constexpr std::uint32_t DISP_PARTICLE_BIRTH = 0x1;
inline constexpr std::uint32_t DISP_PARTICLE_DEATH = 0x2;
inline constexpr std::uint32_t DISP_PARTICLE_COLOUR_KEPT = 0x40;

struct DISP_PartGenEntry
{
    // When its flag word is 0 the owner object's matrix is used.
    MATH_Matrix matrix;
    std::int32_t key;
    float emitAccumulator;
    std::int32_t budget;
    MATH_Matrix localMatrix;
    LOA_Handle* attachHandle;
    MATH_Vector previousPosition;
    std::uint8_t entryFlags8; // bit 0: previousPosition is valid
    std::uint16_t liveCount;
    DISP_Particle* particles;
    std::uint32_t* rotations; // two words per particle
    std::uint32_t* colours;   // four colours per particle
    float stepAccumulator;
    std::uint32_t entryFlags;
    float userValue;
    DISP_PartForceList* forces;
};

struct DISP_PartGenInstance
{
    DISP_PartGenEntry* entries;
    std::int32_t entryCount;
    std::int32_t maxParticles;
    std::int32_t entryCapacity;
    std::int32_t serial;
    std::int32_t frameStamp;
    std::uint32_t ambient;
};

inline constexpr std::int32_t DISP_PARTICLE_POOL_SLOTS = 480;
inline constexpr std::int32_t DISP_PARTICLE_SLOT_SIZE = 32;
inline constexpr std::int32_t DISP_MAX_ENTRY_CAPACITY = 33;

// The pool: first fit over the occupancy map; a run may cross word boundaries.
DISP_Particle* DISP_ParticlePool_Alloc(std::int32_t count);
void DISP_ParticlePool_Free(DISP_Particle* block, std::int32_t count);
void DISP_ParticlePool_Clear();
// The start of the pool, aligned to 256 bytes so that address-derived variation depends only on the place.
const DISP_Particle* DISP_ParticlePool_Base();

// The instance of a visual showing a generator: made zero-filled with serial -1 and synchronised.
void DISP_PartGen_CreateInstance(OBJ_Visual* visual);
// Frees the visual's instance with its entries; the visual then holds none.
void DISP_PartGen_DestroyInstance(OBJ_Visual* visual);
void DISP_PartGen_SyncInstance(DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance);
void DISP_PartGen_FreeEntries(DISP_PartGenInstance* instance);
void DISP_PartGen_FreeEntryData(DISP_PartGenEntry* entry, DISP_PartGenInstance* instance);
// The key of the new entry, or -1 without an instance or when the list cannot grow.
std::int32_t DISP_PartGen_AddEntry(DISP_ParticleGenerator* generator, OBJ_GameObject* object,
                                   const MATH_Vector* position, const MATH_Vector* axisX, const MATH_Vector* axisY,
                                   const MATH_Vector* axisZ, OBJ_GameObject* attachObject, float userValue);
void DISP_PartGen_RemoveEntryByKey(DISP_PartGenInstance* instance, std::int32_t key);
void DISP_PartGen_SetEntryFlags(DISP_PartGenInstance* instance, std::int32_t key, std::uint32_t bits, std::int32_t set);
std::int32_t DISP_PartGen_CompactEntries(DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance);
std::int32_t DISP_PartGen_GetNextKey();
// Test control: the key that the next entry takes.
void DISP_PartGen_SetNextKey(std::int32_t key);
void DISP_PartGen_Reset(DISP_ParticleGenerator* generator, std::int32_t arg);
void DISP_PartGen_ResetCurrent(DISP_GraphicObject* generator);
// Gives entry index its particle block (and rotation and colour arrays when the generator needs them).
void DISP_PartGen_AllocEntryParticles(DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance,
                                      std::int32_t index);
// The instance held by the object's visual; null when it has none.
DISP_PartGenInstance* DISP_PartGen_InstanceOf(OBJ_GameObject* object);
