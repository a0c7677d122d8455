// The game's menu font: the glyph table of the menu font texture (entry 0 of the menu image table), scaled
// by the font's SIZE over the design size 24. Texts are drawn one quad per glyph; a text that starts with
// '#' is set along a circle around the page centre.
#pragma once

#include "menu/menufont.h"

struct TEX_Font;

class GameFont : public MenuFont
{
public:
    GameFont() { ++live; }
    // A font that goes is no longer the default one.
    ~GameFont() override;

    // Nothing to read: the glyphs come with the font texture.
    bool Load(const std::string& directory, const std::string& fontName, MenuPackage* package) override;
    void DrawString(const MenuTextRun& run) override;
    // Whole page pixels; 0 for a character without a glyph.
    float GetCharAdvance(char16_t character) override;
    // Up to the first line break.
    float GetStringWidth(const MenuWideString& text) override;
    bool IsScalable() const override { return true; }
    int32_t GetKind() const override { return MENU_FONT_EXTERNAL; }
    void Accept(MenuElementVisitor& visitor) override;

    // x, y in page pixels (y up from the bottom, a negative x centres the text and moves it right by -x);
    // the offsets in page pixels; stretches as factors; additive blending instead of plain.
    void Draw(const MenuWideString& text, float x, float y, float scale, uint32_t colour, float xOffset, float yOffset,
              float xStretch, float yStretch, bool additive);

    static int live;

private:
    void DrawStraight(const TEX_Font& font, const char16_t* text, float x0, float baseline, float scale,
                      uint32_t colour, float xOffset, float yOffset, float xStretch, float yStretch, int32_t blend);
    void DrawCurved(const TEX_Font& font, const char16_t* text, float x0, float baseline, float scale, uint32_t colour,
                    float xOffset, float yOffset, float xStretch, float yStretch, int32_t blend);
};

// The first game font made; NULL before.
GameFont* MENU_GetDefaultGameFont();
void MENU_SetDefaultGameFont(GameFont* font);
