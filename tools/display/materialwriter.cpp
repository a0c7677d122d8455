/*
 * Writes material bodies and the key lists that go with them, with the version choosing the fields
 * and the form deciding whether the zero filler words are there.
 */
#include "tools/display/materialwriter.h"

namespace tvm_tools
{

std::vector<uint8_t> MaterialBody(const Material& material, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    const auto plainWord = [&]
    {
        if (!form.streamed)
        {
            w.U32(0);
        }
    };
    plainWord();
    plainWord();
    w.U32(material.colour);
    // Version 8 stores two real words in both forms where other versions have one filler word,
    // plain form only.
    if (material.version == 8)
    {
        w.U32(material.wordA);
        w.U32(material.wordB);
    }
    else
    {
        plainWord();
    }
    plainWord();
    w.U32(material.materialFlags);
    // By default 1 when there are levels; a given value does not stop the levels from being
    // written.
    w.U32(static_cast<uint32_t>(material.levelsFollow < 0 ? !material.levels.empty() : material.levelsFollow));
    w.U32(material.elementFlags);
    // Version 1 exists with and without this word, so the caller has to choose.
    if (material.version >= 2 || (material.version == 1 && material.version1ExtraWord))
    {
        plainWord();
    }
    for (std::size_t i = 0; i < material.levels.size(); ++i)
    {
        const MaterialLevel& level = material.levels[i];
        // Chains the levels in place of a count: three levels get 1, 1, 0.
        w.U16(static_cast<uint16_t>(level.more < 0 ? i + 1 < material.levels.size() : level.more));
        if (material.version >= 7)
        {
            w.U32(level.parameter);
        }
        else
        {
            // Before version 7 only the low 16 bits are kept: 0x12345 becomes 0x2345.
            w.U16(static_cast<uint16_t>(level.parameter));
        }
        w.U32(level.flags);
        w.U32(level.uWord);
        w.U32(level.vWord);
        if (material.version >= 3)
        {
            w.U32(level.colourWord);
        }
        w.U32(level.textureKey);
    }
    return out;
}

std::vector<uint8_t> MaterialListBody(const MaterialList& list, const TexForm& form)
{
    std::vector<uint8_t> out;
    TexFieldWriter w(out, form.bigEndian);
    w.U32(static_cast<uint32_t>(list.count < 0 ? list.keys.size() : list.count));
    for (uint32_t key : list.keys)
    {
        w.U32(key);
    }
    return out;
}

} // namespace tvm_tools
