// The modifier list of an object stream (records of type id, stored flags, the target mask when flag
// 0x20000000 is set and the type's block, ended by 0xFFFFFFFF) and the blocks of the core types: two-bone
// IK (25), force source (27), voice messages (35), sector (36), music zone (15), render record (6), level
// animation (37) and inert (16), in every
// version form their loaders read. Written from the stream layouts, not from the loaders' records.
//
// Knobs: the other byte order and the compact (speed-mode) form come in a ModifierForm; counts can be
// forced apart from the arrays; a record may carry any type id; a list is cut at any byte by resizing it.
#pragma once

#include "tools/archive/effectblocks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tvm_tools
{

struct ModifierForm
{
    bool swapped = false;
    // The speed-mode form: the words the loaders read as streamed-absent are left out.
    bool compact = false;
};

struct ModifierRecordDesc
{
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t mask = 0; // written when flags has 0x20000000
    std::vector<uint8_t> block;
};

// A type's block in the form asked for.
using ModifierBlockWriter = std::function<std::vector<uint8_t>(const ModifierForm&)>;
// A typed block description with its writer.
template <class Block>
ModifierBlockWriter TypedBlock(Block b, std::vector<uint8_t> (*write)(const Block&, const ModifierForm&))
{
    return [b = std::move(b), write](const ModifierForm& form) { return write(b, form); };
}
// 32-bit words, the same in both forms (the blocks whose writers give words).
ModifierBlockWriter WordsBlock(std::vector<uint32_t> words);

// An empty block in the form's byte order, and three floats written into it: the helpers of every type's
// writer.
BlockOut ModifierBlockOut(const ModifierForm& form);
void WriteBlockVector(BlockOut& out, const float (&v)[3]);

// The records then the terminator.
std::vector<uint8_t> WriteModifierList(const std::vector<ModifierRecordDesc>& records, const ModifierForm& form);

struct IkBlock
{
    uint32_t storedWord = 0;
    float reach = 1.0f;
};
std::vector<uint8_t> WriteIkBlock(const IkBlock& b, const ModifierForm& form);

struct ForceSourceBlock
{
    uint32_t version = 0;       // the modifier's; only 0 carries the source
    uint32_t sourceVersion = 3; // 0 to 3
    float minStrength = 0, maxStrength = 1;
    float noise[3]{}; // bias, jitter, amplitude jitter
    float strengthFrequency = 1, halfWidth = 1, halfHeight = 1, angleAmplitude = 0, angleFrequency = 0;
    uint32_t zone = 0, radial = 0; // version 1
    float innerRadius = 0, outerRadius = 0;
    uint32_t fixedDirection = 0; // version 2
    uint32_t followMotion = 0;   // version 3
    float followFactor = 0;
};
std::vector<uint8_t> WriteForceSourceBlock(const ForceSourceBlock& b, const ModifierForm& form);

struct VoiceBlock
{
    uint32_t id = 0;
    std::vector<uint32_t> editorIds;
    std::optional<uint32_t> count;
};
std::vector<uint8_t> WriteVoiceBlock(const VoiceBlock& b, const ModifierForm& form);

struct SectorBlock
{
    uint32_t version = 2;
    uint32_t mode = 0, keyA = 0, keyB = 0, state = 0; // from version 1
    uint32_t listKey = 0xFFFFFFFF;                    // from version 2 in mode 0
};
std::vector<uint8_t> WriteSectorBlock(const SectorBlock& b, const ModifierForm& form);

struct MusicZoneShapeDesc
{
    uint8_t shape = 1; // 1 box (maximum then minimum corner), 2 sphere; others carry no data
    float first[3]{};
    float second[3]{}; // the box's minimum corner
    float radius = 0;
};

struct MusicZoneMessageDesc
{
    uint32_t editorId = 0;
    int32_t row = 0;
};

struct MusicZoneBlock
{
    uint32_t version = 4; // 3 and 4 carry the body; others carry size bytes
    uint32_t flags = 0;
    std::vector<MusicZoneMessageDesc> enter, leave;
    std::optional<uint32_t> enterCount, leaveCount;
    MusicZoneShapeDesc zone;
    MusicZoneShapeDesc exit;      // written with leave messages outside crossing mode (0x10)
    std::optional<uint32_t> size; // the body's bytes when unset
    std::vector<uint8_t> skipped; // the body of another version
};
std::vector<uint8_t> WriteMusicZoneBlock(const MusicZoneBlock& b, const ModifierForm& form);

struct InertBlock
{
    uint32_t tag = 0x100; // any other tag is the whole block
    uint32_t state = 0;
    int32_t integer = 1;
    float floats[2]{10.0f, 0.5f};
    uint32_t word = 0;
    int32_t integers[2]{300, 50};
    float lastFloat = 0.5f;
    uint32_t lastWord = 0;
};
std::vector<uint8_t> WriteInertBlock(const InertBlock& b, const ModifierForm& form);

struct RenderRecordBlock
{
    uint32_t flags = 0x45184;
    uint32_t textureKey = 0xFFFFFFFF;
    float values[2]{1.0f, 1.0f};
    uint32_t indexWord = 0xFFFFFFFF; // replaced by the loader
    uint32_t words[3]{0x40000000, 0, 0};
    float vector[3]{};
    uint32_t moreWords[2]{0x3F800000, 0};
    uint8_t byte = 0;
};
// The skipped words and the padding are left out in the compact form.
std::vector<uint8_t> WriteRenderRecordBlock(const RenderRecordBlock& b, const ModifierForm& form);

struct LevelAnimBlock
{
    uint32_t version = 1;
    uint32_t axisFlags = 0x3;
    uint32_t kind = 0;
    uint32_t level = 0;
    float values[8]{}; // A to H; kind 1 writes D and H as bytes
};
std::vector<uint8_t> WriteLevelAnimBlock(const LevelAnimBlock& b, const ModifierForm& form);

} // namespace tvm_tools
