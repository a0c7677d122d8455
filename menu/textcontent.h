// A TEXT layer: a wide string drawn with a font inside the box of its state, with alignment, word wrap,
// ellipsis, justification, automatic size, vertical clipping, a shadow and the highlight pulse.
#pragma once

#include "menu/layercontent.h"

class MenuFont;
class TextContent;

enum : uint8_t
{
    MENU_TEXT_BOLD = 0x01,
    MENU_TEXT_UNDERLINED = 0x02,
    MENU_TEXT_ITALICS = 0x04,
    MENU_TEXT_WRAPPING = 0x08,
    MENU_TEXT_CLIPPING = 0x10,
    MENU_TEXT_ELLIPSIS = 0x20,
    MENU_TEXT_AUTOSIZED = 0x40,
    // Set by drawing while the last line of the text is drawn.
    MENU_TEXT_LAST_LINE = 0x80,
};

enum : int32_t
{
    MENU_ALIGN_LEFT = 0,
    MENU_ALIGN_CENTER = 1,
    MENU_ALIGN_RIGHT = 2,
    MENU_ALIGN_JUSTIFY = 3,
};

// An application object told about the lines while a text draws.
class MenuTextLineObserver
{
public:
    virtual ~MenuTextLineObserver() = default;
    virtual void Start(TextContent& text, const TextFrameState& state) {}
    virtual void Line(TextContent& text, int32_t lineNumber) {}
    // A line that more than one line feed preceded.
    virtual void LineAfterEmpty(TextContent& text, int32_t lineNumber) {}
};

class TextContent : public LayerContent
{
public:
    TextContent();

    void Accept(MenuElementVisitor& visitor) override;
    void Draw() override;
    int32_t GetKind() const override { return 6; }
    void GetBounds(MenuBox& box) override;

    TextFrameState& TextState() { return static_cast<TextFrameState&>(*m_state); }
    float Scale() const;
    float Spacing() const;
    // spacing x (n - 1) + scale x the font's width of the run.
    float RunWidth(const MenuWideString& run) const;
    // Breaks a copy of the text into lines by the style; gives the line count.
    int32_t BreakLines(MenuWideString& text, const MenuBox& box) const;
    // The alignment offset of the text's first line in the box (0 for LEFT and JUSTIFY).
    int32_t AlignmentOffset(const MenuWideString& text) const;
    // The text shown: the string a control hands down, else the content's own.
    const MenuWideString& ShownText() const;

    MenuFont* font = nullptr;
    MenuWideString string;
    int32_t alignment = MENU_ALIGN_LEFT;
    uint8_t style = 0;
    bool overflow = false;
    MenuTextLineObserver* lineObserver = nullptr;

private:
    const TextFrameState& Text() const { return static_cast<const TextFrameState&>(*m_state); }
    float GlyphWidth(char16_t c) const;
    uint32_t PackedColour(uint32_t colour, float rotation) const;
};
