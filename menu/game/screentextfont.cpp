#include "menu/game/screentextfont.h"

#include "menu/game/gamefont.h"
#include "menu/menudrawcontext.h"
#include "pc/app/actionglyphs.h"

namespace
{
constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;
constexpr std::size_t kExpandedChars = 512;

// The font, the text as wide characters, its scale for the size and the page's widening of the space.
struct ScreenTextRun
{
    GameFont* font = nullptr;
    MenuWideString wide;
    float scale = 1.0f;
    float toPageX = 1.0f;
    float toPageY = 1.0f;
};

bool MakeRun(const char* text, float size, ScreenTextRun* run)
{
    run->font = MENU_GetDefaultGameFont();
    if (!run->font || !text)
        return false;
    for (const char* at = text; *at; ++at)
        run->wide += static_cast<char16_t>(static_cast<unsigned char>(*at));
    run->scale = run->font->nativeHeight ? size / static_cast<float>(run->font->nativeHeight) : 1.0f;
    // The page may be larger or smaller than the screen texts' space.
    const MenuDrawContext& context = *MENU_GetDrawContext();
    run->toPageX = static_cast<float>(context.pageWidth) / kScreenWidth;
    run->toPageY = static_cast<float>(context.pageHeight) / kScreenHeight;
    return true;
}
} // namespace

float MENU_DrawScreenText(const char* text, float x, float y, std::uint32_t colour, float size, std::uint32_t,
                          std::uint32_t)
{
    ScreenTextRun run;
    if (!MakeRun(text, size, &run))
        return 0.0f;
    run.font->Draw(run.wide, x * run.toPageX, y * run.toPageY, run.scale, colour, 0.0f, 0.0f, 1.0f, 1.0f, false);
    return run.scale * run.font->GetStringWidth(run.wide) / run.toPageX;
}

float MENU_ScreenTextWidth(const char* text, float size)
{
    ScreenTextRun run;
    if (!MakeRun(text, size, &run))
        return 0.0f;
    WCHAR expanded[kExpandedChars] = {};
    // A text that does not fit is measured as far as it was expanded.
    TXT_ExpandActionGlyphs(run.wide.c_str(), expanded, kExpandedChars, false);
    expanded[kExpandedChars - 1] = 0;
    return run.scale * run.font->GetStringWidth(MenuWideString(expanded)) / run.toPageX;
}
