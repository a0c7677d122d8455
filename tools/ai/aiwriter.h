// Writer of the AI files (model files, ".ova", ".ofc", ".ttt" in text and binary form, instance files)
// in both layouts, and their placement in an engine archive. Written from the stored formats alone:
// every field little-endian, one at a time. Knobs override any count so that tests can build bad files;
// the layout accessors name where each field landed, for patches.
#pragma once

#include "tools/ai/aiassembler.h"
#include "tools/archive/bigwriter.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tvm_tools
{

enum class AiLayout : uint8_t
{
    Full,     // read directly
    Streamed, // read from a bin in speed mode
};

struct AiModelEntry
{
    uint32_t key = 0;
    std::string extension; // 4 characters: ".ova", ".ofc", ".ttt" or any other
};
std::vector<uint8_t> WriteAiModelFile(const std::vector<AiModelEntry>& entries);

// The instance file: model key, variables key (0 or 0xFFFFFFFF for none).
std::vector<uint8_t> WriteAiInstanceFile(uint32_t modelKey, uint32_t variablesKey);

struct AiFunctionFile
{
    uint32_t frameSize = 0;
    AiNodes nodes;                       // with their data block
    std::vector<AiNode> spareNodes;      // full layout only
    std::vector<uint8_t> records;        // full layout: 40-byte records after the data (any length)
    bool writeRecords = false;           // writes K and the records (full layout)
    std::optional<uint32_t> nodeBytes;   // N
    std::optional<uint32_t> spareBytes;  // M
    std::optional<uint32_t> dataBytes;   // L
    std::optional<uint32_t> recordBytes; // K
};

struct AiFunctionLayout
{
    std::vector<uint8_t> bytes;
    uint32_t nodeBytes = 0; // offset of N
    uint32_t firstNode = 0;
    uint32_t dataBytes = 0; // offset of L
    uint32_t Node(size_t i) const { return firstNode + 8 * static_cast<uint32_t>(i); }
};
AiFunctionLayout LayOutAiFunction(const AiFunctionFile& file, AiLayout layout);
// One node in its 8 stored bytes (operand, field, flags, kind); the nodes one after the other.
void PutNode(std::vector<uint8_t>& out, const AiNode& node);
std::vector<uint8_t> AiNodeBytes(const std::vector<AiNode>& nodes);

struct AiVariable
{
    std::string name; // its CRC-32 name id is written (full: the name itself)
    uint16_t typeId = 33;
    std::vector<uint32_t> dims; // dimension words, outermost first (none for a scalar)
    uint32_t count = 1;         // elements
    uint16_t flags = 0;
    std::vector<uint32_t> values;   // the packed element words (zeros when short)
    std::optional<uint32_t> shape;  // overrides the shape word
    std::optional<uint32_t> offset; // overrides the laid-out offset
};

AiVariable AiScalar(const std::string& name, uint16_t typeId, std::vector<uint32_t> values = {}, uint16_t flags = 0);
// An array: the element count is the product of the dimensions.
AiVariable AiArray(const std::string& name, uint16_t typeId, std::vector<uint32_t> dims,
                   std::vector<uint32_t> values = {});

struct AiDebugRecord
{
    std::optional<std::string> first;  // word A nonzero and its string
    std::optional<std::string> second; // word B nonzero and its string
};

struct AiVariablesFile
{
    uint32_t header = 0;
    std::vector<AiVariable> variables;
    bool names = true;                // name count = descriptor count, else 0
    std::vector<AiDebugRecord> debug; // full layout only
    std::array<uint32_t, 5> tracks{};
    std::optional<std::vector<uint32_t>> events; // E and its keys, when present
    std::optional<uint32_t> descriptorBytes;     // D
    std::optional<uint32_t> nameCount;           // C
    std::optional<uint32_t> debugCount;          // R
    std::optional<uint32_t> blockSize;           // B
    std::optional<uint32_t> eventCount;          // E
};

struct AiVariablesLayout
{
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets; // of each variable in the block
    uint32_t blockSize = 0;
    uint32_t descriptorBytes = 0; // offset of D
    uint32_t firstDescriptor = 0;
    uint32_t nameCount = 0;     // offset of C
    uint32_t blockSizeWord = 0; // offset of B
    uint32_t firstValue = 0;
    uint32_t trackKeys = 0; // offset of the first track key
    uint32_t Descriptor(size_t i) const { return firstDescriptor + 12 * static_cast<uint32_t>(i); }
};
AiVariablesLayout LayOutAiVariables(const AiVariablesFile& file, AiLayout layout);
// The packed size of one element of the type: 0 for the 12-byte types other than vectors.
uint32_t AiPackedSize(uint16_t typeId);
uint32_t AiTypeSize(uint16_t typeId);
// The system's CRC-32 of a variable name: its 30-byte field with the last byte 0.
uint32_t AiNameId(const std::string& name);
// Each variable's laid-out offset and type, by name, for the assembler.
std::map<std::string, AiVarInfo> AiVariableMap(const AiVariablesFile& file);

struct AiDynEntry
{
    uint32_t id = 0;
    uint32_t modelKey = 0;
    uint32_t fileKey = 0;
    uint32_t returnType = 0;
    std::vector<uint32_t> paramTypes;
    std::optional<uint32_t> paramCount; // NBParam
};
std::vector<uint8_t> WriteAiTranslationText(const std::vector<AiDynEntry>& entries, int version = 1);
std::vector<uint8_t> WriteAiTranslationBinary(const std::vector<AiDynEntry>& entries,
                                              std::optional<uint32_t> count = {});

// A model with its instance as files under keys: the placement helpers put them in an archive.
struct AiFileSet
{
    uint32_t instanceKey = 0;
    std::vector<uint8_t> instance;
    uint32_t modelKey = 0;
    std::vector<uint8_t> model;
    uint32_t ownVariablesKey = 0; // 0: none
    std::vector<uint8_t> ownVariables;
    // The model's parts in model-file order, then the functions that only the variables name.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> parts;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> variableFunctions;
};
// Every file as a direct item, each key in the FAT.
void PlaceAiFilesAsItems(BigArchive& archive, const AiFileSet& files);
// The files in the bin of the instance key, in the order the loader asks for them; every key is in the
// FAT too (as a direct item), and the bin key and the bin-size table.
void PlaceAiFilesInBin(BigArchive& archive, const AiFileSet& files);

} // namespace tvm_tools
