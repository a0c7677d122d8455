// stand-in: see texture.h.
#include "engine/display/texture.h"

namespace
{
std::vector<TEX_Texture>& Table()
{
    static std::vector<TEX_Texture> table;
    return table;
}
} // namespace

TEX_Texture* TEX_FindTexture(std::uint32_t key)
{
    for (TEX_Texture& texture : Table())
    {
        if (texture.key == key)
            return &texture;
    }
    return nullptr;
}

void TEX_StandInSetTextures(const std::vector<TEX_Texture>& textures)
{
    Table() = textures;
    for (std::size_t i = 0; i < Table().size(); ++i)
        Table()[i].index = static_cast<std::int16_t>(i);
}
