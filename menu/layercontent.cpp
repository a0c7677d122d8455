/*
 * Supplies the default behaviour shared by the content kinds: input events go to the handlers of
 * the layer that holds the content, and the cursor's anchor is worked out from the content's
 * bounds. Subclasses override an event operation to add their own reaction, and can still call the
 * version here to run the handlers.
 */
#include "menu/layercontent.h"

#include "menu/menucontrollayer.h"
#include "menu/menuvisitor.h"
#include "menu/menuvocabulary.h"

void AreaLink::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitAreaLink(*this);
}

// Only the resolved pointers are dropped; areaName and packageName stay, so the link still says
// what it refers to.
void AreaLink::Clear()
{
    area = nullptr;
    package = nullptr;
}

// The state must not be null, since State() and GetBounds dereference it without a test.
LayerContent::LayerContent(std::unique_ptr<FrameState> state) : m_state(std::move(state)) {}

void LayerContent::GetBounds(MenuBox& box)
{
    // The cast is unchecked: a kind may count as boxed only if it was built with a BoxFrameState.
    if (MENU_IsBoxContentKind(GetKind()))
        box = static_cast<const BoxFrameState&>(*m_state).box;
}

bool LayerContent::OnKeyDown(MenuControlLayer& layer, const MenuKeyEvent& event)
{
    // The braces hold one slot each for a key, a button and a move event; each operation fills the
    // slot of its own type and leaves the others null.
    return layer.RunHandlers(MenuEvent::KeyDown, {&event, nullptr, nullptr});
}

bool LayerContent::OnKeyUp(MenuControlLayer& layer, const MenuKeyEvent& event)
{
    return layer.RunHandlers(MenuEvent::KeyUp, {&event, nullptr, nullptr});
}

bool LayerContent::OnMouseDown(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    return layer.RunHandlers(MenuEvent::MouseDown, {nullptr, &event, nullptr});
}

bool LayerContent::OnMouseUp(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    return layer.RunHandlers(MenuEvent::MouseUp, {nullptr, &event, nullptr});
}

bool LayerContent::OnMouseDblClick(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    return layer.RunHandlers(MenuEvent::MouseDblClick, {nullptr, &event, nullptr});
}

bool LayerContent::OnMouseMove(MenuControlLayer& layer, const MenuMoveEvent& event)
{
    return layer.RunHandlers(MenuEvent::MouseMove, {nullptr, nullptr, &event});
}

bool LayerContent::OnMouseEnter(MenuControlLayer& layer)
{
    return layer.RunHandlers(MenuEvent::MouseEnter, {});
}

bool LayerContent::OnMouseLeave(MenuControlLayer& layer)
{
    return layer.RunHandlers(MenuEvent::MouseLeave, {});
}

MenuPoint MENU_BoxAnchor(const MenuBox& box)
{
    // For left 100, right 300, top 50 and bottom 90 the anchor is (200, 80); the divisions drop
    // any remainder.
    const int16_t width = static_cast<int16_t>(box.right - box.left);
    const int16_t height = static_cast<int16_t>(box.bottom - box.top);
    return {static_cast<int16_t>(box.left + width / 2), static_cast<int16_t>(box.bottom - height / 4)};
}

void LayerContent::GetAnchor(MenuPoint& point)
{
    MenuBox box;
    // GetBounds is virtual, so a kind that computes its extent is anchored by that; an unboxed
    // kind leaves the box as constructed here.
    GetBounds(box);
    point = MENU_BoxAnchor(box);
}

bool MENU_ActivateOrEscapeByKey(MenuControlLayer& layer, int32_t code)
{
    if (MENU_IsAcceptKey(code))
        layer.Activate();
    else if (MENU_IsBackKey(code))
        layer.Escape();
    else
        return false;
    return true;
}
