/*
 * Serialises AI instances, models, functions, variables and translation tables into byte vectors,
 * then places finished file sets in an archive. The layout functions append to one vector and note
 * the offsets of words that a caller may want to find again, so the order of the writes is the
 * file format. Size and count words can be overridden without changing the data that follows them,
 * which lets a description produce a file that contradicts itself. For placement, InLoadOrder
 * flattens a file set into one list, which becomes archive items and, for a streamed universe, a
 * bin as well.
 */
#include "tools/ai/aiwriter.h"

#include "scripts/kit/description.h"
#include "tools/archive/lebytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tvm_tools
{

namespace
{
// The low byte goes first: 0x1234 is written as 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// Bitwise CRC-32 with the reflected polynomial and a start value of all ones. The final inversion
// of the common CRC-32 is left out, so a library routine gives the complement of this result.
uint32_t Crc32(const uint8_t* data, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
        {
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc;
}

// At most 29 characters are copied into the zeroed field, so the last byte stays 0. Names that
// agree in their first 29 characters give the same field, and so the same id from AiNameId.
std::array<uint8_t, 30> NameField(const std::string& name)
{
    std::array<uint8_t, 30> field{};
    std::memcpy(field.data(), name.data(), std::min<size_t>(name.size(), 29));
    return field;
}

uint32_t Size32(size_t n)
{
    return NarrowU32(n);
}
} // namespace

std::vector<uint8_t> WriteAiModelFile(const std::vector<AiModelEntry>& entries)
{
    std::vector<uint8_t> out;
    for (const AiModelEntry& entry : entries)
    {
        PutU32(out, entry.key);
        std::string extension = entry.extension;
        // The extension must fill exactly four bytes, because entries are a fixed eight bytes with
        // no separator: a shorter one is padded with zeros and a longer one is cut.
        extension.resize(4, '\0');
        PutText(out, extension);
    }
    return out;
}

std::vector<uint8_t> WriteAiInstanceFile(uint32_t modelKey, uint32_t variablesKey)
{
    std::vector<uint8_t> out;
    PutU32(out, modelKey);
    PutU32(out, variablesKey);
    return out;
}

// A node takes 4 + 2 + 1 + 1 = 8 bytes. The size words in LayOutAiFunction multiply node counts by
// this 8, so the two must change together.
void PutNode(std::vector<uint8_t>& out, const AiNode& node)
{
    PutU32(out, node.operand);
    PutU16(out, static_cast<uint16_t>(node.field));
    out.push_back(node.flags);
    out.push_back(node.kind);
}

std::vector<uint8_t> AiNodeBytes(const std::vector<AiNode>& nodes)
{
    std::vector<uint8_t> out;
    for (const AiNode& node : nodes)
    {
        PutNode(out, node);
    }
    return out;
}

// Each section is a byte count followed by its contents, after the frame size. The size word of
// the nodes is at offset 4 and the first node at 8; with two nodes that word is 16 and the next
// section starts at 24. The streamed layout has neither the spare nodes nor the records. An
// override replaces only the size word, never the contents.
AiFunctionLayout LayOutAiFunction(const AiFunctionFile& file, AiLayout layout)
{
    AiFunctionLayout l;
    std::vector<uint8_t>& out = l.bytes;
    PutU32(out, file.frameSize);
    l.nodeBytes = Size32(out.size());
    PutU32(out, file.nodeBytes.value_or(Size32(file.nodes.nodes.size() * 8)));
    l.firstNode = Size32(out.size());
    for (const AiNode& node : file.nodes.nodes)
    {
        PutNode(out, node);
    }
    if (layout == AiLayout::Full)
    {
        PutU32(out, file.spareBytes.value_or(Size32(file.spareNodes.size() * 8)));
        for (const AiNode& node : file.spareNodes)
        {
            PutNode(out, node);
        }
    }
    l.dataBytes = Size32(out.size());
    PutU32(out, file.dataBytes.value_or(Size32(file.nodes.data.size())));
    PutBytes(out, file.nodes.data);
    if (layout == AiLayout::Full && file.writeRecords)
    {
        PutU32(out, file.recordBytes.value_or(Size32(file.records.size())));
        PutBytes(out, file.records);
    }
    return l;
}

uint32_t AiTypeSize(uint16_t typeId)
{
    return scripts::TypeSize(typeId);
}

// A 12-byte type other than 37 has a packed size of 0: it takes room in the block, but no value
// words are written for it.
uint32_t AiPackedSize(uint16_t typeId)
{
    const uint32_t size = AiTypeSize(typeId);
    return size == 12 && typeId != 37 ? 0 : size;
}

AiVariable AiScalar(const std::string& name, uint16_t typeId, std::vector<uint32_t> values, uint16_t flags)
{
    AiVariable v;
    v.name = name;
    v.typeId = typeId;
    v.values = std::move(values);
    v.flags = flags;
    return v;
}

AiVariable AiArray(const std::string& name, uint16_t typeId, std::vector<uint32_t> dims, std::vector<uint32_t> values)
{
    AiVariable v;
    v.name = name;
    v.typeId = typeId;
    // Starting from 1, the product gives the element count: dims {2, 3} hold 6 elements, and an
    // empty list counts as one.
    v.count = 1;
    for (uint32_t d : dims)
    {
        v.count *= d;
    }
    v.dims = std::move(dims);
    v.values = std::move(values);
    return v;
}

// The hash runs over the whole 30-byte field, padding zeros included, not just over the characters
// of the name.
uint32_t AiNameId(const std::string& name)
{
    const auto field = NameField(name);
    return Crc32(field.data(), field.size());
}

// Offsets and shapes are settled in a first pass, because the descriptors and the block size come
// before the values in the file. The second pass writes the values by the same rules, and both
// must agree for the default offsets to match the value bytes.
AiVariablesLayout LayOutAiVariables(const AiVariablesFile& file, AiLayout layout)
{
    AiVariablesLayout l;
    uint64_t packed = 0;
    uint64_t extent = 0;
    std::vector<uint32_t> shapes;
    for (const AiVariable& v : file.variables)
    {
        // The number of dimensions sits in the top two bits, above the element count: a scalar is
        // 1, a plain run of 3 is 3, and dims {2, 3} give 0x80000006.
        const uint32_t shape = v.shape.value_or(static_cast<uint32_t>(v.dims.size()) << 30 | v.count);
        shapes.push_back(shape);
        // Without an offset of its own, a variable starts where the packed values before it end.
        // After one 4-byte scalar, an int array with dims {2, 3} starts at 4 and takes 8 + 24
        // bytes, so the next variable starts at 36.
        const uint64_t offset = v.offset.value_or(static_cast<uint32_t>(packed));
        l.offsets.push_back(Size32(offset));
        packed += (shape != 1 ? 4 * v.dims.size() : 0) + uint64_t{v.count} * AiPackedSize(v.typeId);
        extent = std::max(extent, offset + 4 * v.dims.size() + uint64_t{v.count} * AiTypeSize(v.typeId));
    }
    // The block must hold both the packed values and the furthest variable at its full size. A
    // lone int placed at offset 16 packs to 4 bytes but needs a block of 20.
    l.blockSize = file.blockSize.value_or(Size32(std::max(packed, extent)));

    std::vector<uint8_t>& out = l.bytes;
    PutU32(out, file.header);
    l.descriptorBytes = Size32(out.size());
    PutU32(out, file.descriptorBytes.value_or(Size32(file.variables.size() * 12)));
    l.firstDescriptor = Size32(out.size());
    for (size_t i = 0; i < file.variables.size(); ++i)
    {
        PutU32(out, l.offsets[i]);
        PutU32(out, shapes[i]);
        PutU16(out, file.variables[i].typeId);
        PutU16(out, file.variables[i].flags);
    }
    l.nameCount = Size32(out.size());
    PutU32(out, file.nameCount.value_or(file.names ? Size32(file.variables.size()) : 0));
    if (file.names)
    {
        for (const AiVariable& v : file.variables)
        {
            // Streamed files identify a variable by its hash alone; full files spend 34 bytes on
            // each name, the 30-byte field and a zero word.
            if (layout == AiLayout::Streamed)
            {
                PutU32(out, AiNameId(v.name));
            }
            else
            {
                PutBytes(out, NameField(v.name));
                PutU32(out, 0);
            }
        }
    }
    if (layout == AiLayout::Full)
    {
        PutU32(out, file.debugCount.value_or(Size32(file.debug.size())));
        PutU32(out, 0);
        for (const AiDebugRecord& record : file.debug)
        {
            PutU32(out, 0);
            PutU32(out, record.first ? 1 : 0);
            PutU32(out, record.second ? 1 : 0);
            // Twenty-four zero bytes bring the record to 36. The texts come after the last record,
            // so the records keep a fixed stride.
            out.resize(out.size() + 24);
        }
        for (const AiDebugRecord& record : file.debug)
        {
            for (const auto* text : {&record.first, &record.second})
            {
                // An absent text writes nothing, not even a terminator, in line with the 0 in its
                // record's presence word.
                if (*text)
                {
                    PutText(out, **text);
                    out.push_back(0);
                }
            }
        }
    }
    l.blockSizeWord = Size32(out.size());
    PutU32(out, l.blockSize);
    l.firstValue = Size32(out.size());
    for (size_t i = 0; i < file.variables.size(); ++i)
    {
        const AiVariable& v = file.variables[i];
        // Same test as in the packed size above. An array of one element still writes its
        // dimension, since its shape is 0x40000001 and not 1.
        if (shapes[i] != 1)
        {
            for (uint32_t d : v.dims)
            {
                PutU32(out, d);
            }
        }
        const size_t words = uint64_t{v.count} * AiPackedSize(v.typeId) / 4;
        for (size_t w = 0; w < words; ++w)
        {
            // The count decides how many words are written: missing values become 0 and surplus
            // ones are ignored.
            PutU32(out, w < v.values.size() ? v.values[w] : 0);
        }
    }
    l.trackKeys = Size32(out.size());
    for (uint32_t key : file.tracks)
    {
        PutU32(out, key);
    }
    // With neither events nor a count given, the file ends after the track keys. A count alone
    // writes its word with no keys behind it.
    if (file.events || file.eventCount)
    {
        const std::vector<uint32_t> keys = file.events.value_or(std::vector<uint32_t>{});
        PutU32(out, file.eventCount.value_or(Size32(keys.size())));
        for (uint32_t key : keys)
        {
            PutU32(out, key);
        }
    }
    return l;
}

std::map<std::string, AiVarInfo> AiVariableMap(const AiVariablesFile& file)
{
    // Offsets do not depend on the layout, so either would do here; the streamed one writes less.
    const AiVariablesLayout layout = LayOutAiVariables(file, AiLayout::Streamed);
    std::map<std::string, AiVarInfo> map;
    for (size_t i = 0; i < file.variables.size(); ++i)
    {
        // A repeated name keeps the offset and type of its last variable.
        map[file.variables[i].name] = {layout.offsets[i], file.variables[i].typeId};
    }
    return map;
}

std::vector<uint8_t> WriteAiTranslationText(const std::vector<AiDynEntry>& entries, int version)
{
    std::string text = "Version #" + std::to_string(version) + "\n";
    char hex[16];
    for (const AiDynEntry& e : entries)
    {
        text += "ID=" + std::to_string(e.id) + "\n";
        text += "Name\n";
        // Keys are written in lowercase hexadecimal without a prefix, while the ids, counts and
        // types are decimal.
        std::snprintf(hex, sizeof hex, "%x", e.modelKey);
        text += std::string("MODEL=") + hex + "\n";
        std::snprintf(hex, sizeof hex, "%x", e.fileKey);
        text += std::string("File=") + hex + "\n";
        text += "NBParam=" + std::to_string(e.paramCount.value_or(Size32(e.paramTypes.size()))) + "\n";
        text += "ReturnType=" + std::to_string(e.returnType) + "\n";
        for (uint32_t type : e.paramTypes)
        {
            text += "ParamType=" + std::to_string(type) + "\n";
        }
        text += "\n";
    }
    std::vector<uint8_t> out(text.begin(), text.end());
    // The text ends with a zero byte, which is part of the file's size.
    out.push_back(0);
    return out;
}

std::vector<uint8_t> WriteAiTranslationBinary(const std::vector<AiDynEntry>& entries, std::optional<uint32_t> count)
{
    std::vector<uint8_t> out;
    PutU32(out, count.value_or(Size32(entries.size())));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const AiDynEntry& e = entries[i];
        PutU32(out, Size32(i));
        PutU32(out, e.id);
        PutU32(out, e.modelKey);
        PutU32(out, e.fileKey);
        PutU32(out, e.paramCount.value_or(Size32(e.paramTypes.size())));
        PutU32(out, e.returnType);
        // The parameter types fill sixteen fixed slots, zero where none is given, so an entry is
        // always 22 words or 88 bytes.
        for (size_t p = 0; p < 16; ++p)
        {
            PutU32(out, p < e.paramTypes.size() ? e.paramTypes[p] : 0);
        }
    }
    return out;
}

namespace
{
// Order matters here: instance, model, own variables, parts, then the functions of variables. Key
// 0 stands for no file and is skipped, and when a key repeats, the first file under it stays.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> InLoadOrder(const AiFileSet& files)
{
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> all;
    auto add = [&](uint32_t key, const std::vector<uint8_t>& bytes)
    {
        const bool known = std::any_of(all.begin(), all.end(), [&](const auto& f) { return f.first == key; });
        if (key != 0 && !known)
        {
            all.emplace_back(key, bytes);
        }
    };
    add(files.instanceKey, files.instance);
    add(files.modelKey, files.model);
    add(files.ownVariablesKey, files.ownVariables);
    for (const auto& [key, bytes] : files.parts)
    {
        add(key, bytes);
    }
    for (const auto& [key, bytes] : files.variableFunctions)
    {
        add(key, bytes);
    }
    return all;
}

void AddItems(BigArchive& archive, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& files)
{
    // A block is created even for an empty file list, so the last block exists once this returns;
    // PlaceAiFilesInBin relies on that.
    if (archive.fatBlocks.empty())
    {
        archive.fatBlocks.emplace_back();
    }
    for (const auto& [key, bytes] : files)
    {
        // The target is the index that the item is about to get, so the entry has to be added
        // before the item.
        archive.fatBlocks.back().push_back({key, ItemTarget(Size32(archive.items.size()))});
        archive.items.push_back({bytes, false});
    }
}
} // namespace

void PlaceAiFilesAsItems(BigArchive& archive, const AiFileSet& files)
{
    AddItems(archive, InLoadOrder(files));
}

void PlaceAiFilesInBin(BigArchive& archive, const AiFileSet& files)
{
    const auto all = InLoadOrder(files);
    // The files are stored as items as well as in the bin, so each key also has an entry of its
    // own.
    AddItems(archive, all);
    BigBin bin;
    for (const auto& [key, bytes] : all)
    {
        bin.files.push_back({key, bytes, {}, 0});
    }
    // The bin's key derives from the instance key, and its target is the index taken before the
    // bin is appended.
    archive.fatBlocks.back().push_back({BinKeyOfItem(files.instanceKey), BinTarget(Size32(archive.bins.size()))});
    archive.bins.push_back(bin);
    // The last block needs just one size table entry, however many bins are added to it, so a
    // later call finds the existing one.
    const bool sizes = std::any_of(archive.fatBlocks.back().begin(), archive.fatBlocks.back().end(),
                                   [](const FatEntry& e) { return e.key == kBinSizeTableKey; });
    if (!sizes)
    {
        archive.fatBlocks.back().push_back({kBinSizeTableKey, BinSizeTableTarget()});
    }
}

} // namespace tvm_tools
