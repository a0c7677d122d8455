/*
 * The Write functions turn one descriptor each into the bytes of one modifier block. Each takes a
 * BlockOut for the requested form, appends the fields in stream order and returns the bytes. The
 * version or size in the descriptor is written as given and also selects the fields that follow,
 * while EditorWord drops its word in the compact form. Nothing is checked here, so a descriptor
 * can describe a damaged block.
 */
#include "tools/archive/motionblocks.h"

#include <bit>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kEditorWord = 0;
constexpr uint32_t kPlaneEditorWords = 5;

// A word the loaders skip in speed mode: left out of the compact form.
void EditorWord(BlockOut& out, const ModifierForm& form, uint32_t word = kEditorWord)
{
    if (!form.compact)
    {
        out.U32(word);
    }
}

// With whole false only the minimum goes out, 4 bytes instead of 16; the other three values are
// silently dropped.
void Range(BlockOut& out, const WaveRangeDesc& r, bool whole)
{
    out.F32(r.min);
    if (whole)
    {
        out.F32(r.max).F32(r.scale).F32(r.rate);
    }
}

void Matrix(BlockOut& out, const Matrix68& m)
{
    for (float f : m.m)
    {
        out.F32(f);
    }
    out.U32(m.flags);
}

// Shared by the single pendulum and by each instance of a set. It writes the pendulum's own
// version, so a nested pendulum can have another version than its set.
void Pendulum(BlockOut& out, const PendulumBlock& b, const ModifierForm& form)
{
    out.U32(b.version).U32(b.flags).F32(b.inertia).F32(b.rodSpeed);
    WriteBlockVector(out, b.constantForce);
    // A forced count changes only this number: planeCount 9 with two planes writes 9 and then two
    // planes.
    out.U32(b.planeCount.value_or(static_cast<uint32_t>(b.planes.size())));
    for (const PendulumPlaneDesc& p : b.planes)
    {
        WriteBlockVector(out, p.a);
        WriteBlockVector(out, p.b);
        // The stream holds d before c, unlike the struct; putting the calls in member order would
        // swap the two vectors.
        WriteBlockVector(out, p.d);
        WriteBlockVector(out, p.c);
        for (uint32_t w = 0; w < kPlaneEditorWords; ++w)
        {
            EditorWord(out, form);
        }
    }
    // An exact match, not a threshold: version 2 ends after the planes.
    if (b.version == 1)
    {
        out.F32(b.forceScale);
    }
}
} // namespace

std::vector<uint8_t> WriteWaveBlock(const WaveBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    // One test serves all three ranges, which take 12 bytes in version 25 and 48 in version 26.
    const bool whole = b.version >= 26;
    out.U32(b.version).U32(b.flags).F32(b.phase);
    Range(out, b.amplitude, whole);
    Range(out, b.frequency, whole);
    Range(out, b.speed, whole);
    out.I32(b.elementId);
    return out.bytes;
}

std::vector<uint8_t> WriteBillboardBlock(const uint32_t& word, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    // This word is the whole payload, so the compact form adds nothing.
    EditorWord(out, form, word);
    return out.bytes;
}

std::vector<uint8_t> WriteCameraPlaceBlock(const CameraPlaceBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    out.U32(b.size).U32(b.mode).F32(b.distance).I32(b.targetIndex).U32(b.targetKey);
    out.F32(b.stored[0]).F32(b.stored[1]);
    // The seven words above take 28 bytes, so a size of 28 ends here. A size of 29 still gets the
    // full four-byte key, as the size is never used to cut a field.
    if (b.size >= 29)
    {
        out.I32(b.channelKey);
    }
    return out.bytes;
}

std::vector<uint8_t> WriteTargetBlock(const uint32_t& targetKey, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    // This zero does not go through EditorWord, so it stays in the compact form too.
    out.U32(0).U32(targetKey);
    return out.bytes;
}

std::vector<uint8_t> WriteNoiseScaleBlock(const NoiseScaleBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    out.U32(0);
    WriteBlockVector(out, b.minimum);
    WriteBlockVector(out, b.maximum);
    WriteBlockVector(out, b.rates);
    return out.bytes;
}

std::vector<uint8_t> WriteSwingBlock(const SwingBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    out.U32(b.version);
    if (b.version == 0)
    {
        return out.bytes;
    }
    out.U32(b.flags);
    for (int a = 0; a < 3; ++a)
    {
        // An axis whose bit is clear takes no space: flags 0x5 write axes 0 and 2, 32 bytes in
        // all. The two zero words keep the rate in the fourth word of its axis.
        if (b.flags & (1u << a))
        {
            out.F32(b.axes[a].amplitude).U32(0).U32(0).F32(b.axes[a].rate);
        }
    }
    return out.bytes;
}

AnimatorChannelDesc AnimatorRamp(float start, float end, float startTime, float duration, float period,
                                 int32_t pingPong)
{
    // The casts keep each float's bit pattern, so 1.0f is stored as 0x3F800000 and not as the
    // integer 1. The 0 before the last field fills the unread word.
    return {0,
            {std::bit_cast<uint32_t>(start), std::bit_cast<uint32_t>(end), std::bit_cast<uint32_t>(startTime),
             std::bit_cast<uint32_t>(duration), std::bit_cast<uint32_t>(period), 0, static_cast<uint32_t>(pingPong)}};
}

std::vector<uint8_t> WriteAnimatorBlock(const AnimatorBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    out.U32(b.version).U32(b.flags);
    if (b.version > 1)
    {
        out.U32(b.referenceKey);
        WriteBlockVector(out, b.offset);
    }
    // No channel count is written and the channels are not compared with the flags. The caller
    // must supply one per flagged channel, each with the words its kind needs.
    for (const AnimatorChannelDesc& c : b.channels)
    {
        out.I32(c.kind);
        for (uint32_t w : c.words)
        {
            out.U32(w);
        }
    }
    return out.bytes;
}

std::vector<uint8_t> WritePendulumBlock(const PendulumBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    Pendulum(out, b, form);
    return out.bytes;
}

std::vector<uint8_t> WritePendulumSetBlock(const PendulumSetBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    out.U32(b.version);
    if (b.version >= 2)
    {
        out.I32(b.hitSound).F32(b.hitThreshold);
    }
    // Version 4 and later stop before the push values and the count, even when the descriptor has
    // instances.
    if (b.version > 3)
    {
        return out.bytes;
    }
    out.F32(b.pushRadiusSquared).F32(b.pushScale).F32(b.verticalPush);
    out.U32(b.instanceCount.value_or(static_cast<uint32_t>(b.instances.size())));
    for (const PendulumInstanceDesc& i : b.instances)
    {
        Matrix(out, i.rest);
        Matrix(out, i.anchor);
        // The set's version decides about these two words, not the version of the nested pendulum.
        if (b.version >= 3)
        {
            out.U32(i.extraKey).U32(i.flags);
        }
        Pendulum(out, i.pendulum, form);
    }
    return out.bytes;
}

std::vector<uint8_t> WriteSpringBlock(const SpringBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    // The editor word precedes the version, so the version is the second word of the full form but
    // the first of the compact one.
    EditorWord(out, form);
    out.U32(b.version);
    if (b.version > 2)
    {
        out.U32(b.state);
    }
    // Version 0 ends with the version word. Version 2 appends the field scale at the end, whereas
    // version 3 inserts the state before the stiffness and so shifts what follows.
    if (b.version != 0)
    {
        out.F32(b.stiffness).F32(b.damping);
        WriteBlockVector(out, b.boxMin);
        WriteBlockVector(out, b.boxMax);
        WriteBlockVector(out, b.constantForce);
    }
    if (b.version > 1)
    {
        out.F32(b.fieldScale);
    }
    return out.bytes;
}

std::vector<uint8_t> WriteLagAxisBlock(const LagAxisBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    EditorWord(out, form);
    out.U32(0);
    WriteBlockVector(out, b.rates);
    out.U32(0);
    return out.bytes;
}

std::vector<uint8_t> WriteChainBlock(const ChainBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    EditorWord(out, form);
    out.I32(b.linkCount).F32(b.turnRate).F32(b.stretch).F32(b.turnRateStep);
    // The keys are written in full whatever linkCount says, so the fields take 96 bytes, plus the
    // editor word in the full form.
    for (uint32_t key : b.keys)
    {
        out.U32(key);
    }
    return out.bytes;
}

} // namespace tvm_tools
