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

// Type 10: the letter capacity, the whole body.
std::vector<uint8_t> TextBody(uint32_t letterCapacity, const TexForm& form);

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

// Type 12: one word, the geometry's key, the element count (the number of elements given unless set),
// then per element its word (versions other than 0), its face count (likewise), per face six 16-bit
// indices (three vertices, three coordinates) and a word, and 4 skipped bytes (plain form only).
struct ElementSetFace
{
    std::array<uint16_t, 6> indices{};
    uint32_t word = 0;
};
struct ElementSetElement
{
    uint32_t word = 0;
    int64_t faceCount = -1;
    std::vector<ElementSetFace> faces;
};
struct ElementSet
{
    uint32_t version = 1;
    uint32_t word = 0;
    uint32_t geometryKey = 0xFFFFFFFF;
    int64_t elementCount = -1;
    std::vector<ElementSetElement> elements;
};
std::vector<uint8_t> ElementSetBody(const ElementSet& set, const TexForm& form);

// Type 1, versions 0 to 7, in the order of the stored format. Counts are written as given unless left at
// -1 (then the number of items given); each field that a version or form leaves out is left out.
struct GeometryFace
{
    std::array<uint16_t, 6> indices{}; // three vertices, three texture coordinates
    uint32_t word = 0;
};
struct GeometryStrip
{
    // Stored with bit 31 set (a pair count) or without (the count of words that the plain form skips
    // first, which is also the pair count).
    bool countWithBit31 = true;
    std::vector<std::array<uint16_t, 2>> pairs;
};
struct GeometryElement
{
    int64_t faceCount = -1;
    uint32_t material = 0;
    std::vector<GeometryFace> faces;
    uint32_t stripWord = 0;
    std::vector<GeometryStrip> strips;
};
struct GeometrySpriteList
{
    uint32_t wordB = 0; // stored first
    uint32_t wordA = 0;
    uint32_t material = 0;
    std::vector<std::array<uint16_t, 2>> pairs;
};
struct Geometry
{
    uint32_t version = 7;
    uint32_t flags = 0;      // versions 4 and up
    uint32_t extraFlags = 0; // version 7
    int64_t vertexCount = -1;
    int64_t colourCount = -1;
    uint32_t coloursPresent = 1; // versions 3 and up
    int64_t coordinateCount = -1;
    int64_t elementCount = -1;
    std::vector<uint8_t> skin;   // written after 0xC0DE2002 when not empty (else the word 0)
    uint32_t normalsPresent = 0; // versions 1 and up
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals; // written when normals are present, else zeros (plain)
    std::vector<uint32_t> colours;
    std::vector<std::array<float, 2>> coordinates;
    std::vector<GeometryElement> elements;
    uint32_t options = 0; // bit 0: strips
    int64_t spriteListCount = -1;
    std::vector<GeometrySpriteList> spriteLists; // in stored order (the reader fills the slots last-first)
    uint32_t bufferKey = 0xFFFFFFFF;             // version 7, plain form
};
std::vector<uint8_t> GeometryBody(const Geometry& geometry, const TexForm& form);

// A geometry's hardware buffer data (the body's extra flags bit 3). The streamed form starts with the
// element header: the element count, then per element its material number and face count. Then the
// vertex-data length D (by default 8 plus the vertex bytes; 0 writes no vertex data), the vertex format,
// the vertex count and size (always little-endian) and the vertex bytes; the index word, and when it is
// not 0 each element's 16-bit indices.
struct GeometryBuffers
{
    std::vector<std::array<uint32_t, 2>> elements; // {material, face count}, streamed form only
    int64_t vertexLength = -1;
    uint32_t format = 0;
    uint32_t count = 0;
    uint32_t size = 0;
    std::vector<uint8_t> vertices;
    uint32_t indexWord = 1;
    std::vector<std::vector<uint16_t>> indices;
};
std::vector<uint8_t> GeometryBuffersBlock(const GeometryBuffers& buffers, const TexForm& form);

// Type 2, versions 0 to 10. Fog-volume entries (kind 3, versions 8 and 9 and up) are written with the
// count given unless it is left at -1.
struct LightFogEntry
{
    uint32_t key = 0xFFFFFFFF;
    std::array<float, 3> vector{};
};
struct LightFogBox
{
    std::array<float, 3> minimum{};
    std::array<float, 3> maximum{};
    std::array<uint32_t, 17> matrix{};
};
struct Light
{
    uint32_t version = 10;
    uint32_t flags = 0;
    uint32_t colour = 0;
    uint32_t secondColour = 0; // version 10
    float nearRadius = 1.0f;
    float farRadius = 10.0f;
    std::array<float, 2> parameters{};
    float value = 1.0f; // version 1 and up
    int64_t entryCount = -1;
    std::vector<LightFogEntry> entries;
    int64_t boxCount = -1;
    std::vector<LightFogBox> boxes;
};
std::vector<uint8_t> LightBody(const Light& light, const TexForm& form);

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
