// stand-in: see menusystem.h.
#include "menu/menusystem.h"

namespace
{
struct MenuState
{
    bool exists = false;
    int pageCount = 0;
    int pointerX = 0;
    int pointerY = 0;
    std::vector<MenuPostedEvent> posted;
};

MenuState& State()
{
    static MenuState state;
    return state;
}

void Post(MenuPostedEvent::Kind kind, const MenuKeyEvent& key, const MenuPointerEvent& pointer,
          const MenuClickEvent& click)
{
    State().posted.push_back(MenuPostedEvent{kind, key, pointer, click});
}
} // namespace

bool MenuSystem::Exists()
{
    return State().exists;
}

void MenuSystem::PostKeyDown(const MenuKeyEvent& event)
{
    Post(MenuPostedEvent::KeyDown, event, {}, {});
}

void MenuSystem::PostKeyUp(const MenuKeyEvent& event)
{
    Post(MenuPostedEvent::KeyUp, event, {}, {});
}

void MenuSystem::PostPointerMove(const MenuPointerEvent& event)
{
    State().pointerX = event.x;
    State().pointerY = event.y;
    Post(MenuPostedEvent::PointerMove, {}, event, {});
}

void MenuSystem::PostButtonDown(const MenuClickEvent& event)
{
    Post(MenuPostedEvent::ButtonDown, {}, {}, event);
}

void MenuSystem::PostButtonUp(const MenuClickEvent& event)
{
    Post(MenuPostedEvent::ButtonUp, {}, {}, event);
}

void MenuSystem::PostDoubleClick(const MenuClickEvent& event)
{
    Post(MenuPostedEvent::DoubleClick, {}, {}, event);
}

void MenuSystem::SetPointerPosition(int x, int y)
{
    State().pointerX = x;
    State().pointerY = y;
}

void MenuSystem::GetPointerPosition(int* x, int* y)
{
    *x = State().pointerX;
    *y = State().pointerY;
}

int MenuSystem::GetPageCount()
{
    return State().pageCount;
}

void MenuSystem::SetExists(bool exists)
{
    State().exists = exists;
}

void MenuSystem::SetPageCount(int count)
{
    State().pageCount = count;
}

std::vector<MenuPostedEvent> MenuSystem::TakePostedEvents()
{
    std::vector<MenuPostedEvent> taken;
    taken.swap(State().posted);
    return taken;
}
