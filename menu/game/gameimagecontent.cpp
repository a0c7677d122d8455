/*
 * Draws an image content as one textured quad. Draw asks the context to compose the frame state
 * from the content's own state, then takes corner colours, rotation and box from the result,
 * scales the box to page fractions and hands the quad to MENU_DrawQuad. SetBox overrides the box
 * alone, so colours and rotation still follow the composed state.
 */
#include "menu/game/gameimagecontent.h"

#include "engine/display/texture.h"
#include "menu/game/menuquad.h"
#include "menu/menudrawcontext.h"
#include "menu/menumaterial.h"
#include "menu/menupage.h"

namespace
{
// The highlight travels inside the rotation as an added 10000. The test at 9000 leaves room for
// negative angles: -90 arrives as 9910 and is still recognised.
constexpr float kHighlightMark = 9000.0f;
constexpr float kHighlightAdd = 10000.0f;
constexpr float kRadiansPerDegree = 0.017453292f;

bool PulsesWhenHighlighted(const MenuMaterial& material)
{
    // The search is case-sensitive and matches anywhere in the material name, so renaming a
    // material can switch its pulsing on or off.
    for (const char* word : {"ligne", "Frame", "Thumbs"})
    {
        if (material.name.find(word) != std::string::npos)
            return false;
    }
    return true;
}
} // namespace

void GameImageContent::SetBox(int32_t x, int32_t y, int32_t width, int32_t height)
{
    explicitBox = 1;
    boxX = x;
    boxY = y;
    boxWidth = width;
    boxHeight = height;
}

void GameImageContent::Draw()
{
    MenuMaterial* material = MaterialToDraw();
    const auto* texture = material ? static_cast<const TEX_Texture*>(material->GetTexture()) : nullptr;
    if (!texture)
        return;
    MenuDrawContext& context = *MENU_GetDrawContext();
    ImageFrameState state;
    context.ComposeState(state, ImageState());
    MenuQuad quad;
    std::copy(std::begin(state.corners), std::end(state.corners), quad.colours);
    float rotation = state.rotation;
    if (rotation > kHighlightMark)
    {
        // Taken off for every marked image, pulsing or not, or the mark would be drawn as an
        // angle: 10045 becomes 45 degrees.
        rotation -= kHighlightAdd;
        if (PulsesWhenHighlighted(*material))
        {
            for (uint32_t& colour : quad.colours)
            {
                // Scales the top byte only. With a pulse of 1.5, alpha 128 becomes 192, while 200
                // would give 300 and is capped at 255 so that it can't overflow the byte.
                const auto alpha = static_cast<uint32_t>(static_cast<float>(colour >> 24) * MENU_HighlightPulse);
                colour = (std::min(alpha, 255u) << 24) | (colour & 0xFFFFFFu);
            }
        }
    }
    const float w = static_cast<float>(context.pageWidth);
    const float h = static_cast<float>(context.pageHeight);
    if (explicitBox)
    {
        // Page units become fractions of the page: x 160 on a page 640 wide gives 0.25.
        quad.left = static_cast<float>(boxX) / w;
        quad.right = static_cast<float>(boxX + boxWidth) / w;
        quad.top = static_cast<float>(boxY) / h;
        quad.bottom = static_cast<float>(boxY + boxHeight) / h;
    }
    else
    {
        quad.left = state.box.left / w;
        quad.right = state.box.right / w;
        quad.top = state.box.top / h;
        quad.bottom = state.box.bottom / h;
    }
    quad.angle = rotation * kRadiansPerDegree;
    quad.blend = 1;
    quad.texture = texture->index;
    MENU_DrawQuad(quad);
}
