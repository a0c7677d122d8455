/*
 * Turns block descriptions into the byte streams of modifier records, in either byte order and in
 * a full or compact form. The block writers start from ModifierBlockOut, which takes the byte
 * order from the form, append the fields their version calls for and return the bytes.
 * WriteModifierList then sets finished blocks behind their type and flags words, so blocks and
 * list have to be written with the same form.
 */
#include "tools/archive/modifierblocks.h"

#include <initializer_list>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kHasMask = 0x20000000;
constexpr uint32_t kEnd = 0xFFFFFFFF;
constexpr uint32_t kInertTag = 0x100;
constexpr uint32_t kInertEditorBytes = 256;
constexpr uint32_t kCrossing = 0x10;

// The shape byte decides what follows: 1 brings two vectors, 2 a vector and the radius, and any
// other value nothing.
void Shape(BlockOut& out, const MusicZoneShapeDesc& s)
{
    out.U8(s.shape);
    if (s.shape == 1)
    {
        WriteBlockVector(out, s.first);
        WriteBlockVector(out, s.second);
    }
    else if (s.shape == 2)
    {
        WriteBlockVector(out, s.first);
        out.F32(s.radius);
    }
}

void Messages(BlockOut& out, const std::vector<MusicZoneMessageDesc>& messages, std::optional<uint32_t> count)
{
    // A forced count changes this word alone; the messages written still follow the array.
    out.U32(count.value_or(static_cast<uint32_t>(messages.size())));
    for (const MusicZoneMessageDesc& m : messages)
    {
        out.U32(m.editorId).I32(m.row);
    }
}
} // namespace

BlockOut ModifierBlockOut(const ModifierForm& form)
{
    BlockOut out;
    out.swapped = form.swapped;
    return out;
}

void WriteBlockVector(BlockOut& out, const float (&v)[3])
{
    out.F32(v[0]).F32(v[1]).F32(v[2]);
}

ModifierBlockWriter WordsBlock(std::vector<uint32_t> words)
{
    // The function keeps its own words, so it can be called again for another form; only the byte
    // order changes the result.
    return [words = std::move(words)](const ModifierForm& form)
    {
        BlockOut out = ModifierBlockOut(form);
        for (uint32_t word : words)
        {
            out.U32(word);
        }
        return out.bytes;
    };
}

std::vector<uint8_t> WriteModifierList(const std::vector<ModifierRecordDesc>& records, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    for (const ModifierRecordDesc& r : records)
    {
        out.U32(r.type).U32(r.flags);
        if (r.flags & kHasMask)
        {
            out.U32(r.mask);
        }
        // Copied as finished bytes, with no swapping here.
        out.bytes.insert(out.bytes.end(), r.block.begin(), r.block.end());
    }
    out.U32(kEnd);
    return out.bytes;
}

std::vector<uint8_t> WriteIkBlock(const IkBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    out.U32(0).U32(0).U32(b.storedWord).F32(b.reach);
    return out.bytes;
}

std::vector<uint8_t> WriteForceSourceBlock(const ForceSourceBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    out.U32(b.version);
    if (b.version != 0)
    {
        return out.bytes;
    }
    out.U32(b.sourceVersion).F32(b.minStrength).F32(b.maxStrength);
    for (float value : b.noise)
    {
        out.F32(value);
    }
    out.F32(b.strengthFrequency).F32(b.halfWidth).F32(b.halfHeight).F32(b.angleAmplitude).F32(b.angleFrequency);
    // Each source version adds to the ones below it, so version 2 writes this group and the next
    // but not the last.
    if (b.sourceVersion >= 1)
    {
        out.U32(b.zone).U32(b.radial).F32(b.innerRadius).F32(b.outerRadius);
    }
    if (b.sourceVersion >= 2)
    {
        out.U32(b.fixedDirection);
    }
    if (b.sourceVersion >= 3)
    {
        out.U32(b.followMotion).F32(b.followFactor);
    }
    return out.bytes;
}

std::vector<uint8_t> WriteVoiceBlock(const VoiceBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    out.U32(0).U32(b.id).U32(b.count.value_or(static_cast<uint32_t>(b.editorIds.size())));
    for (uint32_t id : b.editorIds)
    {
        out.U32(id);
    }
    return out.bytes;
}

std::vector<uint8_t> WriteSectorBlock(const SectorBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    out.U32(b.version);
    if (b.version != 0)
    {
        out.U32(b.mode).U32(b.keyA).U32(b.keyB).U32(b.state);
    }
    // The list key needs mode 0 as well: version 2 gives six words in mode 0 and five in another.
    if (b.version >= 2 && b.mode == 0)
    {
        out.U32(b.listKey);
    }
    return out.bytes;
}

std::vector<uint8_t> WriteMusicZoneBlock(const MusicZoneBlock& b, const ModifierForm& form)
{
    // Built first because its size is written ahead of it. That size leaves out its own word and
    // the version: version 4 with no messages and a box zone gives 4 + 4 + 4 + 1 + 24 = 37.
    BlockOut body = ModifierBlockOut(form);
    if (b.version == 3 || b.version == 4)
    {
        body.U32(b.flags);
        Messages(body, b.enter, b.enterCount);
        Messages(body, b.leave, b.leaveCount);
        Shape(body, b.zone);
        // The array decides, so a forced leaveCount over no messages brings no exit shape.
        if (!b.leave.empty() && !(b.flags & kCrossing))
        {
            Shape(body, b.exit);
        }
    }
    else
    {
        body.bytes = b.skipped;
    }
    BlockOut out = ModifierBlockOut(form);
    out.U32(b.size.value_or(static_cast<uint32_t>(body.bytes.size()))).U32(b.version);
    out.bytes.insert(out.bytes.end(), body.bytes.begin(), body.bytes.end());
    return out.bytes;
}

std::vector<uint8_t> WriteInertBlock(const InertBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    out.U32(b.tag);
    if (b.tag != kInertTag)
    {
        return out.bytes;
    }
    out.U32(b.state).I32(b.integer).F32(b.floats[0]).F32(b.floats[1]).U32(b.word);
    out.I32(b.integers[0]).I32(b.integers[1]).F32(b.lastFloat).U32(b.lastWord);
    if (!form.compact)
    {
        out.Zeros(kInertEditorBytes);
    }
    return out.bytes;
}

// The compact form drops the leading zero word, the two in the middle and the three bytes that pad
// the last byte to a word, 15 bytes in all.
std::vector<uint8_t> WriteRenderRecordBlock(const RenderRecordBlock& b, const ModifierForm& form)
{
    BlockOut out = ModifierBlockOut(form);
    if (!form.compact)
    {
        out.U32(0);
    }
    out.U32(b.flags).U32(b.textureKey).F32(b.values[0]).F32(b.values[1]).U32(b.indexWord);
    if (!form.compact)
    {
        out.U32(0).U32(0);
    }
    out.U32(b.words[0]).U32(b.words[1]).U32(b.words[2]);
    WriteBlockVector(out, b.vector);
    out.U32(b.moreWords[0]).U32(b.moreWords[1]).U8(b.byte);
    if (!form.compact)
    {
        out.Zeros(3);
    }
    return out.bytes;
}

std::vector<uint8_t> WriteLevelAnimBlock(const LevelAnimBlock& b, const ModifierForm& form)
{
    enum
    {
        A,
        B,
        C,
        D,
        E,
        F,
        G,
        H
    };
    BlockOut out = ModifierBlockOut(form);
    out.U32(b.version).U32(b.axisFlags).U32(b.kind).U32(b.level);
    // Takes the order as an argument because it differs by kind.
    const auto floats = [&](std::initializer_list<int> order)
    {
        for (int at : order)
        {
            out.F32(b.values[at]);
        }
    };
    switch (b.kind)
    {
    case 0:
        // D comes after G here, unlike in kind 2.
        floats({A, B, C, E, F, G, D});
        break;
    case 1:
        floats({A, B, C});
        if (b.version != 0)
        {
            // Truncated to a whole number, 2.7 becoming 2; the value has to fit a byte, as the
            // conversion is undefined outside that range.
            out.U8(static_cast<uint8_t>(b.values[D]));
            floats({E, F, G});
            out.U8(static_cast<uint8_t>(b.values[H]));
        }
        break;
    case 2:
        floats({A, B, C, D, E, F, G});
        break;
    case 3:
        floats({A, B, E, C, D});
        break;
    case 4:
        floats({A, B, C, D});
        break;
    default:
        // An unlisted kind leaves the four leading words as the whole block.
        break;
    }
    return out.bytes;
}

} // namespace tvm_tools
