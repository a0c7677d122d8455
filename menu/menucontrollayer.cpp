/*
 * Keeps a control's state in flag bits and passes changes on in two ways: the content is told
 * through OnStateChanged, and event handlers are asked through RunHandlers. The setters for
 * enabled, pressed and selected tell the content but run no handlers; the focus calls do both.
 * MoveFocus walks the neighbour links to hand the focus on, and radio buttons use the same links
 * to find their group.
 */
#include "menu/menucontrollayer.h"

#include "menu/menuvisitor.h"

#include <algorithm>

MenuControlLayer::MenuControlLayer(std::unique_ptr<LayerContent> content) : MenuLayer(std::move(content)) {}

MenuControlLayer::~MenuControlLayer()
{
    // Gives back the references AddEventHandler took, one per entry, so a handler added twice is
    // also released twice.
    for (MenuEventHandler* handler : m_handlers)
        handler->Release();
}

void MenuControlLayer::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitControlLayer(*this);
}

// The order of the tests is the priority when several bits are set: flags 0x1A (enabled, selected,
// over) give MENU_STATE_OVER, and without the enabled bit the other bits do not count.
int32_t MenuControlLayer::GetState() const
{
    if (!(flags & MENU_FLAG_ENABLED))
        return MENU_STATE_DISABLED;
    if (flags & MENU_FLAG_PRESSED)
        return MENU_STATE_PRESSED;
    if (flags & MENU_FLAG_OVER)
        return MENU_STATE_OVER;
    if (flags & MENU_FLAG_SELECTED)
        return MENU_STATE_SELECTED;
    return MENU_STATE_ENABLED;
}

bool MenuControlLayer::RunHandlers(MenuEvent event, const MenuEventArgs& args)
{
    for (std::size_t i = m_handlers.size(); i-- > 0;)
    {
        // A handler may change the list while it runs.
        if (i >= m_handlers.size())
            continue;
        MenuEventHandler* handler = m_handlers[i];
        if (handler->enabled && handler->Dispatch(event, *this, args))
            return true;
    }
    return false;
}

void MenuControlLayer::SetFlag(uint8_t flag, bool value)
{
    flags = value ? static_cast<uint8_t>(flags | flag) : static_cast<uint8_t>(flags & ~flag);
}

void MenuControlLayer::SetEnabled(bool value)
{
    if (IsEnabled() == value)
        return;
    SetFlag(MENU_FLAG_ENABLED, value);
    // SetPressed would refuse now that the layer is disabled, so the bits are cleared directly,
    // with a single OnStateChanged afterwards. SELECTED is left as it is.
    if (!value)
    {
        SetFlag(MENU_FLAG_PRESSED, false);
        SetFlag(MENU_FLAG_OVER, false);
    }
    Content().OnStateChanged(*this);
}

void MenuControlLayer::SetPressed(bool value)
{
    if (IsPressed() == value || !IsEnabled())
        return;
    SetFlag(MENU_FLAG_PRESSED, value);
    Content().OnStateChanged(*this);
}

void MenuControlLayer::SetSelected(bool value)
{
    if (IsSelected() == value || !IsEnabled())
        return;
    SetFlag(MENU_FLAG_SELECTED, value);
    Content().OnStateChanged(*this);
}

// False has two causes, a disabled layer or no handler that answered true, so it does not tell
// whether the focus was taken.
bool MenuControlLayer::SetFocus()
{
    if (!IsEnabled())
        return false;
    SetFlag(MENU_FLAG_SELECTED, true);
    Content().OnStateChanged(*this);
    return RunHandlers(MenuEvent::SetFocus, {});
}

// Unlike SetFocus this also works on a disabled layer, so a control disabled while it had the
// focus can still lose it.
bool MenuControlLayer::KillFocus()
{
    SetFlag(MENU_FLAG_SELECTED, false);
    Content().OnStateChanged(*this);
    return RunHandlers(MenuEvent::KillFocus, {});
}

bool MenuControlLayer::Activate()
{
    return IsEnabled() && RunHandlers(MenuEvent::Activate, {});
}

bool MenuControlLayer::Escape()
{
    return IsEnabled() && RunHandlers(MenuEvent::Escape, {});
}

MenuControlLayer* MenuControlLayer::MoveFocus(int32_t direction)
{
    if (direction < MENU_DIR_UP || direction > MENU_DIR_RIGHT)
        return this;
    // Neighbour names come from documents: a ring of disabled layers that misses this one must end, so a
    // layer met twice ends the walk without a move.
    std::vector<const MenuControlLayer*> passed{this};
    MenuControlLayer* next = neighbours[direction];
    while (next && next != this && !next->IsEnabled())
    {
        if (std::find(passed.begin(), passed.end(), next) != passed.end())
            return this;
        passed.push_back(next);
        next = next->neighbours[direction];
    }
    if (!next || next == this)
        return this;
    // The old layer's handlers run before the new one's, and their answers do not affect the move.
    KillFocus();
    next->SetFocus();
    return next;
}

void MenuControlLayer::AddEventHandler(MenuEventHandler* handler)
{
    if (!handler)
        return;
    handler->AddRef();
    m_handlers.push_back(handler);
}

MenuToggleLayer::MenuToggleLayer(std::unique_ptr<LayerContent> content, bool radio)
    : MenuControlLayer(std::move(content)), m_radio(radio)
{
}

void MenuToggleLayer::Accept(MenuElementVisitor& visitor)
{
    if (m_radio)
        visitor.VisitRadioButtonLayer(*this);
    else
        visitor.VisitCheckboxLayer(*this);
}

int32_t MenuToggleLayer::GetState() const
{
    const int32_t state = MenuControlLayer::GetState();
    // Relies on the checked states following MENU_STATE_CHKENABLED in the same order as the
    // unchecked ones.
    return checked ? state + MENU_STATE_CHKENABLED : state;
}

void MenuToggleLayer::StoreChecked(bool value)
{
    if (checked == value)
        return;
    checked = value;
    Content().OnStateChanged(*this);
}

void MenuToggleLayer::SetChecked(bool value)
{
    if (m_radio && value)
        UncheckGroup();
    StoreChecked(value);
}

bool MenuToggleLayer::Activate()
{
    // A checked radio button refuses, so activating it again neither clears it nor runs the
    // handlers.
    if (!IsEnabled() || (m_radio && checked))
        return false;
    SetChecked(m_radio ? true : !checked);
    return RunHandlers(MenuEvent::Activate, {});
}

// The group is whatever radio buttons the links lead to from this one, disabled ones included: if
// A links to B and B to C, checking A clears both. This layer starts in the visited list, so it is
// not cleared itself.
void MenuToggleLayer::UncheckGroup()
{
    // Depth first over UP, DOWN, LEFT, RIGHT with an explicit work list, so a long chain of radio buttons
    // in a document cannot exhaust the stack.
    std::vector<MenuToggleLayer*> visited{this};
    std::vector<MenuToggleLayer*> pending{this};
    while (!pending.empty())
    {
        MenuToggleLayer* layer = pending.back();
        pending.pop_back();
        for (int direction = MENU_DIR_RIGHT; direction >= MENU_DIR_UP; --direction)
        {
            MenuControlLayer* neighbour = layer->neighbours[direction];
            auto* radio = dynamic_cast<MenuToggleLayer*>(neighbour);
            if (!radio || !MenuLayer::IsRadioButton(*radio))
                continue;
            if (std::find(visited.begin(), visited.end(), radio) != visited.end())
                continue;
            visited.push_back(radio);
            radio->StoreChecked(false);
            pending.push_back(radio);
        }
    }
}
