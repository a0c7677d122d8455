// Writer of the material (type 5) and material list (type 4) bodies of graphic-object blocks, written from
// the stored format: plain or streamed (the fields of the plain form only left out), little-endian or
// byte-swapped. Counts and the "more" words are written as given unless left at -1, so that a test can
// make them lie.
#pragma once

#include "tools/display/texblockwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// A level record: the more word (-1: non-zero for every level but the last), the parameter (16 bits
// before version 7, 32 from it), flags, U and V words, the colour word (version 3 and up), texture key.
struct MaterialLevel
{
    int32_t more = -1;
    uint32_t parameter = 0;
    uint32_t flags = 0;
    uint32_t uWord = 0;
    uint32_t vWord = 0;
    uint32_t colourWord = 0;
    uint32_t textureKey = 0xFFFFFFFF;
};

struct Material
{
    uint32_t version = 8;
    uint32_t colour = 0;
    uint32_t wordA = 0; // version 8
    uint32_t wordB = 0; // version 8
    uint32_t materialFlags = 0;
    int64_t levelsFollow = -1; // -1: 1 when there are levels
    uint32_t elementFlags = 0;
    // Version 1 has the extra plain-form word only in a block of 64 bytes in all.
    bool version1ExtraWord = false;
    std::vector<MaterialLevel> levels;
};
std::vector<uint8_t> MaterialBody(const Material& material, const TexForm& form);

// The count (the number of keys unless set), then the keys (0xFFFFFFFF leaves a slot empty).
struct MaterialList
{
    int64_t count = -1;
    std::vector<uint32_t> keys;
};
std::vector<uint8_t> MaterialListBody(const MaterialList& list, const TexForm& form);

} // namespace tvm_tools
