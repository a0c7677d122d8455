#include "tools/display/gobjwriter.h"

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

std::vector<uint8_t> MarkerBody(const std::array<uint32_t, 4>& words, const TexForm& form)
{
    return WordList({words.begin(), words.end()}, form);
}

std::vector<uint8_t> TwoTextureBody(const TwoTextureObject& object, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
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

std::vector<uint8_t> VisualBufferBlock(const VisualBuffer& buffer, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    TexFieldWriter little(out, false);
    w.U32(buffer.first);
    w.U32(buffer.length < 0 ? static_cast<uint32_t>(8 + buffer.vertices.size())
                            : static_cast<uint32_t>(buffer.length));
    little.U32(buffer.count);
    little.U32(buffer.size);
    w.Bytes(buffer.vertices);
    return out;
}

std::vector<uint8_t> SkinBlock(const Skin& skin, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    w.U16(skin.word);
    w.U16(static_cast<uint16_t>(skin.boneCount < 0 ? skin.bones.size() : skin.boneCount));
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
