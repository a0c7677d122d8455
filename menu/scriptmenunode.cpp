/*
 * Turns the events a page sends to its items into starts and stops of per-event transition lists,
 * and passes the fades on to the text element now shown. Actions, transitions and elements are
 * held by plain pointer and are not freed here, so Forget has to drop them before they go away.
 * The enabled flag selects both the shown element and the look, while the focus is recorded in the
 * normal element.
 */
#include "menu/scriptmenunode.h"

#include "menu/scriptmenuaction.h"
#include "menu/scriptmenutext.h"

void ScriptMenuNode::SetElementAlpha(std::uint8_t alpha)
{
    if (ScriptMenuText* element = GetShownElement())
    {
        element->SetAlpha(alpha);
    }
}

void ScriptMenuNode::SetAltElementAlpha(std::uint8_t alpha)
{
    if (ScriptMenuText* element = GetShownElement())
    {
        element->SetBlend(alpha);
    }
}

ScriptMenuText* ScriptMenuNode::GetShownElement() const
{
    if (m_enabled)
    {
        return m_normal;
    }
    if (m_disabled)
    {
        return m_disabled;
    }
    // A disabled item with neither a disabled element nor a kDisabledLook transition shows
    // nothing, so callers have to handle null.
    return m_lists[kDisabledLook].empty() ? nullptr : m_normal;
}

void ScriptMenuNode::AddAction(ScriptMenuAction* action)
{
    if (action)
    {
        m_actions.push_back(action);
    }
}

void ScriptMenuNode::AddTransition(ScriptMenuTransition* transition, int list)
{
    if (transition && list >= 0 && list < kListCount)
    {
        m_lists[list].push_back(transition);
    }
}

void ScriptMenuNode::SetColourA(std::uint32_t colour)
{
    if (!m_normal)
    {
        return;
    }
    for (int i = 0; i < m_normal->StringCount(); ++i)
    {
        m_normal->GetString(i)->SetColourA(colour);
    }
    m_normal->Refresh(false);
}

void ScriptMenuNode::StartList(int list)
{
    ScriptMenu_RetargetAndStart(m_lists[list], this);
}

void ScriptMenuNode::StopList(int list)
{
    ScriptMenu_AbortAll(m_lists[list]);
}

void ScriptMenuNode::Open(bool instant)
{
    if (instant)
    {
        return;
    }
    // The flag holds back the look alone; the open list still starts, and the page waits for that
    // list before it counts as open.
    if (!m_noLookAtOpen)
    {
        StartList(m_enabled ? kEnabledLook : kDisabledLook);
    }
    StartList(kOpen);
}

void ScriptMenuNode::Resume(bool instant)
{
    if (!instant)
    {
        StartList(kResume);
    }
}

void ScriptMenuNode::Suspend(bool instant)
{
    if (!instant)
    {
        StartList(kSuspend);
    }
}

void ScriptMenuNode::Close(bool instant)
{
    if (!instant)
    {
        StartList(kClose);
    }
}

void ScriptMenuNode::FocusIn(bool instant)
{
    if (!m_normal || m_normal->Focused())
    {
        return;
    }
    m_normal->Focus();
    if (!instant)
    {
        // The opposite list is stopped first, so an unfinished focus-out does not run against the
        // focus-in on the same item; FocusOut mirrors this.
        StopList(kFocusOut);
        StartList(kFocusIn);
    }
}

void ScriptMenuNode::FocusOut(bool instant)
{
    if (!m_normal || !m_normal->Focused())
    {
        return;
    }
    m_normal->Unfocus();
    if (!instant)
    {
        StopList(kFocusIn);
        StartList(kFocusOut);
    }
}

void ScriptMenuNode::UpdateLook()
{
    // The page calls this on each update while it is active, so a SetEnabled made in between takes
    // effect without starting anything itself.
    StopList(m_enabled ? kDisabledLook : kEnabledLook);
    StartList(m_enabled ? kEnabledLook : kDisabledLook);
}

bool ScriptMenuNode::ListRunning(int list) const
{
    return ScriptMenu_AnyStarted(m_lists[list]);
}

void ScriptMenuNode::RunActions(ScriptMenuPage* page)
{
    // By index: an action may add to the lists it runs from.
    for (std::size_t i = 0; i < m_actions.size(); ++i)
    {
        m_actions[i]->Execute(page);
    }
}

void ScriptMenuNode::Forget(const ScriptMenuDoomed& doomed)
{
    ScriptMenu_Forget(m_actions, doomed);
    for (auto& list : m_lists)
    {
        ScriptMenu_Forget(list, doomed);
    }
    ScriptMenu_Forget(m_normal, doomed);
    ScriptMenu_Forget(m_disabled, doomed);
}
