// Writer of graphic-object blocks, written from the stored format: the 8-byte header (type number and
// version word), the bodies of the small types (level-of-detail selector, marker, two-texture parameter
// object) and the visual vertex-buffer block. Plain or streamed (fields of the plain form only left out),
// little-endian or byte-swapped; counts are written as given so that a test can make them lie.
#pragma once

#include "tools/display/texblockwriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tvm_tools
{

std::vector<uint8_t> GobjHeader(uint32_t type, uint32_t version, const TexForm& form);

// Type 8: the count byte, a padding byte (plain form only), six thresholds, then the keys as given.
struct DetailSelector
{
    uint8_t count = 0;
    std::array<uint8_t, 6> thresholds{};
    std::vector<uint32_t> keys;
};
std::vector<uint8_t> DetailSelectorBody(const DetailSelector& selector, const TexForm& form);

// Type 6: four words.
std::vector<uint8_t> MarkerBody(const std::array<uint32_t, 4>& words, const TexForm& form);

// Type 13: version 0 has five parameter words; later versions 21 parameter words with the two texture
// keys placed after the twentieth.
struct TwoTextureObject
{
    uint32_t version = 1;
    std::vector<uint32_t> words;
    uint32_t firstKey = 0xFFFFFFFF;
    uint32_t secondKey = 0xFFFFFFFF;
};
std::vector<uint8_t> TwoTextureBody(const TwoTextureObject& object, const TexForm& form);

// The visual vertex-buffer block: first word, length L (from the vertex count on; by default 8 plus the
// vertex bytes), then the vertex count and size, always little-endian, and the vertex bytes.
struct VisualBuffer
{
    uint32_t first = 1;
    int64_t length = -1;
    uint32_t count = 0;
    uint32_t size = 0;
    std::vector<uint8_t> vertices;
};
std::vector<uint8_t> VisualBufferBlock(const VisualBuffer& buffer, const TexForm& form);

// A geometry's skin block (after the 0xC0DE2002 word): a 16-bit word, the 16-bit bone count (the number
// of bones given unless set), then the bones in stored order, each with its channel, weighted-vertex count
// (likewise), 68-byte matrix record (17 words) and weight words.
struct SkinBone
{
    uint16_t channel = 0;
    int32_t weightCount = -1;
    std::array<uint32_t, 17> matrix{};
    std::vector<uint32_t> weights;
};
struct Skin
{
    uint16_t word = 0;
    int32_t boneCount = -1;
    std::vector<SkinBone> bones;
};
std::vector<uint8_t> SkinBlock(const Skin& skin, const TexForm& form);

} // namespace tvm_tools
