#include "tools/archive/effectblocks.h"

namespace tvm_tools
{

std::vector<uint8_t> ModifierRecord(uint32_t type, uint32_t flags, const std::vector<uint8_t>& block)
{
    BlockOut out;
    out.U32(type).U32(flags);
    out.bytes.insert(out.bytes.end(), block.begin(), block.end());
    return out.bytes;
}

std::vector<uint8_t> WriteEmitterBlock(const EmitterBlock& b)
{
    BlockOut out;
    out.U32(b.version).I32(b.key).U32(b.flags);
    if (b.version >= 1)
    {
        if (b.flags & 0x4)
        {
            out.U8(b.value4);
        }
        if (b.flags & 0x2)
        {
            out.U8(b.value3);
        }
    }
    if (b.writeIndices)
    {
        out.U32(static_cast<uint32_t>(b.indices.size()));
        for (uint16_t i : b.indices)
        {
            out.U16(i);
        }
    }
    out.U32(b.targetKey);
    return out.bytes;
}

std::vector<uint8_t> WriteBurstBlock(const BurstBlock& b)
{
    BlockOut out;
    out.U32(0).U32(b.flags);
    for (float f : {b.thresholdMin, b.thresholdMax, b.secondMin, b.secondMax, b.periodMin, b.periodMax})
    {
        out.F32(f);
    }
    out.U32(b.targetKey);
    return out.bytes;
}

std::vector<uint8_t> WriteEffectSeqBlock(const EffectSeqBlock& b)
{
    BlockOut out;
    out.U32(b.version);
    out.U32(static_cast<uint32_t>(b.emitters.size()));
    out.U32(static_cast<uint32_t>(b.fades.size()));
    out.U32(static_cast<uint32_t>(b.sequences.size()));
    for (const auto& e : b.emitters)
    {
        out.U32(e.key).U32(e.channel).U32(e.flags);
        for (float f : e.offset)
        {
            out.F32(f);
        }
        for (float f : e.rotation)
        {
            out.F32(f);
        }
        out.Zeros(128).U32(e.generatorKey);
    }
    for (const auto& f : b.fades)
    {
        out.U32(f.key).U32(f.materialIndex).U32(f.levelIndex).U32(f.flags).I32(f.from).I32(f.to).F32(f.duration);
        out.Zeros(128);
    }
    for (const auto& s : b.sequences)
    {
        out.U32(s.key).U32(static_cast<uint32_t>(s.fadeLinks.size()));
        out.U32(static_cast<uint32_t>(s.emitterLinks.size())).U32(s.flags).Zeros(128);
    }
    for (const auto& s : b.sequences)
    {
        for (const auto& l : s.emitterLinks)
        {
            out.U32(l.key).F32(l.start);
            if (b.version != 0)
            {
                out.F32(l.duration);
            }
        }
        for (const auto& l : s.fadeLinks)
        {
            out.U32(l.key).F32(l.start);
        }
    }
    return out.bytes;
}

} // namespace tvm_tools
