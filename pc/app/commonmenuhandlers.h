// The handlers shared by many pages (Escape, hover and click sounds, the inert widget hook of the list
// pages), the handlers of the message-box page, the options hub and the short page shown before the pause
// menu, and the level start of the level list.
#pragma once

#include "menu/menulayer.h"
#include "pc/app/menuhandlers.h"

// On Escape presses "Back", else "Continue", else closes the top page with a fade; nothing while a page
// request is pending.
class EscapeKeyHandler : public MenuControlHandler
{
public:
    bool OnFocus(MenuControlLayer&) override { return false; }
    bool OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key) override;
};

// Menu sound 0 when the pointer enters a visible widget (not the decorative "Shmue" and "Rectangle" ones).
class HoverSoundHandler : public MenuControlHandler
{
public:
    bool OnFocus(MenuControlLayer&) override { return false; }
    bool OnPointerEnter(MenuControlLayer& widget) override;
};

// Menu sound 1 when a visible widget is activated.
class ClickSoundHandler : public MenuControlHandler
{
public:
    bool OnFocus(MenuControlLayer&) override { return false; }
    bool OnActivate(MenuControlLayer& widget) override;
};

// Held by every widget of the load and save pages; both its operations report not handled.
class ListControlHandler : public MenuDrawHook
{
};

class MessageBoxPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage&) override { return true; }
    bool OnUpdate(MenuPage& page, float frameTime) override;

private:
    // The first update after opening lays the page out again and shows the rectangle.
    bool m_setUp = false;
};

class MessageBoxControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
    bool OnKeyUp(MenuControlLayer& widget, const MenuKeyEvent& key) override;
};

class OptionsControlHandler : public MenuControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class OptionsPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
};

// Shown a quarter of a second before the pause menu; when the pause menu asked to resume, its close gives
// the game back.
class PreInGameMenuPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage& page) override;
    bool OnUpdate(MenuPage& page, float frameTime) override;

private:
    float m_timer = 0.0f;
    bool m_done = false;
};

// Starts a level from the level list: posts the load, closes every page at once, stops the menu music and
// unloads the main menu package.
void MENU_StartLevel(int level);
