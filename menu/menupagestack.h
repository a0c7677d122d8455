// The stack of open pages. A layer is a run of entries starting with one whose starts-layer flag is set;
// only the topmost layer is updated, drawn and given input.
#pragma once

#include "menu/menutypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class MenuPage;

class MenuPageStack
{
public:
    struct Entry
    {
        MenuPage* page = nullptr;
        uint8_t startsLayer = 0;
    };

    void Push(MenuPage* page, bool newLayer);
    void Close(bool wholeLayer);
    MenuPage* GetTopPage(bool firstOfLayer) const;
    void Update(float frameTime);
    void Draw();
    bool OnKeyDown(const MenuKeyEvent& event);
    bool OnKeyUp(const MenuKeyEvent& event);
    bool OnMouseDown(const MenuButtonEvent& event);
    bool OnMouseUp(const MenuButtonEvent& event);
    bool OnMouseDblClick(const MenuButtonEvent& event);
    bool OnMouseMove(const MenuMoveEvent& event);
    bool SetCursorPosition(MenuPoint point);
    // Takes every page that matches off the stack, each deactivated, and re-activates the topmost layer when
    // it changed (used before a package that owns pages goes away).
    void RemovePages(const std::function<bool(MenuPage*)>& matches);

    const std::vector<Entry>& Entries() const { return m_entries; }
    MenuPoint CursorPosition() const { return m_cursor; }

    int32_t count = 0;
    int32_t topLayerFirst = 0;
    uint8_t notify = 1;
    uint8_t rewind = 1;

private:
    void RecomputeTopLayer();
    // Replays the stored cursor to the top page as a move with no button held.
    bool ReplayCursor();
    void ActivateTopLayer();

    std::vector<Entry> m_entries;
    MenuPoint m_cursor{1, 1};
};
