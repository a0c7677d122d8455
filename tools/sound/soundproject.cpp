/*
 * Serialises a sound project into a header of fixed size and a growing data block, joined only at
 * the end. Before a table or block is appended, the data block's current size is stored in the
 * header as its offset, so offsets count from the start of the data block and not of the file.
 * Steps that record an offset must therefore stay next to the append they describe. Text or reverb
 * properties longer than their field throw std::invalid_argument instead of being cut.
 */
#include "tools/sound/soundproject.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr std::size_t kReverbProperties = 232;
constexpr std::size_t kChannelName = 256;
constexpr std::size_t kSetName = 36;
// The 36-byte name plus three words: 5, the members' offset and their count.
constexpr std::size_t kSetSize = 48;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The cast wraps modulo 2^32, so -1 is stored as 0xFFFFFFFF.
void PutI32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    PutU32(out, static_cast<std::uint32_t>(value));
}

// Stores the float's bit pattern, not a converted number: 1.0f becomes 0x3F800000.
void PutF32(std::vector<std::uint8_t>& out, float value)
{
    PutU32(out, std::bit_cast<std::uint32_t>(value));
}

// Replaces four bytes that must already exist, unlike PutU32, which appends.
void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Appends a field of exactly size bytes, with zeros after the text; text that fills the field has
// no terminator.
void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t size)
{
    if (text.size() > size)
    {
        throw std::invalid_argument("sound project text too long: " + text);
    }
    const std::size_t start = out.size();
    out.resize(start + size, 0);
    std::memcpy(out.data() + start, text.data(), text.size());
}

void PutBytes(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes, std::size_t size)
{
    if (bytes.size() > size)
    {
        throw std::invalid_argument("sound project block too long");
    }
    const std::size_t start = out.size();
    out.resize(start + size, 0);
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(start));
}

// A table placed at the end of the data block: its offset and count go to the header pair at `word`.
void PlaceTable(std::vector<std::uint8_t>& header, std::vector<std::uint8_t>& data,
                const std::vector<std::uint8_t>& table, std::size_t count, std::size_t word)
{
    // Read before the insert, so it points at the table's first byte: after two reverbs of 236
    // bytes the next table gets 472. An empty table gets offset 0.
    SetU32(header, word, count != 0 ? static_cast<std::uint32_t>(data.size()) : 0);
    SetU32(header, word + 4, static_cast<std::uint32_t>(count));
    data.insert(data.end(), table.begin(), table.end());
}
} // namespace

// The order of the puts is the stored field order; a channel has its id after the name, while the
// other records start with it. The records come to 236 bytes for a reverb, 20 for an occlusion
// material, 260 for a channel and 20 for a texture.
SoundProjectTables WriteSoundProjectTables(const SoundProject& project)
{
    SoundProjectTables tables;
    for (const SoundReverb& reverb : project.reverbs)
    {
        PutI32(tables.reverbs, reverb.id);
        PutBytes(tables.reverbs, reverb.properties, kReverbProperties);
    }
    for (const SoundOcclusion& material : project.occlusions)
    {
        PutI32(tables.occlusions, material.id);
        PutI32(tables.occlusions, material.occlusion);
        PutF32(tables.occlusions, material.lowFrequencyRatio);
        PutF32(tables.occlusions, material.roomRatio);
        PutF32(tables.occlusions, material.directRatio);
    }
    for (const SoundChannel& channel : project.channels)
    {
        PutText(tables.channels, channel.name, kChannelName);
        PutI32(tables.channels, channel.id);
    }
    for (const SoundTexture& texture : project.textures)
    {
        PutI32(tables.textures, texture.id);
        PutU32(tables.textures, texture.editorId);
        PutU32(tables.textures, 0);
        PutF32(tables.textures, texture.rate);
        PutF32(tables.textures, texture.damping);
    }
    return tables;
}

std::vector<std::uint8_t> WriteSoundProject(const SoundProject& project)
{
    namespace w = project_word;
    std::vector<std::uint8_t> header(w::kHeaderSize, 0);
    std::vector<std::uint8_t> data;
    SetU32(header, w::kVersion, project.version);
    SetU32(header, w::kNameLength, project.nameLength);
    // The field is 8 bytes wide with the localised word right behind it, which a longer text would
    // reach.
    if (project.loadType.size() > 8)
    {
        throw std::invalid_argument("sound project load type too long");
    }
    std::memcpy(header.data() + w::kLoadType, project.loadType.data(), project.loadType.size());
    SetU32(header, w::kLocalised, project.localised);
    for (std::size_t i = 0; i < project.settings.size(); ++i)
    {
        // Ten words cover offsets 20 to 56. Those at 24, 28 and 56 are written again below by
        // maxStreams, obstructionRatio and the data offset, so this loop has to run before them.
        SetU32(header, 20 + 4 * i, project.settings[i]);
    }
    SetU32(header, w::kMaxStreams, project.maxStreams);
    SetU32(header, w::kObstructionRatio, std::bit_cast<std::uint32_t>(project.obstructionRatio));
    SetU32(header, w::kStreamTime, project.streamTime);

    const SoundProjectTables tables = WriteSoundProjectTables(project);
    PlaceTable(header, data, tables.reverbs, project.reverbs.size(), w::kReverbs);
    PlaceTable(header, data, tables.occlusions, project.occlusions.size(), w::kOcclusions);
    PlaceTable(header, data, tables.channels, project.channels.size(), w::kChannels);
    PlaceTable(header, data, tables.textures, project.textures.size(), w::kTextures);

    // The sets, then every set's members right after them.
    std::size_t memberAt = data.size() + kSetSize * project.bankSets.size();
    std::vector<std::uint8_t> sets;
    std::vector<std::uint8_t> members;
    for (const SoundBankSet& set : project.bankSets)
    {
        PutText(sets, set.name, kSetName);
        PutU32(sets, 5);
        // memberAt already skips the whole set table: with 100 bytes of data so far and two sets
        // of 3 and 1 members, the lists start at 196 and 328.
        PutU32(sets, set.members.empty() ? 0 : static_cast<std::uint32_t>(memberAt));
        PutU32(sets, static_cast<std::uint32_t>(set.members.size()));
        for (const std::string& member : set.members)
        {
            PutText(members, member, kSetName);
            PutU32(members, 0);
            PutU32(members, 0);
            // The size of the member record just put, 36 bytes of name and two zero words; if they
            // disagree, the offsets of later sets drift.
            memberAt += 44;
        }
    }
    // The set table must go in before the members, with nothing else appended to data since
    // memberAt was first computed.
    PlaceTable(header, data, sets, project.bankSets.size(), w::kBankSets);
    data.insert(data.end(), members.begin(), members.end());

    // The flag is only stored: the table of contents is appended even when it is 0.
    SetU32(header, w::kTocPresent, project.tocPresent);
    SetU32(header, w::kTocOffset, static_cast<std::uint32_t>(data.size()));
    const std::vector<std::uint8_t> toc = WriteSoundToc(project.toc);
    data.insert(data.end(), toc.begin(), toc.end());

    SetU32(header, w::kRendererKind, project.rendererKind);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const std::vector<std::uint8_t>& block = project.rendererData[i];
        // An empty block gets 0 for both its offset and its present word.
        SetU32(header, w::kRendererPairs + 8 * i, block.empty() ? 0 : static_cast<std::uint32_t>(data.size()));
        SetU32(header, w::kRendererPairs + 8 * i + 4, block.empty() ? 0 : 1);
        data.insert(data.end(), block.begin(), block.end());
    }
    for (std::size_t i = 0; i < 6; ++i)
    {
        SetU32(header, w::kDefaultTimes + 4 * i, static_cast<std::uint32_t>(project.defaultTimes[i]));
        SetU32(header, w::kDefaultWords + 4 * i, static_cast<std::uint32_t>(project.defaultWords[i]));
    }
    for (std::size_t i = 0; i < 4; ++i)
    {
        SetU32(header, w::kRollOff + 4 * i, static_cast<std::uint32_t>(project.rollOff[i]));
    }
    SetU32(header, w::kEventNames, project.eventNames);
    SetU32(header, w::kDataOffset, static_cast<std::uint32_t>(w::kHeaderSize));
    // The size is final only here, after the last append.
    SetU32(header, w::kDataSize, static_cast<std::uint32_t>(data.size()));
    header.insert(header.end(), data.begin(), data.end());
    return header;
}

} // namespace tvm_tools
