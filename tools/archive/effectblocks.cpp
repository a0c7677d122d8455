/*
 * Serialises effect modifier descriptions into byte blocks. Each block writer fills a fresh
 * BlockOut in stream order and returns its bytes, while versions, flags, modes or kinds decide
 * which fields appear. The fields carry no tags or padding, so adding, dropping or moving one
 * shifts everything behind it. No writer here sets the swapped option, so the returned blocks have
 * the low byte first. Values are written as given, without checks, and the caller has to keep
 * versions, flags and contents consistent.
 */
#include "tools/archive/effectblocks.h"

namespace tvm_tools
{

// The block is appended as raw bytes and no length is stored, so its end has to follow from its
// own contents.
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
    // The two optional bytes exist from version 1 on, and value4 comes before value3.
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
    // Only writeIndices decides this, not the version or flags, so the caller must set it to suit
    // them. Version 1 with flags 0x6 and three indices gives 12 + 2 + 10 + 4 = 28 bytes.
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
    // The block opens with a fixed zero word and always takes 36 bytes: two words, six floats and
    // the key.
    out.U32(0).U32(b.flags);
    for (float f : {b.thresholdMin, b.thresholdMax, b.secondMin, b.secondMax, b.periodMin, b.periodMax})
    {
        out.F32(f);
    }
    out.U32(b.targetKey);
    return out.bytes;
}

// Writes the three counts, then the emitter, fade and sequence tables, then the links. Table
// records have fixed sizes, including 128 zero bytes each: 168 for an emitter, 156 for a fade and
// 144 for a sequence.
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
        // The fade link count precedes the emitter link count, although the links themselves lie
        // the other way round.
        out.U32(s.key).U32(static_cast<uint32_t>(s.fadeLinks.size()));
        out.U32(static_cast<uint32_t>(s.emitterLinks.size())).U32(s.flags).Zeros(128);
    }
    // A second pass is needed because the links of the first sequence start only after the last
    // sequence record.
    for (const auto& s : b.sequences)
    {
        for (const auto& l : s.emitterLinks)
        {
            out.U32(l.key).F32(l.start);
            // Version 0 emitter links take 8 bytes and later ones 12. Fade links have no duration
            // in either form.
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

// Appends to the caller's stream. The field order is part of the format and does not follow the
// bit order: 0x008 is written before 0x004.
void WriteRenderSettings(BlockOut& out, uint32_t flags, bool narrow, const RenderSettingsDesc& s)
{
    if (narrow)
    {
        out.U8(static_cast<uint8_t>(flags));
    }
    else
    {
        out.U16(static_cast<uint16_t>(flags));
    }
    // From here on the tests use the full flags value, even when only its low byte was stored.
    // WriteProximityBlock relies on this to get the 0x100 value while asking for the narrow form.
    if (flags & 0x001)
    {
        out.U32(s.tint);
    }
    if (flags & 0x002)
    {
        out.U32(s.overlay);
    }
    if (flags & 0x008)
    {
        out.U32(s.option22);
    }
    if (flags & 0x004)
    {
        for (uint32_t w : s.option21)
        {
            out.U32(w);
        }
    }
    if (flags & 0x010)
    {
        // The order here is first, fifth, sixth, fourth, third, second; it must not be sorted by
        // name.
        out.F32(s.option27First).U32(s.option27Fifth).U32(s.option27Sixth).F32(s.option27Fourth);
        out.U32(s.option27Third).U32(s.option27Second);
    }
    for (int i = 0; i < 3; ++i)
    {
        // Bits 0x020, 0x040 and 0x080 select stored[0], stored[1] and stored[2].
        if (flags & (0x020u << i))
        {
            out.U32(s.stored[i]);
        }
    }
    if (flags & 0x100)
    {
        out.F32(s.option8);
    }
}

// Version 0 stores 8 flag bits and later versions 16; versions 0 and 1 also carry the old colour.
// A version 2 block with flags 0x001 and one portal takes 4 + 2 + 4 + 4 + 4 = 18 bytes.
std::vector<uint8_t> WriteZoneBlock(const ZoneBlock& b)
{
    BlockOut out;
    out.U32(b.version);
    WriteRenderSettings(out, b.flags, b.version == 0, b.values);
    if (b.version < 2)
    {
        out.U32(b.oldColour);
    }
    out.U32(static_cast<uint32_t>(b.portalKeys.size()));
    for (uint32_t key : b.portalKeys)
    {
        out.U32(key);
    }
    return out.bytes;
}

std::vector<uint8_t> WriteGateBlock(const GateBlock& b)
{
    BlockOut out;
    out.U32(b.version).U8(b.axis);
    // Versions 0 and 1 end after the axis, at five bytes.
    if (b.version < 2)
    {
        return out.bytes;
    }
    out.U8(b.viewFlags);
    // Both sides have the same layout, a first. In version 3 a side without optional values takes
    // 2 + 16 = 18 bytes, which makes the whole block 6 + 36 + 4 = 46.
    for (const GateSideDesc* side : {&b.a, &b.b})
    {
        if (b.version == 2)
        {
            out.U8(static_cast<uint8_t>(side->flags));
        }
        else
        {
            out.U16(static_cast<uint16_t>(side->flags));
        }
        out.F32(side->threshold).F32(side->fadeIn).F32(side->fadeOut).F32(side->hold);
        if (side->flags & 0x004)
        {
            for (uint32_t w : side->option21)
            {
                out.U32(w);
            }
        }
        if (side->flags & 0x080)
        {
            out.U32(side->extra[0]);
        }
        if (side->flags & 0x100)
        {
            out.U32(side->extra[1]);
        }
    }
    out.F32(b.extraTime);
    return out.bytes;
}

std::vector<uint8_t> WriteProximityBlock(const ProximityBlock& b)
{
    BlockOut out;
    out.U32(b.version);
    if (b.version == 0)
    {
        out.U8(static_cast<uint8_t>(b.flags));
    }
    else
    {
        out.U16(static_cast<uint16_t>(b.flags));
    }
    out.F32(b.inner).F32(b.outer).U32(b.targetKey);
    // In this block the flags stand right after the version, while the values they select come
    // after the target key. The values are therefore written to a scratch stream in the narrow
    // form, whose single flag byte is skipped when copying. Asking for the wide form would leave a
    // stray flag byte in the result.
    BlockOut values;
    WriteRenderSettings(values, b.flags, true, b.values);
    out.bytes.insert(out.bytes.end(), values.bytes.begin() + 1, values.bytes.end());
    return out.bytes;
}

std::vector<uint8_t> WriteRibbonBlock(const RibbonBlock& b)
{
    BlockOut out;
    out.U32(b.version);
    // Version 0 consists of the version word alone.
    if (b.version == 0)
    {
        return out.bytes;
    }
    out.I32(b.key).F32(b.offset[0]).F32(b.offset[1]).F32(b.offset[2]).I32(b.capacity);
    out.F32(b.startTip).F32(b.startWidth).F32(b.endTip).F32(b.endWidth).U32(b.startColour).U32(b.endColour);
    // Version 1 has one zero word where later versions have the four middle fields, so the block
    // takes 56 bytes instead of 68.
    if (b.version == 1)
    {
        out.U32(0);
    }
    else
    {
        out.I32(b.middleIndex).F32(b.middleTip).F32(b.middleWidth).U32(b.middleColour);
    }
    out.U32(b.materialKey);
    return out.bytes;
}

std::vector<uint8_t> WriteTrailBlock(const TrailBlock& b)
{
    BlockOut out;
    if (!b.compact)
    {
        out.U32(0);
    }
    out.U32(b.version).U32(b.flags);
    // Any lyingCount from 0 up replaces the real count, while the loop still writes the bones that
    // are present. The stated count can then differ from the records that follow.
    out.U32(b.lyingCount >= 0 ? static_cast<uint32_t>(b.lyingCount) : static_cast<uint32_t>(b.bones.size()));
    for (const TrailBlock::Bone& bone : b.bones)
    {
        out.U32(bone.index).F32(bone.length);
    }
    out.U32(b.materialKey);
    // The version steps add up: version 2 has the axis mode and the sample period, and version 4
    // has all four additions, 24 bytes together.
    if (b.version >= 1)
    {
        out.U32(b.axisMode);
    }
    if (b.version >= 2)
    {
        out.F32(b.samplePeriod);
    }
    if (b.version >= 3)
    {
        out.I32(b.trailKey);
    }
    if (b.version >= 4)
    {
        out.F32(b.offset[0]).F32(b.offset[1]).F32(b.offset[2]);
    }
    return out.bytes;
}

namespace
{
// The mode 4 part of a sprite field, between the mode word and the parameters. The zero values
// fill places that the compact form leaves out.
void SkinnedFields(BlockOut& out, const SpriteFieldBlock& b)
{
    out.U16(static_cast<uint16_t>(b.skinnedCount));
    if (!b.compact)
    {
        out.F32(0);
    }
    out.U32(b.referenceKey);
    // From version 3 on the options take 16 bits in both forms. Before that there is a single zero
    // byte, or nothing when compact.
    if (b.version >= 3)
    {
        out.U16(b.options);
    }
    else if (!b.compact)
    {
        out.U8(0);
    }
    if (!b.compact)
    {
        out.U32(0);
    }
    if (b.version >= 6)
    {
        out.U16(b.bone);
    }
    out.U32(b.lyingCount >= 0 ? static_cast<uint32_t>(b.lyingCount) : static_cast<uint32_t>(b.skin.size()));
    for (const SpriteFieldBlock::Skin& record : b.skin)
    {
        // A record takes 20 bytes from version 7 on: three floats, four bone bytes and four weight
        // bytes. Earlier versions write a zero word for each record, or nothing when compact,
        // although the count is still written.
        if (b.version >= 7)
        {
            out.F32(record.position[0]).F32(record.position[1]).F32(record.position[2]);
            for (uint8_t v : record.bones)
            {
                out.U8(v);
            }
            for (uint8_t v : record.weights)
            {
                out.U8(v);
            }
        }
        else if (!b.compact)
        {
            out.U32(0);
        }
    }
}
} // namespace

std::vector<uint8_t> WriteHaloBlock(const HaloBlock& b)
{
    BlockOut out;
    out.U32(b.version).F32(b.haloSize);
    // With the two zero words, versions below 3 take 48 bytes instead of 40.
    if (b.version < 3)
    {
        out.U32(0);
    }
    out.F32(b.size);
    if (b.version < 3)
    {
        out.U32(0);
    }
    out.F32(b.cameraOffset).F32(b.point[0]).F32(b.point[1]).F32(b.point[2]);
    out.F32(b.minimum).F32(b.maximum).U32(b.materialKey);
    return out.bytes;
}

// This block has no version word; it is always six floats, 24 bytes.
std::vector<uint8_t> WriteHeatSourceBlock(const HeatSourceBlock& b)
{
    BlockOut out;
    out.F32(b.offset[0]).F32(b.offset[1]).F32(b.offset[2]).F32(b.width).F32(b.height).F32(b.radius);
    return out.bytes;
}

std::vector<uint8_t> WriteSpriteFieldBlock(const SpriteFieldBlock& b)
{
    BlockOut out;
    out.U32(b.version);
    // As with the ribbon, nothing follows the version word in version 0.
    if (b.version == 0)
    {
        return out.bytes;
    }
    out.U32(b.flags).U32(b.mode);
    switch (b.mode)
    {
    case 0:
    case 2:
    case 5:
        out.I32(b.countA).I32(b.countB);
        break;
    case 1:
        // Mode 1 stores the same two counts in the opposite order.
        out.I32(b.countB).I32(b.countA);
        break;
    case 3:
        if (!b.compact)
        {
            out.U32(0);
        }
        // The same override as in the trail: from 0 up, lyingCount is written but does not change
        // how many records follow.
        out.U32(b.lyingCount >= 0 ? static_cast<uint32_t>(b.lyingCount) : static_cast<uint32_t>(b.stored.size()));
        for (const SpriteFieldBlock::Stored& e : b.stored)
        {
            out.F32(e.base[0]).F32(e.base[1]).F32(e.base[2]);
            out.F32(e.direction[0]).F32(e.direction[1]).F32(e.direction[2]);
        }
        break;
    case 4:
        SkinnedFields(out, b);
        break;
    // An unlisted mode adds no fields of its own; the common part below still follows.
    default:
        break;
    }
    // The 13 parameters take 52 bytes. With the default values the whole block is 4 + 8 + 8 + 52 +
    // 16 + 4 = 92 bytes.
    for (float v : b.params)
    {
        out.F32(v);
    }
    out.U32(b.rootColour).U32(b.tipColour).U32(b.baseColour).U32(b.materialKey);
    if (b.version >= 2)
    {
        out.I32(b.key);
    }
    return out.bytes;
}

namespace
{
void Vector(BlockOut& out, const float (&v)[3])
{
    out.F32(v[0]).F32(v[1]).F32(v[2]);
}

void ScriptEntries(BlockOut& out, const EffectBlock& b)
{
    const uint32_t v = b.version;
    // The arrays have seven places, but before version 14 only the first three are written. An
    // entry takes 32 bytes in version 10 and 77 in version 25.
    const int n = v < 14 ? 3 : 7;
    out.U32(static_cast<uint32_t>(b.entries.size()));
    for (const EffectBlock::Entry& e : b.entries)
    {
        out.U32(e.c);
        for (int k = 0; k < n; ++k)
            out.U32(e.a[k]);
        for (int k = 0; k < n; ++k)
            out.U32(e.b[k]);
        out.U8(e.f);
        for (int k = 0; k < n; ++k)
            out.U8(e.g[k]);
        if (v > 12)
            out.U8(e.h);
        // The pair is stored with e before d.
        if (v > 14)
            out.F32(e.e).F32(e.d);
    }
}

// The kind 0 part. The version conditions are not in rising order because they follow the position
// of the fields in the stream, so a field added late can stand between older ones.
void Script(BlockOut& out, const EffectBlock& b)
{
    const uint32_t v = b.version;
    out.U32(b.options).F32(b.values[0]);
    if (v > 2)
        out.F32(b.values[1]);
    // This float exists only in versions 4 to 7; version 8 drops it again.
    if (v >= 4 && v <= 7)
        out.F32(b.values[2]);
    out.U32(b.objectKeys[0]);
    if (v > 4)
        out.U32(b.objectKeys[1]);
    // Present from version 1, yet placed behind objectKeys[1], which appears only from version 5.
    if (v >= 1)
        out.U32(b.objectKeys[2]);
    if (v > 5)
        out.F32(b.values[3]).F32(b.values[4]).F32(b.values[5]);
    if (v > 6)
        out.F32(b.values[6]).U32(b.word184);
    if (v > 7)
    {
        for (int i = 7; i < 12; ++i)
            out.F32(b.values[i]);
    }
    // Up to version 9 the block ends here, without the words and the entry list below; b.entries
    // is then ignored.
    if (v <= 9)
        return;
    out.U32(b.word37);
    // Added in version 17, but it lies between two older words.
    if (v >= 17)
        out.U32(b.word38);
    if (v > 10)
        out.U32(b.word39);
    ScriptEntries(out, b);
    if (v > 11)
        out.F32(b.word162);
    if (v > 15)
        out.U32(b.objectKeys[3]);
}
} // namespace

// Writes the 12-byte header of version, key and kind, then the fields of that kind. Fields that
// belong to other kinds are ignored.
std::vector<uint8_t> WriteEffectBlock(const EffectBlock& b)
{
    BlockOut out;
    const uint32_t v = b.version;
    out.U32(v).I32(b.key).U32(b.kind);
    switch (b.kind)
    {
    case 0:
        Script(out, b);
        break;
    case 1:
        out.U32(b.objectKeys[0]).U32(b.objectKeys[1]).U32(b.objectKeys[2]).F32(b.delay);
        // Version 9 has three offsets. From version 10 on both conditions hold, so the fourth key
        // and its offset follow them.
        if (v > 8)
        {
            for (int i = 0; i < 3; ++i)
                Vector(out, b.offsets[i]);
        }
        if (v >= 10)
        {
            out.U32(b.objectKeys[3]);
            Vector(out, b.offsets[3]);
        }
        break;
    case 2:
        Vector(out, b.glareOffset);
        out.F32(b.sizeA);
        // Each step adds one field at the end, so version 22 writes five floats after the header
        // and version 25 six floats and a word.
        if (v >= 22)
            out.F32(b.sizeB);
        if (v >= 23)
            out.F32(b.value);
        if (v >= 25)
            out.U32(b.viewScaled);
        break;
    case 3:
        out.U32(b.baseColour).I32(b.childIndex);
        break;
    case 4:
        // Version 17 has 16 zero bytes and no live fields; version 18 keeps one zero word and puts
        // the four live fields after it. From version 19 the zero word is gone, and below 17 this
        // kind has only the header.
        if (v == 17 || v == 18)
            out.U32(0);
        if (v == 17)
            out.Zeros(12);
        if (v > 17)
            out.F32(b.duration).I32(b.child).U32(b.lowestAlpha).U32(b.highestAlpha);
        if (v >= 19)
            out.I32(b.type30Key);
        if (v >= 24)
            out.I32(b.type47Key);
        break;
    case 5:
        // Below version 19 this kind writes nothing after the header.
        if (v >= 19)
        {
            out.F32(b.duration).I32(b.child).I32(b.childCount).I32(b.type30Key).I32(b.type30Offset);
            if (v >= 20)
                out.I32(b.startAlpha);
        }
        break;
    case 6:
        if (v > 20)
            out.U32(b.intensity).U32(b.shadingFlag);
        break;
    // An unlisted kind yields just the header.
    default:
        break;
    }
    return out.bytes;
}

} // namespace tvm_tools
