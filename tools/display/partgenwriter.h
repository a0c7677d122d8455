// Writer of particle-generator blocks (graphic-object type 11), written from the stored format of every
// version 9 to 32: the version in the block header, or below header version 21 in the body after the first
// word; the fields each version adds; the alternate colours written only when flags2 has 0x200000, and
// minSpeedFactor only when it has 0x800. Fields are written as given, so a test can make them lie.
#pragma once

#include "tools/display/texblockwriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tvm_tools
{

struct ParticleGeneratorBlock
{
    uint32_t headerVersion = 32;
    uint32_t version = 32; // written into the body when headerVersion is below 21
    int32_t maxParticles = 100;
    uint32_t flags = 0x40;
    uint32_t flags2 = 0;
    uint8_t shape = 0;
    uint8_t velocityMode = 0;
    float offsetX = 0, offsetZ = 0, offsetY = 0;
    float floorSpin = 0, ceilingSpin = 0, spinDamping = 0;
    float extentA = 0, extentB = 0, extentC = 0, baseRate = 10, speedMin = 1, speedMax = 2;
    float emitterVelocityScale = 0, forceFactor = 0;
    float spreadA = 0, spreadB = 0, widthMin = 1, widthMax = 1, heightMin = 1, heightMax = 1;
    float stretchX = 0, stretchY = 0, swirlPeriodMin = 0;
    float lifeMin = 1, lifeMax = 1, deathLifeMin = 0, deathLifeMax = 0, birthLifeMin = 0, birthLifeMax = 0;
    std::array<float, 3> acceleration{};
    float velocityDamping = 1, deathGrowth = 0;
    // Birth, main, death, end; versions 9 and 10 store only the first.
    std::array<uint32_t, 4> colours{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    std::array<uint32_t, 4> alternateColours{};
    float floorLevel = 0, floorBounce = 0, ceilingLevel = 0, ceilingBounce = 0;
    float angleMin = 0, angleMax = 0, spinMin = 0, spinMax = 0;
    uint8_t frameColumns = 1, frameRows = 1, frameTicks = 1;
    uint32_t meshSource = 0, spawnAtDeath = 0, spawnAtEnd = 0, spawnAtEnd2 = 0, particleMesh = 0;
    uint16_t spawnAtDeathCount = 0, spawnAtEndCount = 0, spawnAtEnd2Count = 0;
    std::array<float, 8> extraRotations{};
    uint8_t widthAxis = 0, heightAxis = 0;
    int32_t soundEvent = -1;
    uint32_t unusedWord = 0;
    uint8_t auxByte = 0;
    uint32_t referenceObject = 0;
    std::array<float, 6> extraParams{};
    std::array<float, 3> extraVector{};
    float forceDamping = 0, forceSpinDamping = 0, swirlPeriodMax = 0, forceParamA = 0, forceParamB = 0;
    float minSpeedFactor = 0.5f;
};

// The body after the 8-byte graphic-object header.
std::vector<uint8_t> ParticleGeneratorBody(const ParticleGeneratorBlock& block, const TexForm& form);
// The header (type 11, headerVersion) and the body.
std::vector<uint8_t> ParticleGeneratorObject(const ParticleGeneratorBlock& block, const TexForm& form);

} // namespace tvm_tools
