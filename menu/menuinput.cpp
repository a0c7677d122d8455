// stand-in: see menuinput.h.
#include "menu/menuinput.h"

namespace
{
// The one record behind all functions here. It has no lock, so callers must not use it from
// several threads at once.
struct MenuInputState
{
    bool created = false;
    int pageCount = 0;
    int pointerX = 0;
    int pointerY = 0;
    std::vector<MenuPostedEvent> posted;
};

MenuInputState& State()
{
    // Built on first use, so a call made during static initialisation still finds a constructed
    // record.
    static MenuInputState state;
    return state;
}

void PostKey(MenuPostedEvent::Kind kind, std::uint32_t key, std::uint16_t character)
{
    // Fields not set here keep their zero defaults.
    MenuPostedEvent event{kind};
    event.key = key;
    event.character = character;
    State().posted.push_back(event);
}

void PostClick(MenuPostedEvent::Kind kind, std::uint32_t button)
{
    MenuPostedEvent event{kind};
    event.button = button;
    // A click carries no position of its own: it takes the stored pointer, so the move that leads
    // to it must be posted first.
    event.x = static_cast<std::int16_t>(State().pointerX);
    event.y = static_cast<std::int16_t>(State().pointerY);
    State().posted.push_back(event);
}
} // namespace

bool MENU_IsSystemCreated()
{
    return State().created;
}

void MENU_PostKeyDown(std::uint32_t key, std::uint16_t character)
{
    PostKey(MenuPostedEvent::KeyDown, key, character);
}

void MENU_PostKeyUp(std::uint32_t key, std::uint16_t character)
{
    PostKey(MenuPostedEvent::KeyUp, key, character);
}

void MENU_PostPointerMove(int x, int y, std::uint32_t buttons)
{
    MenuPostedEvent event{MenuPostedEvent::PointerMove};
    event.x = static_cast<std::int16_t>(x);
    event.y = static_cast<std::int16_t>(y);
    event.buttons = buttons;
    // The old position has to be read before the new one overwrites it. With the pointer at (10,
    // 20), a move to (30, 40) posts previous (10, 20) and leaves the pointer at (30, 40).
    event.previousX = static_cast<std::int16_t>(State().pointerX);
    event.previousY = static_cast<std::int16_t>(State().pointerY);
    State().pointerX = x;
    State().pointerY = y;
    State().posted.push_back(event);
}

void MENU_PostButtonDown(std::uint32_t button)
{
    PostClick(MenuPostedEvent::ButtonDown, button);
}

void MENU_PostButtonUp(std::uint32_t button)
{
    PostClick(MenuPostedEvent::ButtonUp, button);
}

void MENU_PostDoubleClick(std::uint32_t button)
{
    PostClick(MenuPostedEvent::DoubleClick, button);
}

void MENU_SetPointerPosition(int x, int y)
{
    // Moves the pointer without posting an event; the next posted move reports this place as its
    // previous position.
    State().pointerX = x;
    State().pointerY = y;
}

void MENU_GetPointerPosition(int* x, int* y)
{
    *x = State().pointerX;
    *y = State().pointerY;
}

int MENU_GetPageCount()
{
    return State().pageCount;
}

void MENU_SetSystemCreated(bool created)
{
    State().created = created;
}

void MENU_SetPageCount(int count)
{
    State().pageCount = count;
}

std::vector<MenuPostedEvent> MENU_TakePostedEvents()
{
    std::vector<MenuPostedEvent> taken;
    // The swap hands over the events in posting order and leaves the queue empty, so each event is
    // taken once.
    taken.swap(State().posted);
    return taken;
}
