/*
 * Names a draw's texture by its size alone: the first list entry of equal width and height wins,
 * so the entries must differ in size.
 */
#include "tests/pc/main/demo_textures_drawn.h"

int TextureDrawn(const JournalDraw& draw, const std::vector<tvm_tools::DemoTexture>& textures)
{
    const std::pair<unsigned, unsigned> size = JournalTextureSize(draw.texture);
    for (std::size_t i = 0; i < textures.size(); ++i)
    {
        if (size == std::make_pair(unsigned{textures[i].width}, unsigned{textures[i].height}))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<int> TexturesDrawn(const std::vector<JournalDraw>& draws,
                               const std::vector<tvm_tools::DemoTexture>& textures)
{
    std::vector<int> found;
    for (const JournalDraw& draw : draws)
    {
        // Place 0 is a match, so only -1 is dropped; a texture drawn twice is listed twice.
        if (const int texture = TextureDrawn(draw, textures); texture >= 0)
        {
            found.push_back(texture);
        }
    }
    return found;
}
