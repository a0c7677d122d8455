/*
 * Routes key and mouse events to a page's controls and tracks the focused, pressed and capturing
 * layers. Mouse handlers take the captured layer first and otherwise ask HitTest. After a press,
 * release or double click reaches a control, Refocus and UpdateCapture bring the page's pointers
 * in line with what the control did. Page events go to counted listeners through Notify, and
 * Update also advances a highlight pulse shared by all pages.
 */
#include "menu/menupage.h"

#include "menu/menucontrollayer.h"
#include "menu/menudrawcontext.h"
#include "menu/menushellhooks.h"
#include "menu/menuvisitor.h"
#include "menu/menuvocabulary.h"

#include <algorithm>

float MENU_HighlightPulse = 1.0f;

namespace
{
float g_pulse = 0.7f;
bool g_pulseRising = true;

// Swings the pulse between 0.2 and 1.0 by 3 times the frame time. Clamping keeps a long frame in
// range: from 0.9 rising, a frame time of 0.1 gives 1.2, which becomes 1.0 and falls from then on.
void StepPulse(float frameTime)
{
    g_pulse += (g_pulseRising ? 3.0f : -3.0f) * frameTime;
    if (g_pulse > 1.0f)
    {
        g_pulse = 1.0f;
        g_pulseRising = false;
    }
    else if (g_pulse < 0.2f)
    {
        g_pulse = 0.2f;
        g_pulseRising = true;
    }
    MENU_HighlightPulse = g_pulse;
}

bool NeverHit(const std::string& name)
{
    return name.find("BlackRectangle") != std::string::npos || name.find("ShmueButton") != std::string::npos;
}

bool EnabledAndVisible(const MenuControlLayer& layer)
{
    return layer.IsEnabled() && layer.visible;
}
} // namespace

void MENU_ResetHighlightPulse()
{
    g_pulse = 0.7f;
    g_pulseRising = true;
    MENU_HighlightPulse = 1.0f;
}

MenuPage::~MenuPage()
{
    for (MenuPageListener* listener : m_listeners)
        listener->Release();
}

void MenuPage::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitPage(*this);
}

int32_t MenuPage::GetKind() const
{
    return MENU_AREA_PAGE;
}

std::vector<MenuControlLayer*> MenuPage::Focusable() const
{
    std::vector<MenuControlLayer*> result;
    for (const auto& layer : m_layers)
    {
        if (MenuControlLayer* control = layer->AsControl(); control && MenuLayer::IsFocusable(*layer))
            result.push_back(control);
    }
    return result;
}

// Runs from the newest listener to the oldest and stops at the first enabled one that returns
// true, so older ones then hear nothing.
template <typename Call> void MenuPage::Notify(Call call)
{
    for (std::size_t i = m_listeners.size(); i-- > 0;)
    {
        // A callback may shrink the list; indexes now past its end are skipped.
        if (i >= m_listeners.size())
            continue;
        MenuPageListener* listener = m_listeners[i];
        if (listener->enabled && call(*listener))
            return;
    }
}

void MenuPage::Update(float frameTime)
{
    MenuArea::Update(frameTime);
    StepPulse(frameTime);
    if (!m_cursors.empty())
        m_cursors.back()->Update(frameTime);
    Notify([&](MenuPageListener& l) { return l.Update(*this, frameTime); });
}

// Takes the first selected layer in drawing order; when none is selected, m_focused keeps its old
// value rather than becoming null.
void MenuPage::Refocus()
{
    for (MenuControlLayer* layer : Focusable())
    {
        if (layer->IsSelected())
        {
            m_focused = layer;
            return;
        }
    }
}

void MenuPage::UpdateCapture(MenuControlLayer* layer)
{
    m_captured = (layer && layer->Content().IsCapturing()) ? layer : nullptr;
}

MenuControlLayer* MenuPage::HitTest(int x, int y)
{
    const std::vector<MenuControlLayer*> layers = Focusable();
    // Later layers are drawn over earlier ones, so the backward walk lets the topmost one win
    // where boxes overlap.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    {
        if (NeverHit((*it)->name))
            continue;
        MenuBox box;
        (*it)->Content().GetBounds(box);
        if (box.Contains(x, y))
            return *it;
    }
    return nullptr;
}

bool MenuPage::OnKeyDown(const MenuKeyEvent& event)
{
    if (!m_focused)
        return false;
    // Focus comes off before the handler runs and goes back on to whichever layer Refocus settles
    // on; with no layer selected by then, that is the old one.
    m_focused->KillFocus();
    const bool handled = m_focused->Content().OnKeyDown(*m_focused, event);
    Refocus();
    m_focused->SetFocus();
    return handled;
}

bool MenuPage::OnKeyUp(const MenuKeyEvent& event)
{
    if (!m_focused || ENG_CallShell(MENU_GetShellHooks().transitionActive))
        return false;
    const bool handled = m_focused->Content().OnKeyUp(*m_focused, event);
    Refocus();
    return handled;
}

bool MenuPage::OnMouseDown(const MenuButtonEvent& event)
{
    MenuControlLayer* target = m_captured ? m_captured : HitTest(event.x, event.y);
    // Remembered even when the layer is disabled or hidden, because OnMouseUp compares it with the
    // layer under the release.
    m_pressed = target;
    if (!target)
        return false;
    if (EnabledAndVisible(*target))
    {
        // A control that handles the press may have changed the selection itself, so focus is read
        // back; otherwise the press moves focus to the target.
        if (target->Content().OnMouseDown(*target, event))
        {
            Refocus();
        }
        else
        {
            if (m_focused)
                m_focused->KillFocus();
            m_focused = target;
            target->SetFocus();
        }
        UpdateCapture(target);
    }
    return true;
}

bool MenuPage::OnMouseUp(const MenuButtonEvent& event)
{
    if (ENG_CallShell(MENU_GetShellHooks().transitionActive))
    {
        // A release during a transition is dropped, and forgetting the press keeps a later release
        // from completing it.
        m_pressed = nullptr;
        return false;
    }
    // The capturing layer gets the release wherever the cursor is; the local copy stays valid for
    // UpdateCapture if the handler changes m_captured.
    if (MenuControlLayer* captured = m_captured)
    {
        captured->Content().OnMouseUp(*captured, event);
        Refocus();
        UpdateCapture(captured);
        m_pressed = nullptr;
        return true;
    }
    MenuControlLayer* pressed = m_pressed;
    m_pressed = nullptr;
    MenuControlLayer* hit = HitTest(event.x, event.y);
    // A click counts only when press and release land on the same layer.
    if (!hit || hit != pressed)
        return false;
    hit->Content().OnMouseUp(*hit, event);
    Refocus();
    UpdateCapture(hit);
    return true;
}

bool MenuPage::OnMouseDblClick(const MenuButtonEvent& event)
{
    MenuControlLayer* target = m_captured ? m_captured : HitTest(event.x, event.y);
    if (!target)
        return false;
    target->Content().OnMouseDblClick(*target, event);
    Refocus();
    UpdateCapture(target);
    return true;
}

bool MenuPage::OnMouseMove(const MenuMoveEvent& event)
{
    if (m_captured)
    {
        m_captured->Content().OnMouseMove(*m_captured, event);
        return true;
    }
    MenuControlLayer* hovered = HitTest(event.x, event.y);
    if (hovered && !EnabledAndVisible(*hovered))
        hovered = nullptr;
    // Focus follows the mouse onto a new control but stays put when the cursor is over empty space
    // or a disabled layer.
    if (hovered && hovered != m_focused)
    {
        if (MenuControlLayer* old = m_focused)
        {
            old->KillFocus();
            old->Content().OnMouseLeave(*old);
        }
        m_focused = hovered;
        hovered->Content().OnMouseEnter(*hovered);
    }
    if (hovered)
        hovered->Content().OnMouseMove(*hovered, event);
    return true;
}

// Prefers the first enabled layer flagged as default, then the first enabled one; with neither,
// the page is left without focus.
void MenuPage::SetDefaultFocus()
{
    m_focused = nullptr;
    const std::vector<MenuControlLayer*> layers = Focusable();
    for (MenuControlLayer* layer : layers)
    {
        if (layer->IsEnabled() && (layer->flags & MENU_FLAG_DEFAULT))
        {
            m_focused = layer;
            break;
        }
    }
    if (!m_focused)
    {
        for (MenuControlLayer* layer : layers)
        {
            if (layer->IsEnabled())
            {
                m_focused = layer;
                break;
            }
        }
    }
    if (!m_focused)
        return;
    // Other enabled layers that are still selected lose focus, since Refocus would otherwise pick
    // the first of them.
    for (MenuControlLayer* layer : layers)
    {
        if (layer != m_focused && layer->IsEnabled() && layer->IsSelected())
            layer->KillFocus();
    }
    m_focused->SetFocus();
}

void MenuPage::SetFocusLayer(MenuControlLayer* layer)
{
    if (m_focused)
        m_focused->KillFocus();
    if (layer)
        layer->SetFocus();
    m_focused = layer;
}

void MenuPage::Activate()
{
    Notify([&](MenuPageListener& l) { return l.Activated(*this); });
}

void MenuPage::Deactivate()
{
    if (MenuControlLayer* focused = m_focused)
    {
        focused->Content().OnMouseLeave(*focused);
        m_focused = nullptr;
    }
    m_captured = nullptr;
    Notify([&](MenuPageListener& l) { return l.Deactivated(*this); });
}

void MenuPage::OnPageOpenedAbove(MenuPage* page)
{
    Notify([&](MenuPageListener& l) { return l.OpenedAbove(*this, page); });
}

void MenuPage::OnPageClosedAbove(MenuPage* page)
{
    Notify([&](MenuPageListener& l) { return l.ClosedAbove(*this, page); });
}

void MenuPage::AddListener(MenuPageListener* listener)
{
    if (!listener)
        return;
    // A new listener starts at 0 references, so this one makes the page its owner until the
    // destructor releases it.
    listener->AddRef();
    m_listeners.push_back(listener);
}

// The last area pushed is the one updated and drawn. The page only borrows it and does not delete
// it.
void MenuPage::PushCursor(MenuArea* area, bool play)
{
    if (!area)
        return;
    area->SetTime(0.0f, true);
    area->playing = play;
    m_cursors.push_back(area);
}

MenuArea* MenuPage::RemoveCursor()
{
    if (m_cursors.empty())
        return nullptr;
    MenuArea* area = m_cursors.back();
    m_cursors.pop_back();
    return area;
}

void MenuPage::DrawCursor(MenuPoint point)
{
    if (m_cursors.empty())
        return;
    MenuDrawContext& context = *MENU_GetDrawContext();
    FrameState local;
    local.SetPosition(point);
    FrameState absolute;
    context.ComposeState(absolute, local);
    context.PushPosition(absolute);
    m_cursors.back()->Draw();
    context.PopPosition();
}
