/*
 * Turns presses on the extras menus into page requests and runs the credits as a timed sequence.
 * The hubs find the pressed button in tables that pair a widget name with a page number. The
 * credits advance through g_credits on the page's updates, and opening the page resets it. The
 * combo pages share g_combo: a press sets index and direction, and the page that opens reads the
 * direction to choose the selected button.
 */
#include "pc/app/extraspages.h"

#include "engine/gfx/effectscript.h"
#include "menu/game/menutransition.h"
#include "pc/app/menumanager.h"
#include "pc/app/video.h"

namespace
{
enum : int32_t
{
    PAGE_CREDITS = 13,
    PAGE_VIDEO_GALLERY = 15,
    PAGE_ARTWORK_GALLERY = 16,
    PAGE_WEAPON_GALLERY = 17,
    PAGE_CHARACTERS = 18,
    PAGE_ENVIRONMENTS = 19,
    PAGE_ILLUSTRATIONS = 20,
    PAGE_COMBO_FIRST = 26,
};

// Combo pages are numbered without gaps from PAGE_COMBO_FIRST: index 0 is page 26, index 9 is page
// 35.
constexpr int kComboPages = 10;

struct PageButton
{
    const char* widget;
    int32_t page;
};

const PageButton kExtrasButtons[] = {{"Video Gallery", PAGE_VIDEO_GALLERY},
                                     {"Artwork Gallery", PAGE_ARTWORK_GALLERY},
                                     {"Weapon Gallery", PAGE_WEAPON_GALLERY}};

const PageButton kArtworkButtons[] = {
    {"Character", PAGE_CHARACTERS}, {"Environment", PAGE_ENVIRONMENTS}, {"Illustration", PAGE_ILLUSTRATIONS}};

// A hub's buttons open their pages through the page request; "Back" closes the hub.
template <std::size_t N> bool OpenFromHub(const MenuControlLayer& widget, const PageButton (&buttons)[N])
{
    bool handled = false;
    for (const PageButton& button : buttons)
    {
        if (MENU_IsWidget(widget, button.widget))
        {
            APP_RequestOpenMenuPage(button.page, 0);
            handled = true;
        }
    }
    // A name from the table is tried before "Back"; a widget that matches neither gives false
    // without a sound.
    if (!handled && MENU_IsWidget(widget, "Back"))
    {
        APP_RequestCloseMenuPage(0, false);
        handled = true;
    }
    if (handled)
        APP_PlayMenuPageSound();
    return handled;
}

struct CreditsState
{
    int step = 0;
    float timer = 0.0f;
};
CreditsState g_credits;

// Kept outside the page handlers because leafing opens a different page each time.
struct ComboState
{
    int index = 0;
    bool forward = true;
};
ComboState g_combo;
} // namespace

void MENU_PlayVideo(const char* name, int skippable, int loop, int fadeAfter)
{
    VIDEO_RequestPlay(name, skippable, loop, fadeAfter);
}

bool ExtraFeaturesControlHandler::OnActivate(MenuControlLayer& widget)
{
    if (MENU_IsWidget(widget, "Credits"))
    {
        // Shown at once: the credits fade the screen themselves.
        if (g_ZelMenuManager)
            g_ZelMenuManager->ShowPage(PAGE_CREDITS, false, true);
        APP_PlayMenuPageSound();
        return true;
    }
    return OpenFromHub(widget, kExtrasButtons);
}

bool ArtworkGalleryControlHandler::OnActivate(MenuControlLayer& widget)
{
    return OpenFromHub(widget, kArtworkButtons);
}

bool ExtraFeaturesPageHandler::OnOpened(MenuPage& page)
{
    MENU_SyncPointerToFocus(page);
    return true;
}

bool CreditsPageHandler::OnOpened(MenuPage& page)
{
    g_credits = {0, 0.5f};
    GFX_StartScreenFade(0, 0.5f, 1000000.0f, 0.5f);
    for (const auto& layer : page.Layers())
        layer->hidden = 1;
    return true;
}

// Steps 0 to 3 set the next step before they request anything, so a later update does not repeat
// the request.
bool CreditsPageHandler::OnUpdate(MenuPage&, float frameTime)
{
    // The menus are not updated while a video plays: each step after a request runs once that video ended.
    switch (g_credits.step)
    {
    case 0:
        // With frames of 0.2 the timer goes 0.5, 0.3, 0.1, -0.1, so the third update requests the
        // first video.
        g_credits.timer -= frameTime;
        if (g_credits.timer < 0.0f)
        {
            g_credits.step = 1;
            MENU_PlayVideo("LOGOCRED.BIK", 1, 0, 0);
        }
        break;
    case 1:
        g_credits.step = 2;
        MENU_PlayVideo("CREDITS.BIK", 1, 0, 0);
        break;
    case 2:
        // The timer starts again at 0.25, which step 3 counts down before it asks for the page to
        // close.
        g_credits = {3, 0.25f};
        GFX_StartScreenFade(0, 0.0f, 0.0f, 0.5f);
        break;
    case 3:
        g_credits.timer -= frameTime;
        if (g_credits.timer < 0.0f)
        {
            g_credits.step = 4;
            APP_RequestCloseMenuPage(0, false);
        }
        break;
    default:
        break;
    }
    return true;
}

bool ComboControlHandler::OnActivate(MenuControlLayer& widget)
{
    if (MENU_IsWidget(widget, "Back"))
    {
        APP_RequestCloseMenuPage(0, false);
        // The next visit counts from the first page again, so its first "Next" asks for page 26 +
        // 1 = 27.
        g_combo.index = 0;
    }
    else if (MENU_IsWidget(widget, "Next") && g_combo.index < kComboPages - 1)
    {
        ++g_combo.index;
        g_combo.forward = true;
        APP_RequestOpenMenuPage(PAGE_COMBO_FIRST + g_combo.index, 1);
    }
    else if (MENU_IsWidget(widget, "Prev") && g_combo.index > 0)
    {
        --g_combo.index;
        g_combo.forward = false;
        APP_RequestOpenMenuPage(PAGE_COMBO_FIRST + g_combo.index, 1);
    }
    else
    {
        // "Next" on the last page and "Prev" on the first also end here, which keeps the index
        // within 0 to 9.
        return false;
    }
    APP_PlayMenuPageSound();
    return true;
}

bool ComboPageHandler::OnOpened(MenuPage&)
{
    // Selects the button that led here, so pressing again leafs on in the same direction.
    MENU_SelectWidget(g_combo.forward ? "Next" : "Prev");
    return true;
}
