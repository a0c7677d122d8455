#include "pc/app/levellistpage.h"

#include "menu/game/menutransition.h"
#include "pc/app/commonmenuhandlers.h"

#include <cstdio>
#include <string>

namespace
{
constexpr unsigned kShown = 15;
constexpr const char* kSection = "MapNames";

struct LevelListState
{
    unsigned count = 0;
    unsigned offset = 0;
};

LevelListState g_levels;

std::string Key(unsigned level)
{
    char key[16];
    std::snprintf(key, sizeof key, "SL_%03u", level);
    return key;
}

// The names run from "SL_000" up to the first key the texts do not hold: such a key gives the text of a
// missing key. The local texts hand every text out in one buffer, so the missing-key text is copied first.
unsigned CountNames()
{
    const std::u16string missing = MENU_LocalWide(kSection, "");
    unsigned count = 0;
    while (MENU_LocalWide(kSection, Key(count).c_str()) != missing)
        ++count;
    return count;
}

void Refresh()
{
    for (unsigned b = 0; b < kShown; ++b)
    {
        char entry[8];
        std::snprintf(entry, sizeof entry, "%03u", b);
        MENU_SetWidgetCaption(entry, MENU_LocalWide(kSection, Key(g_levels.offset + b).c_str()));
    }
    MENU_SetWidgetEnabled("Prev15", g_levels.offset > 0);
    MENU_SetWidgetEnabled("Next15", g_levels.offset + kShown < g_levels.count);
}

// The entry number of "000".."014"; -1 for another widget.
int EntryNumber(const MenuControlLayer& widget)
{
    const std::string& name = widget.name;
    if (name.size() != 3 || name[0] != '0' || name[1] < '0' || name[1] > '1' || name[2] < '0' || name[2] > '9')
        return -1;
    const int number = (name[1] - '0') * 10 + (name[2] - '0');
    return number < static_cast<int>(kShown) ? number : -1;
}
} // namespace

bool SpecialLoadControlHandler::OnActivate(MenuControlLayer& widget)
{
    if (MENU_IsWidget(widget, "Back"))
    {
        APP_RequestCloseMenuPage(0, false);
        return true;
    }
    if (MENU_IsWidget(widget, "Next15"))
    {
        const unsigned last = g_levels.count > kShown ? g_levels.count - kShown : 0;
        g_levels.offset = g_levels.offset + kShown < last ? g_levels.offset + kShown : last;
        Refresh();
        return false;
    }
    if (MENU_IsWidget(widget, "Prev15"))
    {
        g_levels.offset = g_levels.offset > kShown ? g_levels.offset - kShown : 0;
        Refresh();
        return false;
    }
    const int entry = EntryNumber(widget);
    if (entry < 0)
        return false;
    const unsigned level = g_levels.offset + static_cast<unsigned>(entry);
    // An entry past the list shows the missing-key text and starts nothing.
    if (level < g_levels.count)
    {
        g_levels.offset = 0;
        MENU_StartLevel(static_cast<int>(level));
    }
    return true;
}

bool SpecialLoadPageHandler::OnOpened(MenuPage&)
{
    g_levels.offset = 0;
    g_levels.count = CountNames();
    Refresh();
    return true;
}

bool SpecialLoadPageHandler::OnClosed(MenuPage&)
{
    return true;
}
