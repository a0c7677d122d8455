/*
 * Turns one ParticleGeneratorBlock into the bytes of a block body, with the version deciding which
 * fields exist and how wide they are. ParticleGeneratorBody settles that version, then passes one
 * GeneratorWriter to WriteCurrent (12 and up) or WriteOld (9 to 11) and last to WriteTail. All of
 * them append to the same vector, so the order of the calls and statements is the stored layout.
 * ParticleGeneratorObject puts the graphic-object header in front.
 */
#include "tools/display/partgenwriter.h"

#include "tools/display/gobjwriter.h"

#include <bit>
#include <initializer_list>

namespace tvm_tools
{
namespace
{
class GeneratorWriter
{
public:
    GeneratorWriter(std::vector<uint8_t>& out, const TexForm& form) : m_w(out, form.bigEndian) {}
    void U8(uint8_t value) { m_w.U8(value); }
    void U16(uint16_t value) { m_w.U16(value); }
    void U32(uint32_t value) { m_w.U32(value); }
    void Floats(std::initializer_list<float> values)
    {
        for (float value : values)
        {
            // The bit pattern goes through U32, so floats are byte-swapped just like integers:
            // 1.0f is 0x3F800000 and gives 00 00 80 3F in little-endian form.
            m_w.U32(std::bit_cast<uint32_t>(value));
        }
    }
    // Writes the first count values, for arrays whose stored length depends on the version; count
    // must not exceed N.
    template <std::size_t N> void Floats(const std::array<float, N>& values, std::size_t count = N)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            m_w.U32(std::bit_cast<uint32_t>(values[i]));
        }
    }

private:
    // Holds a reference to the output vector, which must outlive this object.
    TexFieldWriter m_w;
};

void WriteCurrent(GeneratorWriter& w, const ParticleGeneratorBlock& b, uint32_t v)
{
    w.U32(b.flags);
    if (v >= 20)
    {
        w.U32(b.flags2);
    }
    w.U8(b.shape);
    w.U8(b.velocityMode);
    if (v >= 29)
    {
        // X and Z come before Y, which every version handled here stores, so from version 29 the
        // three lie in the order X, Z, Y.
        w.Floats({b.offsetX, b.offsetZ});
    }
    w.Floats({b.offsetY});
    if (v >= 30)
    {
        w.Floats({b.floorSpin, b.ceilingSpin, b.spinDamping});
    }
    w.Floats({b.extentA, b.extentB, b.extentC, b.baseRate, b.speedMin, b.speedMax});
    if (v >= 26)
    {
        w.Floats({b.emitterVelocityScale});
    }
    if (v >= 27)
    {
        w.Floats({b.forceFactor});
    }
    w.Floats({b.spreadA, b.spreadB, b.widthMin, b.widthMax, b.heightMin, b.heightMax});
    if (v >= 31)
    {
        w.Floats({b.stretchX, b.stretchY});
    }
    if (v >= 32)
    {
        w.Floats({b.swirlPeriodMin});
    }
    w.Floats({b.lifeMin, b.lifeMax, b.deathLifeMin, b.deathLifeMax, b.birthLifeMin, b.birthLifeMax});
    w.Floats(b.acceleration);
    w.Floats({b.velocityDamping, b.deathGrowth});
    for (uint32_t colour : b.colours)
    {
        w.U32(colour);
    }
    // Below version 20 flags2 is not stored, so it counts as 0 here: a 0x200000 bit set for
    // version 16 adds no colours.
    if ((v >= 20 ? b.flags2 : 0) & 0x200000)
    {
        for (uint32_t colour : b.alternateColours)
        {
            w.U32(colour);
        }
    }
    w.Floats(
        {b.floorLevel, b.floorBounce, b.ceilingLevel, b.ceilingBounce, b.angleMin, b.angleMax, b.spinMin, b.spinMax});
    w.U8(b.frameColumns);
    w.U8(b.frameRows);
    w.U8(b.frameTicks);
    w.U32(b.meshSource);
    w.U32(b.spawnAtDeath);
    w.U16(b.spawnAtDeathCount);
    w.U32(b.spawnAtEnd);
    w.U16(b.spawnAtEndCount);
    if (v >= 16)
    {
        w.U32(b.spawnAtEnd2);
        w.U16(b.spawnAtEnd2Count);
    }
    if (v >= 14)
    {
        w.U32(b.particleMesh);
    }
    if (v >= 15)
    {
        w.Floats(b.extraRotations);
    }
    if (v >= 17)
    {
        w.U8(b.widthAxis);
        w.U8(b.heightAxis);
    }
}

void WriteOld(GeneratorWriter& w, const ParticleGeneratorBlock& b, uint32_t v)
{
    if (v == 9)
    {
        // Version 9 keeps only the low 16 bits: 0x12345 is stored as 0x2345.
        w.U16(static_cast<uint16_t>(b.flags));
    }
    else
    {
        w.U32(b.flags);
    }
    w.U8(b.shape);
    w.U8(b.velocityMode);
    w.Floats({b.offsetY, b.extentA, b.extentB, b.extentC, b.baseRate, b.speedMin, b.speedMax, b.spreadA, b.spreadB,
              b.widthMin, b.widthMax, b.heightMin, b.heightMax, b.lifeMin, b.lifeMax, b.deathLifeMin, b.deathLifeMax,
              b.birthLifeMin, b.birthLifeMax});
    w.Floats(b.acceleration);
    w.Floats({b.velocityDamping, b.deathGrowth});
    if (v == 11)
    {
        for (uint32_t colour : b.colours)
        {
            w.U32(colour);
        }
    }
    else
    {
        w.U32(b.colours[0]);
    }
    w.Floats(
        {b.floorLevel, b.floorBounce, b.ceilingLevel, b.ceilingBounce, b.angleMin, b.angleMax, b.spinMin, b.spinMax});
    w.U32(b.meshSource);
}

// Appends the fields added from version 18 on. Versions 9 to 17 meet none of the conditions, so
// nothing is written for them.
void WriteTail(GeneratorWriter& w, const ParticleGeneratorBlock& b, uint32_t v)
{
    if (v >= 18)
    {
        w.U32(static_cast<uint32_t>(b.soundEvent));
    }
    if (v >= 19)
    {
        w.U32(b.unusedWord);
    }
    if (v >= 22)
    {
        w.U8(b.auxByte);
        if (v >= 28)
        {
            w.U32(b.referenceObject);
        }
        // Version 22 stores five parameters and version 23 the sixth. With the byte before and the
        // vector after, that makes 33 bytes in version 22 and 37 in version 23.
        w.Floats(b.extraParams, v >= 23 ? 6 : 5);
        w.Floats(b.extraVector);
    }
    if (v >= 24)
    {
        w.Floats({b.forceDamping, b.forceSpinDamping, b.swirlPeriodMax});
    }
    if (v >= 25)
    {
        w.Floats({b.forceParamA, b.forceParamB});
    }
    if ((v >= 20 ? b.flags2 : 0) & 0x800)
    {
        w.Floats({b.minSpeedFactor});
    }
}
} // namespace

std::vector<uint8_t> ParticleGeneratorBody(const ParticleGeneratorBlock& block, const TexForm& form)
{
    std::vector<uint8_t> out;
    GeneratorWriter w(out, form);
    w.U32(static_cast<uint32_t>(block.maxParticles));
    // From header version 21 the header alone decides and block.version is ignored. Below it,
    // header 20 with version 18 writes 18 into the body and lays out the fields as version 18.
    const uint32_t v = block.headerVersion < 21 ? block.version : block.headerVersion;
    if (block.headerVersion < 21)
    {
        w.U32(block.version);
    }
    if (v >= 12)
    {
        WriteCurrent(w, block, v);
    }
    else if (v >= 9)
    {
        // A version below 9 gets no fields at all, which leaves a body of 8 bytes: maxParticles
        // and the version word.
        WriteOld(w, block, v);
    }
    WriteTail(w, block, v);
    return out;
}

std::vector<uint8_t> ParticleGeneratorObject(const ParticleGeneratorBlock& block, const TexForm& form)
{
    std::vector<uint8_t> out = GobjHeader(11, block.headerVersion, form);
    const std::vector<uint8_t> body = ParticleGeneratorBody(block, form);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace tvm_tools
