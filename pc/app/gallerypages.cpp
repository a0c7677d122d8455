/*
 * Shows a window of fifteen thumbnails over a longer item list and answers the presses and keys on
 * it. One set of helpers serves the image and the weapon pages: a handler passes its own Grid and
 * a weapon flag, which picks the item table and the unlock test. Moving changes offset or set and
 * then refreshes, which writes pictures and arrows into the widgets again. A refresh needs
 * Grid::page, so opening stores it first and closing clears it. Page updates arm openTime; until
 * then presses are swallowed.
 */
#include "pc/app/gallerypages.h"

#include "engine/ai/natives/aisave.h"
#include "menu/buttoninstcontent.h"
#include "menu/game/gametexturestage.h"
#include "menu/game/menuimagetable.h"
#include "menu/game/menutransition.h"
#include "pc/app/inputmanager.h"
#include "pc/app/menumanager.h"
#include "pc/app/video.h"
#include "platform/clock.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace
{
constexpr int kThumbs = 15;
constexpr int kRowSize = 5;
constexpr int kImageGalleryCount = 4;
constexpr int kVideoGallery = 3;
constexpr int kWeaponGroupCount = 6;
constexpr int kAlwaysUnlocked = 64;
constexpr int kWeaponFlagWord = 2;
constexpr DWORD kPressGuardMs = 500;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;

// The items of one grid: their first thumbnail texture, the video kind they play as, and per item the unlock
// code (image galleries) or progress flag bit (weapon groups).
struct Items
{
    // Passed to VIDEO_PlayMovie together with the item's number, which counts from 1.
    const char* firstTexture;
    int videoKind;
    int count;
    // Entries from count on are zero filler and no real codes, so a position must be checked
    // against count before it is used here.
    std::array<int, 30> codes;
};

const Items kImageGalleries[kImageGalleryCount] = {
    {"Character01", 10, 20, {1, 3, 9, 6, 8, 10, 12, 13, 11, 18, 20, 16, 17, 15, 19, 4, 7, 5, 2, 14}},
    {"Env01", 11, 30, {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                       36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}},
    {"Illu01", 12, 15, {61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61}},
    {"Video01", 13, 15, {64, 55, 56, 57, 58, 59, 60, 61, 64, 64, 64, 64, 60, 60, 60}},
};

const Items kWeaponGroups[kWeaponGroupCount] = {
    {"Main01", 8, 7, {54, 55, 56, 57, 58, 60, 61}},
    {"Sword01", 4, 18, {47, 45, 41, 43, 35, 34, 37, 46, 50, 40, 38, 39, 33, 42, 44, 32, 36, 48}},
    {"Axe01", 7, 14, {6, 1, 12, 13, 8, 4, 2, 49, 11, 7, 3, 9, 5, 10}},
    {"Mace01", 6, 8, {26, 22, 20, 24, 23, 27, 25, 21}},
    {"Dagger01", 5, 6, {18, 17, 16, 15, 19, 14}},
    {"Zarbi01", 9, 5, {29, 51, 30, 28, 31}},
};

// One grid's state. The texture indices are looked up by name on first use; empty means not looked up.
struct Grid
{
    // Set while the page is open; the refresh functions only test it and do nothing when it is
    // null.
    MenuPage* page = nullptr;
    // List position of the item in "Thumb 1". It moves by whole rows of five, so it stays a
    // multiple of 5.
    int offset = 0;
    // Gallery 0..3, or the weapon group 0..5.
    int set = 0;
    std::optional<int> firstTexture;
    std::optional<int> lockedTexture;
    // Tick count from which presses are held back for kPressGuardMs; 0 means the next page update
    // has yet to set it.
    DWORD openTime = 0;
    // The pictures the thumbnails show, one per thumbnail.
    std::array<GameTextureStage, kThumbs> stages;
};

Grid g_images;
Grid g_weapons;

// Galleries 0 and 1 store their codes counted from 1, the flags count from 0: code 21 in gallery 1
// tests flag 20. The other two store the flag itself, or 64 for an item that needs no flag.
bool IsImageUnlocked(int gallery, int code)
{
    if (gallery < 2)
        --code;
    return code == kAlwaysUnlocked || AI_Save_GetProfileFlag(0, code) != 0;
}

// The position must be below the item count of the current set.
bool IsUnlocked(const Grid& grid, bool weapon, int position)
{
    const int code = (weapon ? kWeaponGroups : kImageGalleries)[grid.set].codes[position];
    return weapon ? AI_Save_GetProfileFlag(kWeaponFlagWord, code) != 0 : IsImageUnlocked(grid.set, code);
}

const Items& ItemsOf(const Grid& grid, bool weapon)
{
    return (weapon ? kWeaponGroups : kImageGalleries)[grid.set];
}

std::string ThumbName(int thumb)
{
    char name[24];
    std::snprintf(name, sizeof name, "Thumb %d", thumb);
    return name;
}

// The thumbnail number (1..15) of a widget; 0 for any other widget.
int ThumbOf(const MenuLayer& widget)
{
    for (int thumb = 1; thumb <= kThumbs; ++thumb)
    {
        if (MENU_IsWidget(widget, ThumbName(thumb).c_str()))
            return thumb;
    }
    return 0;
}

// Hides and disables together, so that a hidden widget is not left enabled. The thumbnails use it
// as well as the arrows.
void ShowArrow(const char* name, bool shown)
{
    MENU_SetWidgetVisible(name, shown);
    MENU_SetWidgetEnabled(name, shown);
}

// Fills the thumbnails from offset on and hides those past the end of the list. With 18 items and
// offset 5, "Thumb 13" shows position 17, the last one, and "Thumb 14" and "Thumb 15" disappear.
void RefreshGrid(Grid& grid, bool weapon)
{
    const Items& items = ItemsOf(grid, weapon);
    // Looked up once and kept until reset; an item's picture is then this index plus its position,
    // so the textures of a set must follow one another in the image list.
    if (!grid.firstTexture)
        grid.firstTexture = MENU_FindImageIndex(items.firstTexture);
    if (!grid.lockedTexture)
        grid.lockedTexture = MENU_FindImageIndex("locked");
    for (int thumb = 1; thumb <= kThumbs; ++thumb)
    {
        const std::string name = ThumbName(thumb);
        const int position = grid.offset + thumb - 1;
        const bool shown = position < items.count;
        ShowArrow(name.c_str(), shown);
        MenuControlLayer* widget = MENU_FindWidget(name.c_str());
        // Null when the widget is missing or holds other content; that thumbnail then gets no
        // picture.
        auto* button = widget ? dynamic_cast<ButtonInstContent*>(&widget->Content()) : nullptr;
        if (!shown || !button)
            continue;
        // An item's texture past the framework's list shows as locked.
        const int texture = *grid.firstTexture + position;
        const bool picture = IsUnlocked(grid, weapon, position) && texture < kMenuImageCount;
        GameTextureStage& stage = grid.stages[static_cast<std::size_t>(thumb - 1)];
        stage.imageIndex = picture ? texture : *grid.lockedTexture;
        // The stage belongs to a global Grid, so its address stays good after this function
        // returns.
        button->SetLayerMaterial("Thumbnail", &stage);
    }
    ShowArrow("Arrow Up", grid.offset > 0);
    ShowArrow("Arrow Down", grid.offset + kThumbs < items.count);
}

void Refresh(bool weapon)
{
    if (weapon)
        MENU_RefreshWeaponGallery();
    else
        MENU_RefreshGallery();
}

// Says whether an arrow has somewhere to go, which keeps offset and set in range for the caller.
// "Arrow Down" works until the last item is in view: 30 items stop at offset 15, 18 items at
// offset 5. Left and right change the weapon group and do nothing in the image galleries.
bool CanMove(const Grid& grid, bool weapon, const MenuLayer& widget)
{
    if (MENU_IsWidget(widget, "Arrow Up"))
        return grid.offset >= kRowSize;
    if (MENU_IsWidget(widget, "Arrow Down"))
        return grid.offset + kThumbs < ItemsOf(grid, weapon).count;
    if (MENU_IsWidget(widget, "Arrow Left"))
        return weapon && grid.set > 0;
    if (MENU_IsWidget(widget, "Arrow Right"))
        return weapon && grid.set < kWeaponGroupCount - 1;
    return false;
}

bool ActivateIn(Grid& grid, bool weapon, const MenuControlLayer& widget)
{
    // A press too soon after opening, or after a video, is ignored.
    if (grid.openTime == 0 || GetTickCount() - grid.openTime < kPressGuardMs)
        return true;
    const Items& items = ItemsOf(grid, weapon);
    if (const int thumb = ThumbOf(widget); thumb > 0 && grid.offset + thumb - 1 < items.count)
    {
        // With offset 5, "Thumb 3" is position 5 + 3 - 1 = 7 and plays as number 8.
        const int position = grid.offset + thumb - 1;
        if (!IsUnlocked(grid, weapon, position))
        {
            APP_PlayMenuSound5();
            return false;
        }
        g_InputManager.ClearMouseButtonReleased();
        VIDEO_PlayMovie(items.videoKind, position + 1, 1, 1);
        // Disarms the grid: presses are swallowed until a page update sets the time again, and for
        // 500 ms after that.
        grid.openTime = 0;
        APP_PlayMenuPageSound();
        return true;
    }
    if (MENU_IsWidget(widget, "Back"))
    {
        APP_RequestCloseMenuPage(0, false);
        APP_PlayMenuPageSound();
        return true;
    }
    if (!CanMove(grid, weapon, widget))
        return false;
    if (MENU_IsWidget(widget, "Arrow Up"))
        grid.offset -= kRowSize;
    else if (MENU_IsWidget(widget, "Arrow Down"))
        grid.offset += kRowSize;
    else
    {
        grid.set += MENU_IsWidget(widget, "Arrow Left") ? -1 : 1;
        grid.offset = 0;
        // The new group has its own first texture, so the kept index must go before the refresh.
        grid.firstTexture.reset();
        grid.lockedTexture.reset();
    }
    Refresh(weapon);
    return true;
}

// Scrolls only when the key would leave the grid: up from the top row, down from the bottom row.
// Other cases return false and change nothing.
bool KeyDownIn(Grid& grid, bool weapon, const MenuControlLayer& widget, const MenuKeyEvent& key)
{
    const int thumb = ThumbOf(widget);
    if (thumb == 0 || (key.code != kKeyUp && key.code != kKeyDown))
        return false;
    const int i = thumb - 1;
    const int count = ItemsOf(grid, weapon).count;
    if (key.code == kKeyUp)
    {
        if (i >= kRowSize || grid.offset < kRowSize)
            return false;
        grid.offset -= kRowSize;
        APP_PlayMenuSound2();
    }
    else
    {
        if (i < kThumbs - kRowSize || grid.offset + kThumbs >= count)
            return false;
        const int old = grid.offset;
        grid.offset += kRowSize;
        MenuPage* top = g_ZelMenuManager ? g_ZelMenuManager->GetTopPage() : nullptr;
        // With 18 items at offset 0, down on "Thumb 15" (i = 14) would reach position 19, which
        // does not exist. The focus goes to "Thumb 10", which at offset 5 shows the same position
        // 14. From "Thumb 11" position 15 exists, so the focus stays.
        MenuControlLayer* above = MENU_FindWidget(ThumbName(thumb - kRowSize).c_str());
        // The item that had the focus moved one row up: the focus follows it when nothing comes below.
        if (old + i + kRowSize < count)
            APP_PlayMenuSound2();
        else if (top && above)
            top->SetFocusLayer(above);
    }
    // Comes after the focus change, because it may disable the thumbnail that had the focus.
    Refresh(weapon);
    return true;
}

// Starts the press guard on the first update that finds it unset, and returns true on that update
// only.
bool ArmOnUpdate(Grid& grid)
{
    if (grid.openTime != 0)
        return false;
    grid.openTime = GetTickCount();
    return true;
}
} // namespace

void MENU_RefreshGallery()
{
    if (g_images.page)
        RefreshGrid(g_images, false);
}

void MENU_RefreshWeaponGallery()
{
    if (!g_weapons.page)
        return;
    RefreshGrid(g_weapons, true);
    for (int group = 0; group < kWeaponGroupCount; ++group)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Sub Title %d", group + 1);
        // Just one of the six subtitles is visible, the one of the current group.
        MENU_SetWidgetVisible(name, group == g_weapons.set);
    }
    ShowArrow("Arrow Left", g_weapons.set > 0);
    ShowArrow("Arrow Right", g_weapons.set < kWeaponGroupCount - 1);
}

bool GalleryControlHandler::OnFocus(MenuControlLayer&)
{
    APP_PlayMenuSound2();
    return false;
}

bool GalleryControlHandler::OnActivate(MenuControlLayer& widget)
{
    return ActivateIn(g_images, false, widget);
}

bool GalleryControlHandler::OnKeyDown(MenuControlLayer& widget, const MenuKeyEvent& key)
{
    return KeyDownIn(g_images, false, widget, key);
}

bool GalleryPageHandler::OnOpened(MenuPage& page)
{
    MENU_SyncPointerToFocus(page);
    // Images play over the menu's own sound and music.
    if (m_gallery != kVideoGallery)
        VIDEO_SetKeepSounds(1);
    g_images.offset = 0;
    g_images.firstTexture.reset();
    g_images.lockedTexture.reset();
    // The set and the cleared textures must be in place before the refresh below, which reads
    // them.
    g_images.set = m_gallery;
    g_images.page = &page;
    MENU_RefreshGallery();
    return true;
}

bool GalleryPageHandler::OnClosed(MenuPage&)
{
    if (m_gallery != kVideoGallery)
        VIDEO_SetKeepSounds(0);
    g_images.offset = 0;
    g_images.set = 0;
    g_images.page = nullptr;
    g_images.firstTexture.reset();
    g_images.lockedTexture.reset();
    return true;
}

bool GalleryPageHandler::OnUpdate(MenuPage&, float)
{
    return ArmOnUpdate(g_images);
}

bool WeaponGalleryControlHandler::OnFocus(MenuControlLayer& widget)
{
    const bool arrow = MENU_IsWidget(widget, "Arrow Up") || MENU_IsWidget(widget, "Arrow Down") ||
                       MENU_IsWidget(widget, "Arrow Left") || MENU_IsWidget(widget, "Arrow Right");
    // An arrow that cannot move the grid gets the focus without a sound.
    if (!arrow || CanMove(g_weapons, true, widget))
        APP_PlayMenuSound2();
    return false;
}

bool WeaponGalleryControlHandler::OnActivate(MenuControlLayer& widget)
{
    return ActivateIn(g_weapons, true, widget);
}

bool WeaponGalleryControlHandler::OnKeyDown(MenuControlLayer& widget, const MenuKeyEvent& key)
{
    return KeyDownIn(g_weapons, true, widget, key);
}

bool WeaponGalleryPageHandler::OnOpened(MenuPage& page)
{
    // Unlike the image galleries, offset, set and textures are left alone, so the page comes back
    // at the group and row last shown.
    VIDEO_SetKeepSounds(1);
    g_weapons.page = &page;
    MENU_RefreshWeaponGallery();
    return true;
}

bool WeaponGalleryPageHandler::OnClosed(MenuPage&)
{
    VIDEO_SetKeepSounds(0);
    g_weapons.page = nullptr;
    return true;
}

bool WeaponGalleryPageHandler::OnUpdate(MenuPage&, float)
{
    return ArmOnUpdate(g_weapons);
}
