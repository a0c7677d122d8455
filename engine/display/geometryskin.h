// The skin of a geometry: bones with their bind matrices and weighted vertices, read from the skin block
// that follows the 0xC0DE2002 word of a geometry block.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/loading/readers.h"

#include <cstdint>

inline constexpr std::uint32_t DISP_SKIN_MAGIC = 0xC0DE2002;

struct DISP_Bone
{
    std::uint16_t channel; // the skeleton's bone that moves this one
    MATH_Matrix bind;
    std::uint16_t weightCount;
    // weightCount floats, each carrying its vertex index in the low 16 bits, then four zero words.
    std::uint32_t* weights;
};

struct DISP_Skin
{
    std::uint16_t word;
    std::uint16_t boneCount;
    DISP_Bone* bones;
};

// Bones are stored last-first: the first one read goes into the last slot. Returns the bytes read and the
// new skin, or 0 and null (one logged line) when a count runs past the block.
std::uint32_t DISP_Geometry_ReadSkin(LOA_Cursor* cursor, DISP_Skin** skin);
void DISP_Geometry_FreeSkin(DISP_Skin* skin);
