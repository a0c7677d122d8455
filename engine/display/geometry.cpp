#include "engine/display/geometry.h"

namespace
{
std::uint32_t SetBit(std::uint32_t flags, std::uint32_t bit, bool on)
{
    return on ? flags | bit : flags & ~bit;
}

void Clamp(std::uint16_t* indices, std::uint32_t count)
{
    if (count == 0)
    {
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (indices[i] >= count)
        {
            indices[i] = static_cast<std::uint16_t>(count - 1);
        }
    }
}
} // namespace

std::uint32_t DISP_Geometry_NormaliseFlags(std::uint32_t flags)
{
    flags = SetBit(flags, 0x1000, (flags & 0x3000) && !(flags & 0x4000));
    flags = SetBit(flags, 0x8000, flags & 0x18000);
    flags = SetBit(flags, 0x10, flags & 0x50);
    flags = SetBit(flags, 0x4, (flags & 0x24) && !(flags & 0x10));
    flags = SetBit(flags, 0x80, (flags & 0x80) && !(flags & 0x200));
    flags = SetBit(flags, 0x100, (flags & 0x100) && !(flags & 0x400));
    return flags;
}

void DISP_Geometry_ClampFaces(DISP_Face* faces, std::uint32_t faceCount, std::uint32_t vertexCount,
                              std::uint32_t coordinateCount)
{
    for (std::uint32_t f = 0; f < faceCount; ++f)
    {
        Clamp(faces[f].vertices, vertexCount);
        Clamp(faces[f].coordinates, coordinateCount);
    }
}
