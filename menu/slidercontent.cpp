/*
 * Moves an integer between two limits, shows it as the place of a handle, and turns keys and
 * pointer positions back into a value. Layout is the hub: it applies the looks, measures the four
 * linked areas and places their boxes. Drawing, bounds, anchor and the mouse down, move and up
 * handlers run it before they use those boxes. A press stores the part under the pointer, later
 * moves keep or cancel it, and the release acts if it hits the same part. When input changes the
 * value, the layer is activated.
 */
#include "menu/slidercontent.h"

#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menudrawcontext.h"
#include "menu/menuvisitor.h"

#include <algorithm>

namespace
{
// Moves the box so that its cross-axis minimum becomes origin + (min + extent - max) / 2.
void CentreAcross(MenuBox& box, bool vertical, int origin, int extent)
{
    // With origin 100, extent 20 and a box from 0 to 10, the box moves to 100 + (0 + 20 - 10) / 2
    // = 105, which leaves 5 on both sides.
    if (vertical)
        box.MoveTo(origin + (box.left + extent - box.right) / 2, box.top);
    else
        box.MoveTo(box.left, origin + (box.top + extent - box.bottom) / 2);
}
} // namespace

SliderContent::SliderContent() : LayerContent(std::make_unique<FrameState>()) {}

void SliderContent::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitSliderContent(*this);
}

// A link added to this class has to be visited here too, or code that walks the links through this
// method misses it.
void SliderContent::ForEachLink(const std::function<void(AreaLink&)>& visit)
{
    visit(header);
    visit(footer);
    visit(handle);
    visit(surface);
}

void SliderContent::SetRange(int32_t minimum, int32_t maximum)
{
    rangeMin = minimum;
    rangeMax = maximum;
}

void SliderContent::Increase()
{
    if (value < rangeMax)
        ++value;
}

void SliderContent::Decrease()
{
    if (value > rangeMin)
        --value;
}

void SliderContent::ShowLooks()
{
    const bool enabled = flags & MENU_SLIDER_ENABLED;
    // The tests run by priority: disabled beats pressed, and pressed beats hovered. With value at
    // rangeMin the header therefore shows disabled even if it is the pressed part.
    auto look = [&](int32_t part, bool disabled, int32_t hoverLook, bool hovered)
    {
        if (!enabled || disabled)
            return int32_t{MENU_STATE_DISABLED};
        if (pressedPart == part)
            return int32_t{MENU_STATE_PRESSED};
        return hovered ? hoverLook : int32_t{MENU_STATE_ENABLED};
    };
    const bool selected = flags & MENU_SLIDER_SELECTED;
    MENU_ShowAreaState(header.area,
                       look(MENU_SLIDER_HEADER, !CanDecrease(), MENU_STATE_SELECTED, hoveredPart == MENU_SLIDER_HEADER),
                       false);
    MENU_ShowAreaState(footer.area,
                       look(MENU_SLIDER_FOOTER, !CanIncrease(), MENU_STATE_OVER, hoveredPart == MENU_SLIDER_FOOTER),
                       false);
    // The handle takes its hover look while the slider is selected as well, so selection shows
    // without a pointer on it.
    MENU_ShowAreaState(
        handle.area,
        look(MENU_SLIDER_HANDLE, false, MENU_STATE_SELECTED, hoveredPart == MENU_SLIDER_HANDLE || selected), false);
    MENU_ShowAreaState(
        surface.area, look(MENU_SLIDER_SURFACE, false, MENU_STATE_SELECTED, hoveredPart == MENU_SLIDER_SURFACE), false);
}

void SliderContent::Layout()
{
    // The states are set before the bounds are read, so the boxes are measured on the looks just
    // chosen.
    ShowLooks();
    headerBox = MENU_LinkedAreaBounds(header.area);
    footerBox = MENU_LinkedAreaBounds(footer.area);
    handleBox = MENU_LinkedAreaBounds(handle.area);
    surfaceBox = MENU_LinkedAreaBounds(surface.area);
    const int x = m_state->x;
    const int y = m_state->y;
    const int64_t range = static_cast<int64_t>(rangeMax) - rangeMin;
    const bool vertical = Vertical();
    MenuBox* boxes[] = {&headerBox, &footerBox, &handleBox, &surfaceBox};
    int extent = 0;
    // Takes the largest right or bottom edge, not a width or height. A part that reaches this edge
    // from 0 lands exactly on the origin.
    for (const MenuBox* box : boxes)
        extent = std::max<int>(extent, vertical ? box->right : box->bottom);
    for (MenuBox* box : boxes)
        CentreAcross(*box, vertical, vertical ? x : y, extent);
    // Along the axis: header, surface, footer; the handle by the value within the surface.
    if (vertical)
    {
        // The order matters: the surface starts where the header has just been placed to end, and
        // the footer where the surface then ends.
        headerBox.MoveTo(headerBox.left, y);
        surfaceBox.MoveTo(surfaceBox.left, headerBox.bottom);
        footerBox.MoveTo(footerBox.left, surfaceBox.bottom);
    }
    else
    {
        headerBox.MoveTo(x, headerBox.top);
        surfaceBox.MoveTo(headerBox.right, surfaceBox.top);
        footerBox.MoveTo(surfaceBox.right, footerBox.top);
    }
    const int64_t surfaceLength = vertical ? surfaceBox.bottom - surfaceBox.top : surfaceBox.right - surfaceBox.left;
    const int64_t handleLength = vertical ? handleBox.bottom - handleBox.top : handleBox.right - handleBox.left;
    const int64_t surfaceStart = vertical ? surfaceBox.top : surfaceBox.left;
    // A range of 0 holds the handle at the start; products of document integers are formed in 64 bits.
    const int64_t travel = surfaceLength - handleLength - 2 * static_cast<int64_t>(margin);
    // Surface 100 long from 20, handle 10, margin 5: travel is 100 - 10 - 10 = 80. Value 5 in 0 to
    // 10 gives 5 * 80 / 10 = 40, so the handle starts at 5 + 20 + 40 = 65.
    const int64_t along = range != 0 ? (static_cast<int64_t>(value) - rangeMin) * travel / range : 0;
    const int64_t handleStart = margin + surfaceStart + along;
    if (vertical)
        handleBox.MoveTo(handleBox.left, MENU_ClampToInt16(handleStart));
    else
        handleBox.MoveTo(MENU_ClampToInt16(handleStart), handleBox.top);
}

// Tests the boxes left by the last Layout, so the mouse handlers run that first.
int32_t SliderContent::PartAt(int x, int y)
{
    if (!(flags & MENU_SLIDER_ENABLED))
        return MENU_SLIDER_NONE;
    // A header that can't step is passed over, so at rangeMin a point on the header alone gives
    // MENU_SLIDER_NONE.
    if (headerBox.Contains(x, y) && CanDecrease())
        return MENU_SLIDER_HEADER;
    if (footerBox.Contains(x, y) && CanIncrease())
        return MENU_SLIDER_FOOTER;
    // The handle lies over the surface and has to be tested first, or a press on it would count as
    // a surface press.
    if (handleBox.Contains(x, y))
        return MENU_SLIDER_HANDLE;
    if (surfaceBox.Contains(x, y))
        return MENU_SLIDER_SURFACE;
    return MENU_SLIDER_NONE;
}

// Maps the full length of the surface onto the range; unlike Layout it does not take off the
// handle's length or the margin.
void SliderContent::SetValueFromPoint(int x, int y)
{
    const int coordinate = Vertical() ? y : x;
    const int start = Vertical() ? surfaceBox.top : surfaceBox.left;
    const int end = Vertical() ? surfaceBox.bottom : surfaceBox.right;
    const int64_t length = static_cast<int64_t>(end) - start;
    const int64_t range = static_cast<int64_t>(rangeMax) - rangeMin;
    // Catches a length of 0 before the division below. For a surface from 20 to 120 and a range of
    // 0 to 10, point 75 gives 55 * 10 / 100 = 5 after truncation, and point 120 gives 10.
    if (coordinate < start || length <= 0 || range == 0)
        value = rangeMin;
    else if (coordinate > end)
        value = rangeMax;
    else
        value = static_cast<int32_t>(rangeMin + (static_cast<int64_t>(coordinate) - start) * range / length);
}

bool SliderContent::OnKeyDown(MenuControlLayer& layer, const MenuKeyEvent& event)
{
    // The base class sees the key first; its answer is the result when the value stays the same.
    const bool handled = LayerContent::OnKeyDown(layer, event);
    const int32_t before = value;
    switch (event.code)
    {
    case MENU_KEY_END:
        if (CanIncrease())
            value = rangeMax;
        break;
    case MENU_KEY_HOME:
        if (CanDecrease())
            value = rangeMin;
        break;
    // An arrow along the axis steps the value until the limit is reached. After that, like an
    // arrow across the axis, it asks the layer to move the focus, so LEFT at rangeMin leaves a
    // horizontal slider.
    case MENU_KEY_LEFT:
        if (!Vertical() && CanDecrease())
            Decrease();
        else
            layer.MoveFocus(MENU_DIR_LEFT);
        break;
    case MENU_KEY_UP:
        if (Vertical() && CanDecrease())
            Decrease();
        else
            layer.MoveFocus(MENU_DIR_UP);
        break;
    case MENU_KEY_RIGHT:
        if (!Vertical() && CanIncrease())
            Increase();
        else
            layer.MoveFocus(MENU_DIR_RIGHT);
        break;
    case MENU_KEY_DOWN:
        if (Vertical() && CanIncrease())
            Increase();
        else
            layer.MoveFocus(MENU_DIR_DOWN);
        break;
    default:
        break;
    }
    // A key ends a press or drag in progress, even a key that the switch does not handle.
    pressedPart = MENU_SLIDER_NONE;
    hoveredPart = MENU_SLIDER_NONE;
    flags &= static_cast<uint8_t>(~MENU_SLIDER_DRAGGING);
    if (value != before)
        return layer.Activate();
    return handled;
}

bool SliderContent::OnKeyUp(MenuControlLayer& layer, const MenuKeyEvent& event)
{
    const bool handled = LayerContent::OnKeyUp(layer, event);
    // The helper stands left of the || so that it runs even when the base class has handled the
    // key.
    return MENU_ActivateOrEscapeByKey(layer, event.code) || handled;
}

bool SliderContent::OnMouseDown(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    LayerContent::OnMouseDown(layer, event);
    Layout();
    // A press arms a part but changes no value; that waits for a move or the release.
    pressedPart = hoveredPart = PartAt(event.x, event.y);
    if (pressedPart == MENU_SLIDER_HANDLE)
        flags |= MENU_SLIDER_DRAGGING;
    return false;
}

bool SliderContent::OnMouseMove(MenuControlLayer& layer, const MenuMoveEvent& event)
{
    LayerContent::OnMouseMove(layer, event);
    Layout();
    if (flags & MENU_SLIDER_DRAGGING)
    {
        // A drag does not test which part is hit, so the pointer may stray from the handle. The
        // layer is activated when the integer changes, not for moves that map to the same value.
        const int32_t before = value;
        SetValueFromPoint(event.x, event.y);
        if (value != before)
            layer.Activate();
        return false;
    }
    hoveredPart = PartAt(event.x, event.y);
    // Sliding off the pressed part cancels the press: coming back hovers the part again, but the
    // release no longer matches it.
    if (hoveredPart != pressedPart)
        pressedPart = MENU_SLIDER_NONE;
    return false;
}

bool SliderContent::OnMouseUp(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    LayerContent::OnMouseUp(layer, event);
    Layout();
    const int32_t part = PartAt(event.x, event.y);
    const int32_t before = value;
    // With nothing pressed and nothing hit both are MENU_SLIDER_NONE, and no branch below applies.
    // After a drag that ends off the handle, the value from the last move stands.
    if (part == pressedPart)
    {
        if (part == MENU_SLIDER_HEADER)
            Decrease();
        else if (part == MENU_SLIDER_FOOTER)
            Increase();
        else if ((part == MENU_SLIDER_HANDLE && (flags & MENU_SLIDER_DRAGGING)) || part == MENU_SLIDER_SURFACE)
            SetValueFromPoint(event.x, event.y);
        if (value != before)
            layer.Activate();
    }
    hoveredPart = part;
    flags &= static_cast<uint8_t>(~MENU_SLIDER_DRAGGING);
    pressedPart = MENU_SLIDER_NONE;
    return false;
}

bool SliderContent::OnMouseLeave(MenuControlLayer& layer)
{
    LayerContent::OnMouseLeave(layer);
    // DRAGGING is left set, so a drag survives the pointer leaving and goes on with the next move.
    pressedPart = MENU_SLIDER_NONE;
    hoveredPart = MENU_SLIDER_NONE;
    return false;
}

// Copies two layer states into flags, where ShowLooks and PartAt read them; the other bits are
// kept.
void SliderContent::OnStateChanged(MenuControlLayer& layer)
{
    flags = layer.IsSelected() ? static_cast<uint8_t>(flags | MENU_SLIDER_SELECTED)
                               : static_cast<uint8_t>(flags & ~MENU_SLIDER_SELECTED);
    flags = layer.IsEnabled() ? static_cast<uint8_t>(flags | MENU_SLIDER_ENABLED)
                              : static_cast<uint8_t>(flags & ~MENU_SLIDER_ENABLED);
}

void SliderContent::Draw()
{
    Layout();
    MenuDrawContext& context = *MENU_GetDrawContext();
    context.PushColour(m_state->colour);
    MENU_DrawLinkedAreaAt(header.area, headerBox);
    MENU_DrawLinkedAreaAt(footer.area, footerBox);
    MENU_DrawLinkedAreaAt(surface.area, surfaceBox);
    // Drawn last so that the handle covers the surface.
    MENU_DrawLinkedAreaAt(handle.area, handleBox);
    context.PopColour();
}

void SliderContent::GetBounds(MenuBox& box)
{
    Layout();
    box = headerBox;
    box.UnionWith(surfaceBox);
    box.UnionWith(footerBox);
    // A long handle or a negative margin can put the handle outside the other three boxes, so it
    // is added as well.
    box.UnionWith(handleBox);
}

void SliderContent::GetAnchor(MenuPoint& point)
{
    Layout();
    // The anchor follows the handle and so moves with the value.
    point = MENU_BoxAnchor(handleBox);
}
