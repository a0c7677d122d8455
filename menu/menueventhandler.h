// Event handlers of control layers, and the handler that runs a package's own actions.
#pragma once

#include "menu/layercontent.h"
#include "menu/menurefcounted.h"
#include "menu/menutypes.h"

#include <array>
#include <memory>
#include <vector>

class MenuControlLayer;
class MenuElementVisitor;

// The twelve events, in vocabulary order.
enum class MenuEvent : int32_t
{
    SetFocus = 0,
    KillFocus,
    Activate,
    Escape,
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseDblClick,
    MouseMove,
    MouseEnter,
    MouseLeave,
};
inline constexpr int kMenuEventCount = 12;

// The record that goes with an event: a key, a button or a move event, or nothing.
struct MenuEventArgs
{
    const MenuKeyEvent* key = nullptr;
    const MenuButtonEvent* button = nullptr;
    const MenuMoveEvent* move = nullptr;
};

enum : int32_t
{
    MENU_HANDLER_CLIENTDEFINED = 0,
    MENU_HANDLER_ACTIONEVENTHANDLER = 1,
};

class MenuEventHandler : public MenuRefCounted
{
public:
    virtual int32_t GetKind() const = 0;
    virtual void Accept(MenuElementVisitor& visitor) {}
    virtual bool SetFocus(MenuControlLayer& layer) { return false; }
    virtual bool KillFocus(MenuControlLayer& layer) { return false; }
    virtual bool Activate(MenuControlLayer& layer) { return false; }
    virtual bool Escape(MenuControlLayer& layer) { return false; }
    virtual bool KeyDown(MenuControlLayer& layer, const MenuKeyEvent& event) { return false; }
    virtual bool KeyUp(MenuControlLayer& layer, const MenuKeyEvent& event) { return false; }
    virtual bool MouseDown(MenuControlLayer& layer, const MenuButtonEvent& event) { return false; }
    virtual bool MouseUp(MenuControlLayer& layer, const MenuButtonEvent& event) { return false; }
    virtual bool MouseDblClick(MenuControlLayer& layer, const MenuButtonEvent& event) { return false; }
    virtual bool MouseMove(MenuControlLayer& layer, const MenuMoveEvent& event) { return false; }
    virtual bool MouseEnter(MenuControlLayer& layer) { return false; }
    virtual bool MouseLeave(MenuControlLayer& layer) { return false; }

    // Calls the operation of the event; an event whose record is missing is not handled.
    bool Dispatch(MenuEvent event, MenuControlLayer& layer, const MenuEventArgs& args);
};

// What an action of kind GotoFrame, Stop, Continue or PushPage reads from its element: the area it names, the
// frame a GotoFrame goes to, and whether a PushPage opens its page as a new layer of the page stack.
struct MenuActionTarget
{
    AreaLink link;
    int32_t frame = 0;
    bool topLevel = false;
};

// Actions are made by the application's action provider; keyframes and action handlers own them.
class MenuAction
{
public:
    virtual ~MenuAction() = default;
    virtual void Accept(MenuElementVisitor& visitor) {}
    virtual void Execute() = 0;
    // NULL for actions that keep no target (PopPage, and the actions of the game's provider).
    virtual MenuActionTarget* Target() { return nullptr; }
};

using MenuActionList = std::vector<std::unique_ptr<MenuAction>>;

// Runs the actions listed for each event and answers false, so the layer's other handlers still run.
class MenuActionEventHandler : public MenuEventHandler
{
public:
    int32_t GetKind() const override { return MENU_HANDLER_ACTIONEVENTHANDLER; }
    void Accept(MenuElementVisitor& visitor) override;
    bool SetFocus(MenuControlLayer& layer) override { return Run(MenuEvent::SetFocus); }
    bool KillFocus(MenuControlLayer& layer) override { return Run(MenuEvent::KillFocus); }
    bool Activate(MenuControlLayer& layer) override { return Run(MenuEvent::Activate); }
    bool Escape(MenuControlLayer& layer) override { return Run(MenuEvent::Escape); }
    bool KeyDown(MenuControlLayer& layer, const MenuKeyEvent&) override { return Run(MenuEvent::KeyDown); }
    bool KeyUp(MenuControlLayer& layer, const MenuKeyEvent&) override { return Run(MenuEvent::KeyUp); }
    bool MouseDown(MenuControlLayer& layer, const MenuButtonEvent&) override { return Run(MenuEvent::MouseDown); }
    bool MouseUp(MenuControlLayer& layer, const MenuButtonEvent&) override { return Run(MenuEvent::MouseUp); }
    bool MouseDblClick(MenuControlLayer& layer, const MenuButtonEvent&) override
    {
        return Run(MenuEvent::MouseDblClick);
    }
    bool MouseMove(MenuControlLayer& layer, const MenuMoveEvent&) override { return Run(MenuEvent::MouseMove); }
    bool MouseEnter(MenuControlLayer& layer) override { return Run(MenuEvent::MouseEnter); }
    bool MouseLeave(MenuControlLayer& layer) override { return Run(MenuEvent::MouseLeave); }

    MenuActionList& Actions(MenuEvent event) { return m_actions[static_cast<int>(event)]; }

private:
    bool Run(MenuEvent event);

    std::array<MenuActionList, kMenuEventCount> m_actions;
};
