// stand-in: the menu framework (subsystem 10) is not built yet: the menu system only keeps the pointer
// position, a page count and a journal of the input events the devices post to it.
#pragma once

#include <cstdint>
#include <vector>

// A key event carries either a key code (character 0) or a character (key code 0).
struct MenuKeyEvent
{
    std::uint32_t key;
    std::uint16_t character;
};

// Bit 0 of the button mask: left button down; bit 1: right button down.
struct MenuPointerEvent
{
    std::int16_t x;
    std::int16_t y;
    std::uint32_t buttons;
    std::int16_t previousX;
    std::int16_t previousY;
};

// Button 1 left, 2 right.
struct MenuClickEvent
{
    std::uint32_t button;
    std::int16_t x;
    std::int16_t y;
};

// What a device posted, in order (tests read it).
struct MenuPostedEvent
{
    enum Kind
    {
        KeyDown,
        KeyUp,
        PointerMove,
        ButtonDown,
        ButtonUp,
        DoubleClick,
    } kind;
    MenuKeyEvent key;
    MenuPointerEvent pointer;
    MenuClickEvent click;
};

class MenuSystem
{
public:
    // The menu system exists from the engine start on; the devices place the pointer only then.
    static bool Exists();
    static void PostKeyDown(const MenuKeyEvent& event);
    static void PostKeyUp(const MenuKeyEvent& event);
    static void PostPointerMove(const MenuPointerEvent& event);
    static void PostButtonDown(const MenuClickEvent& event);
    static void PostButtonUp(const MenuClickEvent& event);
    static void PostDoubleClick(const MenuClickEvent& event);
    static void SetPointerPosition(int x, int y);
    static void GetPointerPosition(int* x, int* y);
    // The page stack's count: a page is open while it is above 0.
    static int GetPageCount();

    // Test control.
    static void SetExists(bool exists);
    static void SetPageCount(int count);
    static std::vector<MenuPostedEvent> TakePostedEvents();
};
