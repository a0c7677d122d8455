/*
 * Turns graphic-object descriptions into the bytes of their stored blocks, field by field in
 * stored order. A block is put together by the caller: GobjHeader gives the type and version, and
 * a body function gives what follows. The body takes its version from its own struct, so the
 * caller has to pass the same number to both. Counts and the items behind them are mostly written
 * independently, so a false count changes the count word but not the data after it.
 */
#include "tools/display/gobjwriter.h"

#include <bit>

namespace tvm_tools
{

std::vector<uint8_t> GobjHeader(uint32_t type, uint32_t version, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    w.U32(type);
    w.U32(version);
    return out;
}

std::vector<uint8_t> DetailSelectorBody(const DetailSelector& selector, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    // The count is not derived from the keys. With the padding byte the keys start at offset 8, in
    // the streamed form at offset 7.
    w.U8(selector.count);
    if (!form.streamed)
    {
        w.U8(0);
    }
    for (uint8_t threshold : selector.thresholds)
    {
        w.U8(threshold);
    }
    for (uint32_t key : selector.keys)
    {
        w.U32(key);
    }
    return out;
}

std::vector<uint8_t> TextBody(uint32_t letterCapacity, const TexForm& form)
{
    return WordList({letterCapacity}, form);
}

std::vector<uint8_t> MarkerBody(const std::array<uint32_t, 4>& words, const TexForm& form)
{
    return WordList({words.begin(), words.end()}, form);
}

std::vector<uint8_t> TwoTextureBody(const TwoTextureObject& object, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    // The keys go in just before word 20, so a later version with 20 words or fewer gets no keys
    // at all. With 21 words the body is 20 words, two keys and the last word, 92 bytes.
    constexpr std::size_t kWordsBeforeKeys = 20;
    for (std::size_t i = 0; i < object.words.size(); ++i)
    {
        if (object.version != 0 && i == kWordsBeforeKeys)
        {
            w.U32(object.firstKey);
            w.U32(object.secondKey);
        }
        w.U32(object.words[i]);
    }
    return out;
}

std::vector<uint8_t> ElementSetBody(const ElementSet& set, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    // A negative count means the real size. The 64-bit type keeps an explicit 0xFFFFFFFF apart
    // from the -1 default.
    const auto countOf = [](int64_t given, std::size_t size)
    { return static_cast<uint32_t>(given < 0 ? size : given); };
    w.U32(set.word);
    w.U32(set.geometryKey);
    w.U32(countOf(set.elementCount, set.elements.size()));
    // A version 1 element with two faces takes 4 + 4 + 2 x 16 bytes, and 4 more in the plain form,
    // 44 in all.
    for (const ElementSetElement& element : set.elements)
    {
        if (set.version != 0)
        {
            w.U32(element.word);
        }
        w.U32(countOf(element.faceCount, element.faces.size()));
        for (const ElementSetFace& face : element.faces)
        {
            for (uint16_t index : face.indices)
            {
                w.U16(index);
            }
            w.U32(face.word);
        }
        if (!form.streamed)
        {
            w.U32(0);
        }
    }
    return out;
}

std::vector<uint8_t> GeometryBody(const Geometry& g, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    const bool plain = !form.streamed;
    const auto count = [](int64_t given, std::size_t size) { return static_cast<uint32_t>(given < 0 ? size : given); };
    const auto f32 = [&w](float value) { w.U32(std::bit_cast<uint32_t>(value)); };
    // Zero words stand in for fields that have no member in the struct.
    const auto words = [&w](std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            w.U32(0);
        }
    };
    const auto pairs = [&w](const std::vector<std::array<uint16_t, 2>>& list)
    {
        for (const auto& pair : list)
        {
            w.U16(pair[0]);
            w.U16(pair[1]);
        }
    };
    if (g.version > 3)
    {
        w.U32(g.flags);
    }
    // Version 6 alone has this gap, and the streamed form shortens it to one word instead of
    // dropping it.
    if (g.version == 6)
    {
        words(plain ? 6 : 1);
    }
    if (g.version >= 7)
    {
        w.U32(g.extraFlags);
    }
    w.U32(count(g.vertexCount, g.positions.size()));
    w.U32(count(g.colourCount, g.colours.size()));
    if (g.version > 2)
    {
        w.U32(g.coloursPresent);
    }
    w.U32(count(g.coordinateCount, g.coordinates.size()));
    w.U32(count(g.elementCount, g.elements.size()));
    if (plain)
    {
        w.U32(0);
    }
    if (g.version < 2)
    {
        w.U32(0);
    }
    if (g.skin.empty())
    {
        w.U32(0);
    }
    else
    {
        w.U32(0xC0DE2002);
        // The skin is already serialised, as by SkinBlock, so it must have been built with the
        // same form as this body.
        w.Bytes(g.skin);
    }
    if (g.version > 0)
    {
        w.U32(g.normalsPresent);
    }
    // The presence word is stored from version 1, but normals are written only from version 3.
    const bool normals = g.version >= 3 && g.normalsPresent;
    for (const auto& position : g.positions)
    {
        f32(position[0]);
        f32(position[1]);
        f32(position[2]);
    }
    if (normals)
    {
        for (const auto& normal : g.normals)
        {
            f32(normal[0]);
            f32(normal[1]);
            f32(normal[2]);
        }
    }
    else if (plain)
    {
        // The plain form keeps the room for absent normals, sized by the positions given and not
        // by vertexCount: 4 positions give 12 zero words.
        words(g.positions.size() * 3);
    }
    // Unlike the normals, the plain form writes the given colours even when coloursPresent is 0 or
    // the version has no such word.
    const bool colours = g.version > 2 && g.coloursPresent;
    if (colours || plain)
    {
        for (uint32_t colour : g.colours)
        {
            w.U32(colour);
        }
    }
    for (const auto& pair : g.coordinates)
    {
        f32(pair[0]);
        f32(pair[1]);
    }
    // Two passes: the fixed records of all elements come first, then the face lists in the same
    // order. A record is 2 words in streamed version 7 and 10 words (2 + 2 + 6) in plain version
    // 1.
    for (const GeometryElement& element : g.elements)
    {
        w.U32(count(element.faceCount, element.faces.size()));
        w.U32(element.material);
        if (g.version < 2)
        {
            words(2);
        }
        if (plain)
        {
            words(6);
        }
    }
    for (const GeometryElement& element : g.elements)
    {
        for (const GeometryFace& face : element.faces)
        {
            for (uint16_t index : face.indices)
            {
                w.U16(index);
            }
            w.U32(face.word);
        }
        if (plain)
        {
            w.U32(0);
        }
    }
    w.U32(g.options);
    // Without bit 0 the loop runs over an empty list. With it, an element without strips still
    // writes its word and a zero count.
    for (const GeometryElement& element : (g.options & 1) ? g.elements : std::vector<GeometryElement>{})
    {
        w.U32(element.stripWord);
        w.U32(static_cast<uint32_t>(element.strips.size()));
        for (const GeometryStrip& strip : element.strips)
        {
            const auto n = static_cast<uint32_t>(strip.pairs.size());
            // Five pairs are stored as 0x80000005, or as 5, which in the plain form is followed by
            // five zero words before the pairs.
            w.U32(strip.countWithBit31 ? n | 0x80000000 : n);
            if (!strip.countWithBit31 && plain)
            {
                words(n);
            }
            pairs(strip.pairs);
        }
    }
    const uint32_t lists = count(g.spriteListCount, g.spriteLists.size());
    w.U32(lists);
    // A count of 0 or of 256 and more ends the section: with spriteListCount at 300 only that word
    // is written and the given lists are left out.
    if (lists > 0 && lists < 256)
    {
        w.U32(0);
        for (const GeometrySpriteList& list : g.spriteLists)
        {
            w.U32(list.wordB);
            w.U32(list.wordA);
            w.U32(list.material);
            w.U32(static_cast<uint32_t>(list.pairs.size()));
            if (plain)
            {
                w.U32(0);
            }
            pairs(list.pairs);
        }
    }
    if (g.version >= 7 && plain)
    {
        words(3);
        w.U32(g.bufferKey);
    }
    return out;
}

std::vector<uint8_t> LightBody(const Light& light, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    const bool plain = !form.streamed;
    const auto f32 = [&w](float value) { w.U32(std::bit_cast<uint32_t>(value)); };
    const auto vector = [&f32](const std::array<float, 3>& v)
    {
        f32(v[0]);
        f32(v[1]);
        f32(v[2]);
    };
    w.U32(light.flags);
    w.U32(light.colour);
    // Version 5 is the one version whose plain form has both this word and the one after the
    // value.
    if (light.version >= 5 && plain)
    {
        w.U32(0);
    }
    if (light.version >= 10)
    {
        w.U32(light.secondColour);
    }
    f32(light.nearRadius);
    f32(light.farRadius);
    f32(light.parameters[0]);
    f32(light.parameters[1]);
    if (light.version >= 1)
    {
        f32(light.value);
    }
    if (light.version < 6 && plain)
    {
        w.U32(0);
    }
    // The low four bits hold the kind, so flags 0x13 count as kind 3. Other kinds end here, and
    // their entries and boxes are ignored.
    if ((light.flags & 0xF) != 3)
    {
        return out;
    }
    if (light.version >= 8)
    {
        w.U32(static_cast<uint32_t>(light.entryCount < 0 ? light.entries.size() : light.entryCount));
        for (const LightFogEntry& entry : light.entries)
        {
            w.U32(entry.key);
            vector(entry.vector);
            if (plain)
            {
                w.U32(0);
            }
        }
    }
    if (light.version >= 9)
    {
        w.U32(static_cast<uint32_t>(light.boxCount < 0 ? light.boxes.size() : light.boxCount));
        // A box is 23 words (6 floats and 17 matrix words), 92 bytes, with no extra word in the
        // plain form.
        for (const LightFogBox& box : light.boxes)
        {
            vector(box.minimum);
            vector(box.maximum);
            for (uint32_t word : box.matrix)
            {
                w.U32(word);
            }
        }
    }
    return out;
}

std::vector<uint8_t> VisualBufferBlock(const VisualBuffer& buffer, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    // Both writers append to the same vector, so the order of the calls is the order of the bytes,
    // whichever writer is used.
    TexFieldWriter little(out, false);
    w.U32(buffer.first);
    // The 8 covers the count and size words: 24 vertex bytes give a length of 32.
    w.U32(buffer.length < 0 ? static_cast<uint32_t>(8 + buffer.vertices.size()) : static_cast<uint32_t>(buffer.length));
    little.U32(buffer.count);
    little.U32(buffer.size);
    w.Bytes(buffer.vertices);
    return out;
}

std::vector<uint8_t> GeometryBuffersBlock(const GeometryBuffers& buffers, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    TexFieldWriter little(out, false);
    if (form.streamed)
    {
        w.U32(static_cast<uint32_t>(buffers.elements.size()));
        for (const auto& [material, faces] : buffers.elements)
        {
            w.U32(material);
            w.U32(faces);
        }
    }
    // The format word is not part of this length. Empty vertices still give 8, so only an explicit
    // 0 leaves out the format, count and size; the index word follows either way.
    const auto length = buffers.vertexLength < 0 ? static_cast<uint32_t>(8 + buffers.vertices.size())
                                                 : static_cast<uint32_t>(buffers.vertexLength);
    w.U32(length);
    if (length)
    {
        w.U32(buffers.format);
        little.U32(buffers.count);
        little.U32(buffers.size);
        w.Bytes(buffers.vertices);
    }
    w.U32(buffers.indexWord);
    // No index count is stored here, so the lists run on one after another without a separator.
    for (const std::vector<uint16_t>& element :
         buffers.indexWord ? buffers.indices : std::vector<std::vector<uint16_t>>{})
    {
        for (uint16_t index : element)
        {
            w.U16(index);
        }
    }
    return out;
}

std::vector<uint8_t> SkinBlock(const Skin& skin, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    w.U16(skin.word);
    // Cut to 16 bits: a count of 70000 is stored as 4464.
    w.U16(static_cast<uint16_t>(skin.boneCount < 0 ? skin.bones.size() : skin.boneCount));
    // A bone with three weights takes 2 + 2 + 68 + 12 = 84 bytes.
    for (const SkinBone& bone : skin.bones)
    {
        w.U16(bone.channel);
        w.U16(static_cast<uint16_t>(bone.weightCount < 0 ? bone.weights.size() : bone.weightCount));
        for (uint32_t word : bone.matrix)
        {
            w.U32(word);
        }
        for (uint32_t weight : bone.weights)
        {
            w.U32(weight);
        }
    }
    return out;
}

} // namespace tvm_tools
