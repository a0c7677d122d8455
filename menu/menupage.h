// A page: an area that is shown on the page stack, holds the focus, routes keys and the mouse to its
// controls and tells its listeners about activation and the pages above it.
#pragma once

#include "menu/menuarea.h"
#include "menu/menurefcounted.h"

#include <vector>

class MenuPage;

class MenuPageListener : public MenuRefCounted
{
public:
    virtual bool Activated(MenuPage& page) { return false; }
    virtual bool Deactivated(MenuPage& page) { return false; }
    virtual bool OpenedAbove(MenuPage& page, MenuPage* other) { return false; }
    virtual bool ClosedAbove(MenuPage& page, MenuPage* other) { return false; }
    virtual bool Update(MenuPage& page, float frameTime) { return false; }
};

// The published copy of the highlight pulse that drawing multiplies highlighted alphas by.
extern float MENU_HighlightPulse;

class MenuPage : public MenuArea
{
public:
    MenuPage() = default;
    ~MenuPage() override;

    void Accept(MenuElementVisitor& visitor) override;
    int32_t GetKind() const override;
    void Update(float frameTime) override;

    bool OnKeyDown(const MenuKeyEvent& event);
    bool OnKeyUp(const MenuKeyEvent& event);
    bool OnMouseDown(const MenuButtonEvent& event);
    bool OnMouseUp(const MenuButtonEvent& event);
    bool OnMouseDblClick(const MenuButtonEvent& event);
    bool OnMouseMove(const MenuMoveEvent& event);

    MenuControlLayer* HitTest(int x, int y);
    void SetDefaultFocus();
    void SetFocusLayer(MenuControlLayer* layer);
    void Refocus();
    void UpdateCapture(MenuControlLayer* layer);

    void Activate();
    void Deactivate();
    void OnPageOpenedAbove(MenuPage* page);
    void OnPageClosedAbove(MenuPage* page);
    void AddListener(MenuPageListener* listener);

    void PushCursor(MenuArea* area, bool play);
    MenuArea* RemoveCursor();
    void DrawCursor(MenuPoint point);
    // Removes every cursor area that belongs to the given set (used when a package goes away).
    template <typename Pred> void RemoveCursorsIf(Pred pred) { std::erase_if(m_cursors, pred); }

    MenuControlLayer* FocusedLayer() const { return m_focused; }
    MenuControlLayer* PressedLayer() const { return m_pressed; }
    MenuControlLayer* CapturedLayer() const { return m_captured; }
    const std::vector<MenuArea*>& CursorAreas() const { return m_cursors; }

private:
    // Control layers that take part in focus, in drawing order.
    std::vector<MenuControlLayer*> Focusable() const;
    template <typename Call> void Notify(Call call);

    MenuControlLayer* m_focused = nullptr;
    MenuControlLayer* m_pressed = nullptr;
    MenuControlLayer* m_captured = nullptr;
    std::vector<MenuPageListener*> m_listeners;
    std::vector<MenuArea*> m_cursors;
};

// Puts the highlight pulse back to its start: 0.7 rising, published copy 1.0.
void MENU_ResetHighlightPulse();
