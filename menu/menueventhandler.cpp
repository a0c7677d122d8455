/*
 * Maps an event value to one virtual operation of the handler. In the action handler those
 * operations lead back to Run with the same event value, which executes the action list stored
 * under it.
 */
#include "menu/menueventhandler.h"

#include "menu/menuvisitor.h"

bool MenuEventHandler::Dispatch(MenuEvent event, MenuControlLayer& layer, const MenuEventArgs& args)
{
    switch (event)
    {
    case MenuEvent::SetFocus:
        return SetFocus(layer);
    case MenuEvent::KillFocus:
        return KillFocus(layer);
    case MenuEvent::Activate:
        return Activate(layer);
    case MenuEvent::Escape:
        return Escape(layer);
    case MenuEvent::KeyDown:
        // The pointer test short-circuits, so the record is dereferenced only when it is present.
        return args.key && KeyDown(layer, *args.key);
    case MenuEvent::KeyUp:
        return args.key && KeyUp(layer, *args.key);
    case MenuEvent::MouseDown:
        return args.button && MouseDown(layer, *args.button);
    case MenuEvent::MouseUp:
        return args.button && MouseUp(layer, *args.button);
    case MenuEvent::MouseDblClick:
        return args.button && MouseDblClick(layer, *args.button);
    case MenuEvent::MouseMove:
        return args.move && MouseMove(layer, *args.move);
    case MenuEvent::MouseEnter:
        return MouseEnter(layer);
    case MenuEvent::MouseLeave:
        return MouseLeave(layer);
    }
    return false;
}

void MenuActionEventHandler::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitActionEventHandler(*this);
}

bool MenuActionEventHandler::Run(MenuEvent event)
{
    // The enum value is the array index, so the enumerators must stay contiguous from 0 and match
    // kMenuEventCount.
    for (const auto& action : m_actions[static_cast<int>(event)])
        action->Execute();
    return false;
}
