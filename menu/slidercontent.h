// A slider: an integer between a minimum and a maximum, shown by a header (decrease), a footer (increase),
// a surface and a handle placed along the surface by the value.
#pragma once

#include "menu/layercontent.h"

// PartAt answers with one of these, and pressedPart and hoveredPart store them.
enum : int32_t
{
    MENU_SLIDER_NONE = 0,
    MENU_SLIDER_HEADER = 1,
    MENU_SLIDER_FOOTER = 2,
    MENU_SLIDER_HANDLE = 3,
    MENU_SLIDER_SURFACE = 4,
};

// Bits of the flags field. SELECTED and ENABLED mirror the layer; DRAGGING lasts from a press on
// the handle to the release or a key.
enum : uint8_t
{
    MENU_SLIDER_SELECTED = 0x01,
    MENU_SLIDER_ENABLED = 0x02,
    MENU_SLIDER_DRAGGING = 0x04,
    MENU_SLIDER_ROUND = 0x08,
};

class SliderContent : public LayerContent
{
public:
    SliderContent();

    void Accept(MenuElementVisitor& visitor) override;
    void Draw() override;
    int32_t GetKind() const override { return 10; }
    void GetBounds(MenuBox& box) override;
    bool OnKeyDown(MenuControlLayer& layer, const MenuKeyEvent& event) override;
    bool OnKeyUp(MenuControlLayer& layer, const MenuKeyEvent& event) override;
    bool OnMouseDown(MenuControlLayer& layer, const MenuButtonEvent& event) override;
    bool OnMouseUp(MenuControlLayer& layer, const MenuButtonEvent& event) override;
    bool OnMouseMove(MenuControlLayer& layer, const MenuMoveEvent& event) override;
    bool OnMouseLeave(MenuControlLayer& layer) override;
    void OnStateChanged(MenuControlLayer& layer) override;
    // Stays true after the pointer has left, until the drag ends.
    bool IsCapturing() const override { return flags & MENU_SLIDER_DRAGGING; }
    void GetAnchor(MenuPoint& point) override;
    void ForEachLink(const std::function<void(AreaLink&)>& visit) override;

    void SetRange(int32_t minimum, int32_t maximum);
    void Increase();
    void Decrease();
    // False at the limit, which also disables the footer and hands the arrow key to the focus.
    bool CanIncrease() const { return value < rangeMax; }
    bool CanDecrease() const { return value > rangeMin; }
    int32_t PartAt(int x, int y);
    void SetValueFromPoint(int x, int y);
    // Places the four boxes for the current value.
    void Layout();

    // The linked areas give looks and sizes; the boxes below hold where they are placed.
    AreaLink header;
    AreaLink footer;
    AreaLink handle;
    AreaLink surface;
    int32_t rangeMin = 0;
    int32_t rangeMax = 10;
    int32_t value = 0;
    // Gap kept between the handle and the ends of the surface at the limits of the range.
    int32_t margin = 0;
    // The part a press began on; a release acts when it hits the same one.
    int32_t pressedPart = MENU_SLIDER_NONE;
    int32_t hoveredPart = MENU_SLIDER_NONE;
    // 1 is vertical; other numbers are horizontal.
    int32_t orientation = 0;
    // Derived data: Layout rewrites these four boxes, so changes made elsewhere do not last.
    MenuBox headerBox;
    MenuBox footerBox;
    MenuBox handleBox;
    MenuBox surfaceBox;
    uint8_t flags = MENU_SLIDER_ENABLED | MENU_SLIDER_ROUND;

private:
    void ShowLooks();
    bool Vertical() const { return orientation == 1; }
};
