/*
 * Keeps the open pages in order and tells them when they are covered, uncovered, opened or closed.
 * Updates and drawing go to the whole top layer, input to the last page alone. count mirrors the
 * size of m_entries and topLayerFirst is where the top layer begins, so a change to the entries
 * must renew both. Each such change ends by replaying the cursor, so that hover matches the new
 * top page.
 */
#include "menu/menupagestack.h"

#include "menu/menudrawcontext.h"
#include "menu/menupage.h"

bool MenuPageStack::ReplayCursor()
{
    if (count <= 0)
        return false;
    MenuMoveEvent move;
    move.x = m_cursor.x;
    move.y = m_cursor.y;
    return m_entries.back().page->OnMouseMove(move);
}

void MenuPageStack::RecomputeTopLayer()
{
    topLayerFirst = 0;
    for (int32_t i = count - 1; i >= 0; --i)
    {
        if (m_entries[i].startsLayer)
        {
            topLayerFirst = i;
            return;
        }
    }
}

// Rewinds each page before its Activate, from the bottom of the layer up, so listeners see it at
// time 0.
void MenuPageStack::ActivateTopLayer()
{
    for (int32_t i = topLayerFirst; i < count; ++i)
    {
        MenuPage* page = m_entries[i].page;
        if (rewind)
            page->SetTime(0.0f, true);
        if (notify)
            page->Activate();
    }
}

void MenuPageStack::Push(MenuPage* page, bool newLayer)
{
    if (!page)
        return;
    const bool starts = newLayer || count <= 0;
    // A new layer hides the old one, so the old pages are deactivated; a page joining the same
    // layer is only announced to those beneath it.
    if (notify)
    {
        for (int32_t i = count - 1; i >= topLayerFirst && i >= 0; --i)
        {
            if (starts)
                m_entries[i].page->Deactivate();
            else
                m_entries[i].page->OnPageOpenedAbove(page);
        }
    }
    m_entries.push_back({page, static_cast<uint8_t>(starts)});
    // count is still the old size here, which is the index of the new entry.
    if (starts)
        topLayerFirst = count;
    ++count;
    if (notify)
        page->Activate();
    if (rewind)
    {
        page->SetTime(0.0f, true);
        page->SetPlaying(true);
    }
    ReplayCursor();
}

// Pops one page, or pages down to the layer's start when wholeLayer is set. With A and B starting
// layers and C on B, Close(false) removes C and tells B, while Close(true) removes C and B and
// activates A's layer again.
void MenuPageStack::Close(bool wholeLayer)
{
    bool layerClosed = false;
    while (count > 0)
    {
        const Entry removed = m_entries.back();
        m_entries.pop_back();
        --count;
        if (notify)
            removed.page->Deactivate();
        if (removed.startsLayer)
        {
            layerClosed = true;
            break;
        }
        if (notify)
        {
            for (int32_t i = count - 1; i >= 0; --i)
            {
                m_entries[i].page->OnPageClosedAbove(removed.page);
                if (m_entries[i].startsLayer)
                    break;
            }
        }
        if (!wholeLayer)
            break;
    }
    RecomputeTopLayer();
    if (layerClosed)
        ActivateTopLayer();
    ReplayCursor();
}

MenuPage* MenuPageStack::GetTopPage(bool firstOfLayer) const
{
    if (count <= 0)
        return nullptr;
    return firstOfLayer ? m_entries[topLayerFirst].page : m_entries.back().page;
}

void MenuPageStack::Update(float frameTime)
{
    for (int32_t i = topLayerFirst; i < count; ++i)
        m_entries[i].page->Update(frameTime);
}

void MenuPageStack::Draw()
{
    MenuDrawContext& context = *MENU_GetDrawContext();
    context.BeginFrame();
    if (count <= 0)
        return;
    for (int32_t i = topLayerFirst; i < count; ++i)
        m_entries[i].page->Draw();
    // Drawn last so the cursor lies over the pages.
    m_entries.back().page->DrawCursor(m_cursor);
}

bool MenuPageStack::OnKeyDown(const MenuKeyEvent& event)
{
    return count > 0 && m_entries.back().page->OnKeyDown(event);
}

bool MenuPageStack::OnKeyUp(const MenuKeyEvent& event)
{
    return count > 0 && m_entries.back().page->OnKeyUp(event);
}

bool MenuPageStack::OnMouseDown(const MenuButtonEvent& event)
{
    // The position is stored even with no page open, so a later Push can replay it.
    m_cursor = {event.x, event.y};
    return count > 0 && m_entries.back().page->OnMouseDown(event);
}

bool MenuPageStack::OnMouseUp(const MenuButtonEvent& event)
{
    m_cursor = {event.x, event.y};
    return count > 0 && m_entries.back().page->OnMouseUp(event);
}

bool MenuPageStack::OnMouseDblClick(const MenuButtonEvent& event)
{
    m_cursor = {event.x, event.y};
    return count > 0 && m_entries.back().page->OnMouseDblClick(event);
}

bool MenuPageStack::OnMouseMove(const MenuMoveEvent& event)
{
    m_cursor = {event.x, event.y};
    return count > 0 && m_entries.back().page->OnMouseMove(event);
}

bool MenuPageStack::SetCursorPosition(MenuPoint point)
{
    m_cursor = point;
    return ReplayCursor();
}

void MenuPageStack::RemovePages(const std::function<bool(MenuPage*)>& matches)
{
    MenuPage* oldTop = GetTopPage(true);
    bool removedAny = false;
    std::vector<Entry> kept;
    bool carryLayerStart = false;
    for (int32_t i = 0; i < count; ++i)
    {
        Entry entry = m_entries[i];
        if (matches(entry.page))
        {
            if (notify)
                entry.page->Deactivate();
            // With A and B starting layers and C on B, removing B passes its flag to C, which
            // would otherwise slide into A's layer. The flag is held across a run of removed pages
            // until a survivor takes it.
            carryLayerStart = carryLayerStart || entry.startsLayer;
            removedAny = true;
            continue;
        }
        // A page whose layer lost its first entry starts the layer itself.
        if (carryLayerStart || kept.empty())
            entry.startsLayer = 1;
        carryLayerStart = false;
        kept.push_back(entry);
    }
    if (!removedAny)
        return;
    m_entries = std::move(kept);
    count = static_cast<int32_t>(m_entries.size());
    RecomputeTopLayer();
    // Only a change of the top layer's first page activates the layer again; removing a page above
    // it leaves the rest running.
    if (count > 0 && GetTopPage(true) != oldTop)
        ActivateTopLayer();
    ReplayCursor();
}
