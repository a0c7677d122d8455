/*
 * Flattens the descriptors of simulated modifiers into 32-bit words, with floats stored as their
 * bit patterns. The order of the pushes is the stream order, and the version decides which groups
 * of words appear. StrandBlock goes one step further and returns a writer that passes its words to
 * WordsBlock once the form is known.
 */
#include "tools/archive/simblocks.h"

#include <cstring>

namespace tvm_tools
{
namespace
{
uint32_t Bits(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

void Floats(std::vector<uint32_t>& w, const float* f, int n)
{
    for (int i = 0; i < n; ++i)
    {
        w.push_back(Bits(f[i]));
    }
}

// Tests whether a count is present, not its value, so a forced 0 is written as 0 even when the
// array has elements.
uint32_t Count(const std::optional<uint32_t>& forced, std::size_t size)
{
    return forced ? *forced : static_cast<uint32_t>(size);
}
} // namespace

std::vector<uint32_t> StrandBlockWords(const StrandBlockDesc& d)
{
    // The leading 0 is the word StrandBlock drops in the compact form, so it must stay first in
    // every version, including 0.
    std::vector<uint32_t> w = {0, d.version};
    if (d.version == 0)
    {
        return w;
    }
    if (d.version >= 3)
    {
        w.push_back(d.flags);
    }
    // All three counts stand together here, well ahead of the arrays they describe.
    w.insert(w.end(), {d.relaxationPasses, d.linkPasses, Count(d.pointCount, d.points.size()),
                       Count(d.linkCount, d.links.size()), Count(d.planeCount, d.planes.size())});
    Floats(w, d.gravity, 3);
    w.push_back(Bits(d.stepSmoothing));
    Floats(w, d.windLow, 3);
    Floats(w, d.windHigh, 3);
    Floats(w, d.noiseScale, 2);
    Floats(w, d.noiseSpeed, 2);
    if (d.version >= 2)
    {
        w.insert(w.end(), {Bits(d.slowDamping), Bits(d.slidingDamping)});
    }
    if (d.version >= 5)
    {
        // Five floats and a word that the loader passes over.
        w.insert(w.end(), {Bits(6.0f), Bits(1.5f), Bits(3.0f), Bits(20.0f), Bits(1.5f), 0});
    }
    if (d.version >= 6)
    {
        w.insert(w.end(), {d.targetChannel, d.targetKey, Bits(d.maxStepDisplacement), Bits(d.followFactor)});
    }
    for (const StrandPointDesc& p : d.points)
    {
        w.insert(w.end(), {p.flags, p.driver, Bits(p.u), Bits(p.v)});
        // The flags are written unmasked, so a version 3 point can show flag 2 and still have only
        // four words; from version 4 the same point has five.
        if (d.version >= 4 && (p.flags & 2))
        {
            w.push_back(p.partner);
        }
    }
    for (const StrandLinkDesc& l : d.links)
    {
        w.insert(w.end(), {l.first, l.second, Bits(l.rest)});
    }
    for (const StrandPlaneDesc& p : d.planes)
    {
        Floats(w, p.normal, 3);
        w.push_back(Bits(p.distance));
    }
    return w;
}

ModifierBlockWriter StrandBlock(const StrandBlockDesc& desc)
{
    // The words are built once and held by the writer, so later changes to the descriptor have no
    // effect. Skipping one word is valid because the list starts with at least two; a compact
    // version 0 block is just its version.
    return [words = StrandBlockWords(desc)](const ModifierForm& form)
    { return WordsBlock(std::vector<uint32_t>(words.begin() + (form.compact ? 1 : 0), words.end()))(form); };
}

std::vector<uint32_t> RopeBlockWords(const RopeBlockDesc& d)
{
    std::vector<uint32_t> w = {d.version};
    // The optional groups do not follow version order: 7 comes first, then 8, 6, 4, 3 and 2. A
    // version 6 block therefore has the force scale right after its version, while in version 8
    // two floats come before it. Sorting these tests would change the layout.
    if (d.version >= 7)
    {
        w.push_back(Bits(d.planeOffset));
    }
    if (d.version >= 8)
    {
        w.push_back(Bits(d.driftSpeed));
    }
    if (d.version >= 6)
    {
        w.push_back(Bits(d.forceScale));
    }
    if (d.version >= 4)
    {
        w.insert(w.end(), {Bits(d.swingAmplitude), Bits(d.swingQuarterPeriod)});
    }
    if (d.version >= 3)
    {
        w.insert(w.end(), {Bits(d.freeDamping), Bits(d.freeStiffness)});
    }
    if (d.version >= 2)
    {
        w.insert(w.end(), {Bits(d.reserveA), Bits(d.reserveB)});
    }
    if (d.version == 0)
    {
        return w;
    }
    w.push_back(Bits(d.segmentLength));
    Floats(w, d.gravity, 3);
    w.insert(w.end(), {d.reserveC, d.reserveD, d.flags, Count(d.segmentCount, d.segments.size())});
    for (const RopeSegmentDesc& s : d.segments)
    {
        w.push_back(s.kind);
        // Segments vary in length: kinds 0 and 8 in a row give three words, so a segment's
        // position depends on those before it.
        if (s.kind != 8)
        {
            w.push_back(s.index);
        }
    }
    return w;
}

std::vector<uint32_t> WaterBlockWords(const WaterBlockDesc& d)
{
    std::vector<uint32_t> w = {d.version};
    Floats(w, d.matrix, 16);
    w.push_back(d.matrixFlags);
    Floats(w, &d.velocityDamping, 1);
    Floats(w, &d.waveSpeed, 1);
    Floats(w, &d.impactScale, 1);
    Floats(w, &d.impactClampScale, 1);
    Floats(w, &d.rainAmplitude, 1);
    w.insert(w.end(), {d.rainDrops, d.resolution, Bits(d.nearDistance), Bits(d.farDamping), d.noRainWhenFar,
                       Bits(d.farDistance)});
    // Earlier versions share one layout of 29 words; this makes it 30.
    if (d.version >= 4)
    {
        w.push_back(d.storedWord);
    }
    return w;
}

std::vector<uint32_t> FloatBlockWords(const FloatBlockDesc& d)
{
    std::vector<uint32_t> w = {d.version, Bits(d.wakeScale)};
    if (d.version >= 2)
    {
        w.insert(w.end(), {d.randomMode, Bits(d.randomAmplitude), Bits(d.randomPeriod)});
    }
    // Only version 2 has these ten words. From version 3 the floating word directly follows the
    // random fields.
    if (d.version == 2)
    {
        w.insert(w.end(), 10, 0);
    }
    if (d.version >= 3)
    {
        w.push_back(d.floating);
        Floats(w, d.driftVelocity, 3);
        // Gathers separate members into one array in stream order; the 9 below must match the
        // number of entries.
        const float rest[] = {d.spinSpeed,    d.heightOffset, d.normalSmoothing,  d.heightBlend,    d.slopePush,
                              d.sampleSpread, d.driftPull,    d.velocityResponse, d.velocityDamping};
        Floats(w, rest, 9);
    }
    if (d.version >= 8)
    {
        w.push_back(d.particlePush);
        // With a zero push word the seven floats are absent, and in version 9 the clamp word
        // follows at once.
        if (d.particlePush)
        {
            Floats(w, d.pushParameters, 7);
        }
    }
    if (d.version >= 9)
    {
        w.push_back(d.clampToGrid);
    }
    return w;
}

} // namespace tvm_tools
