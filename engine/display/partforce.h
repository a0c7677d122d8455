// Forces that push the particles of a generator entry: plane, point and directional records, the damping
// of what they accumulated, and the start of a particle's death phase that a force may cause.
#pragma once

#include <cstdint>

struct DISP_Particle;
struct DISP_ParticleGenerator;
struct DISP_PartGenEntry;

inline constexpr int DISP_PART_FORCE_FLOATS = 18;
inline constexpr int DISP_PART_FORCE_MAX = 6;

// The sixth float selects the kind: negative plane, positive point (its strength), zero directional.
struct DISP_PartForceRecord
{
    float f[DISP_PART_FORCE_FLOATS];
};
static_assert(sizeof(DISP_PartForceRecord) == 72);

struct DISP_PartForceList
{
    DISP_PartForceRecord records[DISP_PART_FORCE_MAX];
    std::uint16_t count;
};

// Appends a copy of the record (the list is made on first use); a seventh record is ignored.
void DISP_PartForce_Add(DISP_PartGenEntry* entry, const DISP_PartForceRecord* record);
void DISP_PartForce_Free(DISP_PartGenEntry* entry);
void DISP_PartForce_Apply(DISP_Particle* particle, const DISP_ParticleGenerator* generator,
                          const DISP_PartForceList* list, float time);
void DISP_PartForce_Damp(DISP_Particle* particle, const DISP_ParticleGenerator* generator, float time);
void DISP_PartForce_StartDeath(DISP_Particle* particle, const DISP_ParticleGenerator* generator);
