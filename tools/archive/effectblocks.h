// The stream blocks of the effects modifiers (particle drivers, effect sequences, halos...), built field
// by field in every version form their loaders read. Some blocks hold single bytes and 16-bit fields, so
// a block is a byte vector; the modifier record framing (type, flags, mask) goes in front of it.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace tvm_tools
{

class BlockOut
{
public:
    BlockOut& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    BlockOut& U16(uint16_t v)
    {
        return swapped ? U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v))
                       : U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8));
    }
    BlockOut& U32(uint32_t v)
    {
        return swapped ? U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v))
                       : U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16));
    }
    BlockOut& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    BlockOut& F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }
    BlockOut& Zeros(uint32_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }

    std::vector<uint8_t> bytes;
    // The other byte order: every 16- and 32-bit field high byte first.
    bool swapped = false;
};

// A modifier record: type, stored flags, then the block.
std::vector<uint8_t> ModifierRecord(uint32_t type, uint32_t flags, const std::vector<uint8_t>& block);

struct EmitterBlock
{
    uint32_t version = 2;
    int32_t key = 0;
    uint32_t flags = 0;
    uint8_t value3 = 0;
    uint8_t value4 = 0;
    std::vector<uint16_t> indices{}; // written for version 1 when flags 0x2 or 0x4 is set
    bool writeIndices = false;
    uint32_t targetKey = 0xFFFFFFFF;
};
std::vector<uint8_t> WriteEmitterBlock(const EmitterBlock& b);

struct BurstBlock
{
    uint32_t flags = 0;
    float thresholdMin = 0, thresholdMax = 0;
    float secondMin = 0, secondMax = 0;
    float periodMin = 1, periodMax = 1;
    uint32_t targetKey = 0xFFFFFFFF;
};
std::vector<uint8_t> WriteBurstBlock(const BurstBlock& b);

struct EffectSeqBlock
{
    struct Emitter
    {
        uint32_t key = 0, channel = 0xFFFFFFFF, flags = 0;
        float offset[3]{}, rotation[3]{};
        uint32_t generatorKey = 0;
    };
    struct Fade
    {
        uint32_t key = 0, materialIndex = 0, levelIndex = 0, flags = 0;
        int32_t from = 0, to = 0;
        float duration = 0;
    };
    struct Link
    {
        uint32_t key = 0;
        float start = 0, duration = 0; // the duration only in the timed form (version not 0)
    };
    struct Sequence
    {
        uint32_t key = 0, flags = 0;
        std::vector<Link> emitterLinks{}, fadeLinks{};
    };
    uint32_t version = 1;
    std::vector<Emitter> emitters;
    std::vector<Fade> fades;
    std::vector<Sequence> sequences;
};
std::vector<uint8_t> WriteEffectSeqBlock(const EffectSeqBlock& b);

// The renderer-option values of zones, gates and proximity blends; only those the flags select are written.
struct RenderSettingsDesc
{
    uint32_t tint = 0, overlay = 0;
    uint32_t option21[6]{};
    uint32_t option22 = 0;
    float option27First = 0, option27Fourth = 0;
    uint32_t option27Second = 0, option27Third = 0, option27Fifth = 0, option27Sixth = 0;
    uint32_t stored[3]{};
    float option8 = 0;
};
// The flags (8 bits when narrow, else 16) and then the selected values in the stream's order.
void WriteRenderSettings(BlockOut& out, uint32_t flags, bool narrow, const RenderSettingsDesc& s);

struct ZoneBlock
{
    uint32_t version = 2;
    uint32_t flags = 0;
    RenderSettingsDesc values;
    uint32_t oldColour = 0;             // below version 2
    std::vector<uint32_t> portalKeys{}; // the count is written as given
};
std::vector<uint8_t> WriteZoneBlock(const ZoneBlock& b);

struct GateSideDesc
{
    uint32_t flags = 0;
    float threshold = 0, fadeIn = 0, fadeOut = 0, hold = 0;
    uint32_t option21[6]{};
    uint32_t extra[2]{};
};
struct GateBlock
{
    uint32_t version = 3;
    uint8_t axis = 0;
    uint8_t viewFlags = 0;
    GateSideDesc a, b;
    float extraTime = 0;
};
std::vector<uint8_t> WriteGateBlock(const GateBlock& b);

struct ProximityBlock
{
    uint32_t version = 1;
    uint32_t flags = 0;
    float inner = 0, outer = 0;
    uint32_t targetKey = 0xFFFFFFFF;
    RenderSettingsDesc values;
};
std::vector<uint8_t> WriteProximityBlock(const ProximityBlock& b);

struct RibbonBlock
{
    uint32_t version = 2;
    int32_t key = 0;
    float offset[3]{};
    int32_t capacity = 4;
    float startTip = 0.1f, startWidth = 0.05f, endTip = 0.1f, endWidth = 0.05f;
    uint32_t startColour = 0xFFFFFFFF, endColour = 0;
    int32_t middleIndex = 1; // version 2
    float middleTip = 0.1f, middleWidth = 0.05f;
    uint32_t middleColour = 0x80808080;
    uint32_t materialKey = 0xFFFFFFFF;
};
std::vector<uint8_t> WriteRibbonBlock(const RibbonBlock& b);

// The bone trail: the leading word is left out in the compact form.
struct TrailBlock
{
    bool compact = false;
    uint32_t version = 4;
    uint32_t flags = 0;
    struct Bone
    {
        uint32_t index = 0;
        float length = 1;
    };
    std::vector<Bone> bones{};
    int32_t lyingCount = -1; // written in place of the bone count when not negative
    uint32_t materialKey = 0xFFFFFFFF;
    uint32_t axisMode = 0;  // version 1
    float samplePeriod = 0; // version 2
    int32_t trailKey = 0;   // version 3
    float offset[3]{};      // version 4
};
std::vector<uint8_t> WriteTrailBlock(const TrailBlock& b);

// The sprite field in the form of its mode and version; the compact form leaves out the editor fields.
struct SpriteFieldBlock
{
    bool compact = false;
    uint32_t version = 7;
    uint32_t flags = 0;
    uint32_t mode = 0;
    int32_t countA = 1, countB = 1; // modes 0, 1, 2, 5
    struct Stored
    {
        float base[3]{}, direction[3]{};
    };
    std::vector<Stored> stored{}; // mode 3
    // Mode 4: the 16-bit count, the reference, the option bits and bone index, the skin records (from
    // version 7; before it one editor word each).
    int16_t skinnedCount = 0;
    uint32_t referenceKey = 0xFFFFFFFF;
    uint16_t options = 0, bone = 0;
    struct Skin
    {
        float position[3]{};
        uint8_t bones[4]{}, weights[4]{};
    };
    std::vector<Skin> skin{};
    int32_t lyingCount = -1; // written in place of the stored or skin count when not negative
    float params[13] = {1, 0, 0, 0.1f, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    uint32_t rootColour = 0xFFFFFFFF, tipColour = 0xFFFFFFFF, baseColour = 0;
    uint32_t materialKey = 0xFFFFFFFF;
    int32_t key = 0; // version 2
};
std::vector<uint8_t> WriteSpriteFieldBlock(const SpriteFieldBlock& b);

// The halo sprite; before version 3 two skipped words follow the halo size and the size.
struct HaloBlock
{
    uint32_t version = 3;
    float haloSize = 0.3f, size = 4.0f, cameraOffset = 1.0f;
    float point[3]{};
    float minimum = 255, maximum = 255;
    uint32_t materialKey = 0xFFFFFFFF;
};
std::vector<uint8_t> WriteHaloBlock(const HaloBlock& b);

// The heat source: its offset from the object, then the shimmer's width, height and radius.
struct HeatSourceBlock
{
    float offset[3]{};
    float width = 1.0f, height = 1.0f, radius = 10.0f;
};
std::vector<uint8_t> WriteHeatSourceBlock(const HeatSourceBlock& b);

// The multi-kind effect: the kind's fields in the form the version gives (unread fields are not written).
struct EffectBlock
{
    struct Entry
    {
        uint32_t a[7]{}, b[7]{}, c = 0;
        float d = 0, e = 0;
        uint8_t f = 0, g[7]{}, h = 0;
    };
    uint32_t version = 25;
    int32_t key = 0;
    uint32_t kind = 0;
    // Kind 0.
    uint32_t options = 0;
    float values[12]{}; // words 33, 35, the unkept float, 164, 165, 167, 168, 170, 172, 176, 177, 179
    uint32_t objectKeys[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}; // words 6 to 9
    uint32_t word184 = 0, word37 = 0, word38 = 0, word39 = 0;
    std::vector<Entry> entries{};
    float word162 = 0;
    // Kind 1: object keys (in objectKeys), the delay and the four offsets.
    float delay = 0;
    float offsets[4][3]{};
    // Kind 2.
    float glareOffset[3]{};
    float sizeA = 1, sizeB = 1, value = 0;
    uint32_t viewScaled = 0;
    // Kind 3.
    uint32_t baseColour = 0xFFFFFFFF;
    int32_t childIndex = 0;
    // Kinds 4 and 5.
    float duration = 1;
    int32_t child = 0; // the texture child (4) or the first child (5)
    uint32_t lowestAlpha = 0, highestAlpha = 255;
    int32_t childCount = 1;
    int32_t type30Key = -1, type30Offset = 0, type47Key = -1, startAlpha = 0;
    // Kind 6.
    uint32_t intensity = 255, shadingFlag = 0;
};
std::vector<uint8_t> WriteEffectBlock(const EffectBlock& b);

} // namespace tvm_tools
