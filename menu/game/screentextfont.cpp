#include "menu/game/screentextfont.h"

#include "menu/game/gamefont.h"
#include "menu/menudrawcontext.h"

namespace
{
constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;
} // namespace

float MENU_DrawScreenText(const char* text, float x, float y, std::uint32_t colour, float size, std::uint32_t,
                          std::uint32_t)
{
    GameFont* font = MENU_GetDefaultGameFont();
    if (!font || !text)
        return 0.0f;
    MenuWideString wide;
    for (const char* at = text; *at; ++at)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*at));
    const float scale = font->nativeHeight ? size / static_cast<float>(font->nativeHeight) : 1.0f;
    // The page may be larger or smaller than the screen texts' space.
    const MenuDrawContext& context = *MENU_GetDrawContext();
    const float toPageX = static_cast<float>(context.pageWidth) / kScreenWidth;
    const float toPageY = static_cast<float>(context.pageHeight) / kScreenHeight;
    font->Draw(wide, x * toPageX, y * toPageY, scale, colour, 0.0f, 0.0f, 1.0f, 1.0f, false);
    return scale * font->GetStringWidth(wide) / toPageX;
}
