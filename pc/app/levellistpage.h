// "P_SpecialLoad": the game's levels by name from the local texts, fifteen at a time; an entry starts its
// level.
#pragma once

#include "pc/app/menuhandlers.h"

class SpecialLoadControlHandler : public SilentFocusControlHandler
{
public:
    bool OnActivate(MenuControlLayer& widget) override;
};

class SpecialLoadPageHandler : public MenuPageHandler
{
public:
    bool OnOpened(MenuPage& page) override;
    bool OnClosed(MenuPage&) override;
};
