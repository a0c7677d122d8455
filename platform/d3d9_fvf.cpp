// Flexible vertex formats as the elements of stream 0.
#include "platform/d3d9_control.h"
#include "platform/d3d9_resources.h"

namespace
{
// Coordinate sets' sizes: bits 16 + 2 n of the format give 2, 3, 4 or 1 floats.
BYTE TexCoordType(DWORD fvf, DWORD set)
{
    // Set 1, for example, is read from bits 18 and 19. The code is not the float count: 0 stands
    // for two floats and 3 for one.
    switch ((fvf >> (16 + set * 2)) & 3)
    {
    case 1:
        return D3DDECLTYPE_FLOAT3;
    case 2:
        return D3DDECLTYPE_FLOAT4;
    case 3:
        return D3DDECLTYPE_FLOAT1;
    default:
        return D3DDECLTYPE_FLOAT2;
    }
}
} // namespace

std::vector<D3DVERTEXELEMENT9> PLAT_D3D_FvfElements(DWORD fvf)
{
    // Elements are packed without gaps in the order of the tests below, because `add` advances the
    // running offset by each element's size. Reordering the tests would move every later element.
    std::vector<D3DVERTEXELEMENT9> elements;
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index)
    {
        elements.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + PLAT_D3D_DeclTypeSize(type));
    };
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        break;
    case D3DFVF_XYZRHW:
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
        break;
    default:
        // Blended and other positions are not used by the renderer.
        return {};
    }
    if (fvf & D3DFVF_NORMAL)
    {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    }
    if (fvf & D3DFVF_PSIZE)
    {
        add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    }
    if (fvf & D3DFVF_DIFFUSE)
    {
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    }
    if (fvf & D3DFVF_SPECULAR)
    {
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    }
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can hold more than the eight sets allowed, and such a format yields no
    // elements at all.
    if (sets > 8)
    {
        return {};
    }
    for (DWORD set = 0; set < sets; ++set)
    {
        add(TexCoordType(fvf, set), D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(set));
    }
    return elements;
}

UINT PLAT_D3D_FvfStride(DWORD fvf)
{
    UINT stride = 0;
    for (const D3DVERTEXELEMENT9& element : PLAT_D3D_FvfElements(fvf))
    {
        // Offsets only grow, so the last element's end is the stride. Position, diffuse and one
        // two-float set end at 12, 16 and 24, giving 24. A rejected format gives 0.
        stride = element.Offset + PLAT_D3D_DeclTypeSize(element.Type);
    }
    return stride;
}
