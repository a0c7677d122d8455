/*
 * Runs the video options page and the page of single effect toggles, both working on one shared
 * copy of the settings in g_video. Widgets change the edited copy and a refresh writes it back to
 * the screen; only the gamma values reach the display at once. Leaving with changes or asking for
 * defaults opens a message box and records the question in g_video.state. When the page opens
 * again, VideoMenuPageHandler::OnOpened reads the answer and applies, restores, saves or keeps the
 * edits. That method also fills the copy, so it has to run before the controls are used.
 */
#include "pc/app/videopages.h"

#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/menucontrollayer.h"
#include "menu/slidercontent.h"
#include "pc/app/gamesettings.h"
#include "pc/app/menubridge.h"
#include "pc/app/menumanager.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/shell.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The question that the page is waiting on. It is set just before the message box is requested, so
// that OnOpened knows what the answer refers to.
enum VideoState : int32_t
{
    STATE_NONE = 0,
    STATE_DEFAULTS_ASKED = 2,
    STATE_DEFAULTS_MODE_ASKED = 3,
    STATE_APPLY_ASKED = 5,
    STATE_MODE_ASKED = 6,
    STATE_SAVE_FAILED = 7,
};

enum Tab : int
{
    // Makes the next OnOpened lay out a tab; Leave returns to it.
    TAB_NONE = 0,
    TAB_BASIC = 1,
    TAB_EFFECTS = 2,
};

constexpr int32_t kMsgBack = 74;
constexpr int32_t kMsgDefaults = 75;
constexpr int32_t kMsgKeepMode = 76;
constexpr int32_t kMsgSaveFailed = 68;
constexpr std::uint32_t kCapsPixelFog = 0x40000;
constexpr std::uint32_t kCapsFullscreenGamma = 0x8000000;
constexpr std::uint32_t kOptionShadows = 1u << 12;
// Rows and choices per row in the page's widget names. A three-way level is derived as kChoices
// minus the choice.
constexpr int kRows = 4;
constexpr int kChoices = 3;

struct VideoModule
{
    // The working copy that the widgets show and change. It is compared with backup to decide
    // whether leaving needs a question.
    GameVideoSettings edited;
    // The settings to go back to when a new mode or the edits are refused. It is taken together
    // with edited when the page loads afresh.
    GameVideoSettings backup;
    int32_t state = STATE_NONE;
    int tab = TAB_NONE;
    // Width and height pairs in ascending order; the resolution slider's value is an index into
    // this list.
    std::vector<std::pair<int32_t, int32_t>> modes;
};
VideoModule g_video;

// The stem with "On" or "Off" added names the two widgets of an effect; toggle is its index in the
// settings' toggles.
struct Effect
{
    const char* stem;
    int toggle;
};

// The numbers are positions in the toggles array and have gaps, such as the jump from 6 to 11, so
// they cannot be replaced by the table index.
const Effect kEffects[] = {{"Pinch", 0},      {"SmartBlur", 1},       {"ColorDiffusion", 2},  {"MotionSmooth", 3},
                           {"MotionBlur", 4}, {"Lightmaps", 5},       {"HaloOcclusion", 6},   {"Monochromatic", 11},
                           {"ColorBurn", 12}, {"ColorHighlight", 13}, {"Brightness", 14},     {"XMen", 15},
                           {"Overlay", 16},   {"Predator", 17},       {"HeatShimmering", 18}, {"PerPixelLighting", 19}};

// The order gamma, contrast, brightness is relied on by TakeGamma and by the values array in
// MENU_RefreshVideo, and the labels follow it too.
const char* const kSliders[3] = {"GammaSlider", "ContrastSlider", "BrightnessSlider"};
const char* const kSliderLabels[3] = {"GammaVal", "ContrastVal", "BrightnessVal"};

// Row 2 with "Choice" and 1 gives "Item2_Choice1"; without a choice, "Label" gives "Item2_Label".
std::string ItemName(int row, const char* part, int choice = 0)
{
    char name[32];
    if (choice > 0)
        std::snprintf(name, sizeof name, "Item%d_%s%d", row, part, choice);
    else
        std::snprintf(name, sizeof name, "Item%d_%s", row, part);
    return name;
}

std::string Choice(int row, int choice)
{
    return ItemName(row, "Choice", choice);
}

// Row and choice (from 1) of a widget "Item<r>_Choice<c>"; false for any other widget.
bool ChoiceOf(const MenuLayer& widget, int* row, int* choice)
{
    // Compares the widget with each possible name instead of parsing its own. The outputs stay
    // untouched when nothing matches.
    for (int r = 1; r <= kRows; ++r)
    {
        for (int c = 1; c <= kChoices; ++c)
        {
            if (MENU_IsWidget(widget, Choice(r, c).c_str()))
            {
                *row = r;
                *choice = c;
                return true;
            }
        }
    }
    return false;
}

void ShowWidget(const std::string& name, bool shown)
{
    MENU_SetWidgetVisible(name.c_str(), shown);
    MENU_SetWidgetEnabled(name.c_str(), shown);
}

// A row's label and choices from section "P_VideoMenu"; a null key blanks the choice and hides it.
void ShowRow(int row, const char* label, const char* const (&choices)[kChoices])
{
    MENU_SetWidgetText(ItemName(row, "Label").c_str(),
                       label ? MENU_LocalWide("P_VideoMenu", label) : std::u16string(u" "));
    for (int c = 1; c <= kChoices; ++c)
    {
        const char* key = choices[c - 1];
        MENU_SetWidgetCaption(Choice(row, c).c_str(), key ? MENU_LocalWide("P_VideoMenu", key) : u" ");
        // A choice with a key is not shown again here, so ShowTab has to bring back the ones that
        // the other tab hid.
        if (!key)
            ShowWidget(Choice(row, c), false);
    }
}

void ShowTab(int tab)
{
    // Choosing the current tab again does nothing, which is why a fresh layout needs TAB_NONE
    // first.
    if (g_video.tab == tab)
        return;
    g_video.tab = tab;
    if (tab == TAB_BASIC)
    {
        ShowRow(1, "Filtering", {"Filtering1", "Filtering2", "Filtering3"});
        // The first choice has the key VSync2 and stands for vertical sync on, as Choose and
        // MENU_RefreshVideo treat it.
        ShowRow(2, "VSync", {"VSync2", "VSync1", nullptr});
        ShowRow(3, nullptr, {nullptr, nullptr, nullptr});
        ShowRow(4, nullptr, {nullptr, nullptr, nullptr});
    }
    else
    {
        ShowRow(1, "SpecialFX", {"SpecialFX1", "SpecialFX2", "SpecialFX3"});
        ShowRow(2, "Shadow", {"Shadow1", "Shadow2", "Shadow3"});
        // The basic tab hides this choice and both choices of row 3, and ShowRow alone would leave
        // them hidden.
        ShowWidget(Choice(2, 3), true);
        ShowRow(3, "Water", {"Water1", "Water2", nullptr});
        ShowWidget(Choice(3, 1), true);
        ShowWidget(Choice(3, 2), true);
        ShowRow(4, "Fog", {"Fog1", "Fog2", nullptr});
    }
    // Row 4 is used by the effects tab only.
    ShowWidget(Choice(4, 1), tab == TAB_EFFECTS);
    ShowWidget(Choice(4, 2), tab == TAB_EFFECTS);
}

// Checks the choice of a three-way level (choice 1 for level 2 down to choice 3 for level 0).
void CheckLevel(int row, int level)
{
    for (int c = 1; c <= kChoices; ++c)
        MENU_SetWidgetChecked(Choice(row, c).c_str(), level == kChoices - c);
}

void CheckToggle(int row, int value, bool usable)
{
    // Choice 1 is the on side. An unusable toggle still shows its value, but neither side can be
    // chosen.
    MENU_SetCheckedPair(Choice(row, 1).c_str(), Choice(row, 2).c_str(), value != 0);
    MENU_SetWidgetEnabled(Choice(row, 1).c_str(), usable);
    MENU_SetWidgetEnabled(Choice(row, 2).c_str(), usable);
}

void RefreshResolution(const GameSettingsMgr& settings)
{
    // The list is built anew on each refresh, so slider indexes are valid only for the latest one.
    g_video.modes.clear();
    const int count = settings.GetDisplayModeCount(0);
    for (int i = 0; i < count; ++i)
    {
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (settings.GetDisplayMode(0, i, &width, &height))
            g_video.modes.emplace_back(width, height);
    }
    // Pairs sort by width and then height, so 800x600 comes before 1024x768 and the slider runs
    // upwards.
    std::sort(g_video.modes.begin(), g_video.modes.end());
    const auto current = std::find(g_video.modes.begin(), g_video.modes.end(),
                                   std::make_pair(g_video.edited.width, g_video.edited.height));
    const bool found = current != g_video.modes.end();
    char text[48];
    std::snprintf(text, sizeof text, "%ux%ux%u", static_cast<unsigned>(g_video.edited.width),
                  static_cast<unsigned>(g_video.edited.height), 32u);
    // An edited size that is not among the modes shows "NotSet" and puts the slider at 0, without
    // changing the edited copy.
    MENU_SetWidgetText("ResolutionVal", MENU_Wide(found ? text : "NotSet"));
    MenuControlLayer* widget = MENU_FindWidget("ResolutionSlider");
    // The range is set before the value, so that the slider already has the new list's limits when
    // it gets its index.
    if (auto* slider = widget ? dynamic_cast<SliderContent*>(&widget->Content()) : nullptr)
        slider->SetRange(0, static_cast<int32_t>(g_video.modes.size()) - 1);
    MENU_SetSliderValue("ResolutionSlider", found ? static_cast<int>(current - g_video.modes.begin()) : 0);
}

// The three gamma sliders' values into the edited copy and at once onto the screen.
void TakeGamma(GameSettingsMgr& settings)
{
    g_video.edited.gamma = MENU_GetSliderValue(kSliders[0]);
    g_video.edited.contrast = MENU_GetSliderValue(kSliders[1]);
    g_video.edited.brightness = MENU_GetSliderValue(kSliders[2]);
    // This bypasses ApplyVideoSettings, so dropping the edits later has to put the backup's gamma
    // back on the screen.
    settings.SetGamma(g_video.edited.gamma, g_video.edited.contrast, g_video.edited.brightness);
}

// A row choice on the current tab; a choice without meaning there changes nothing.
void Choose(GameSettingsMgr& settings, int row, int choice)
{
    GameVideoSettings& edited = g_video.edited;
    // Choice 1 is the highest level: choices 1, 2 and 3 give levels 2, 1 and 0.
    const int level = kChoices - choice;
    const int on = choice == 1 ? 1 : 0;
    if (g_video.tab == TAB_BASIC)
    {
        if (row == 1)
            edited.filtering = level;
        else if (row == 2 && choice < 3)
            edited.toggles[VIDEO_TOGGLE_VSYNC_OFF] = choice == 1 ? 0 : 1;
        return;
    }
    if (row == 1)
    {
        edited.effectsLevel = level;
        settings.SetEffectsLevel(edited, level);
    }
    else if (row == 2)
        edited.shadowLevel = level;
    else if (choice < 3)
        edited.toggles[row == 3 ? VIDEO_TOGGLE_WATER : VIDEO_TOGGLE_FOG] = on;
}

bool Save()
{
    // On failure the state and the message are already set for the failure box, so a caller must
    // return without resetting the state or closing the page.
    if (PROF_SaveCurrentProfile())
        return true;
    g_video.state = STATE_SAVE_FAILED;
    APP_HandleMenuMessage(kMsgSaveFailed, 0);
    return false;
}

void Leave()
{
    // Clearing the tab makes the next opening start on the effects tab.
    g_video.tab = TAB_NONE;
    g_video.state = STATE_NONE;
    APP_RequestCloseMenuPage(0, false);
}

bool Differs(const GameVideoSettings& a, const GameVideoSettings& b)
{
    return !(a == b);
}
} // namespace

void MENU_RefreshVideo()
{
    const GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
        return;
    // Only reads the edited copy, so it can be called after any change to bring the widgets into
    // line.
    const GameVideoSettings& edited = g_video.edited;
    ShowWidget("Advanced", false);
    if (g_video.tab == TAB_BASIC)
    {
        CheckLevel(1, edited.filtering);
        // The toggle is stored inverted, so 0 is shown as on.
        CheckToggle(2, edited.toggles[VIDEO_TOGGLE_VSYNC_OFF] == 0,
                    settings->IsEffectSupported(VIDEO_TOGGLE_VSYNC_OFF));
    }
    else if (g_video.tab == TAB_EFFECTS)
    {
        CheckLevel(1, edited.effectsLevel);
        // Choice c stands for level 3 - c, so the first choice is enabled only if level 2 is
        // allowed.
        for (int c = 1; c <= kChoices; ++c)
            MENU_SetWidgetEnabled(Choice(1, c).c_str(), settings->IsFxLevelAllowed(kChoices - c));
        CheckLevel(2, edited.shadowLevel);
        const bool shadows = (settings->GetHardwareOptions() & kOptionShadows) != 0;
        // Without hardware shadows the two upper levels are disabled, while the lowest stays
        // available so that one choice can still be made.
        MENU_SetWidgetEnabled(Choice(2, 1).c_str(), shadows);
        MENU_SetWidgetEnabled(Choice(2, 2).c_str(), shadows);
        MENU_SetWidgetEnabled(Choice(2, 3).c_str(), true);
        CheckToggle(3, edited.toggles[VIDEO_TOGGLE_WATER], settings->IsEffectSupported(VIDEO_TOGGLE_WATER));
        CheckToggle(4, edited.toggles[VIDEO_TOGGLE_FOG], (settings->GetCapabilities() & kCapsPixelFog) != 0);
    }
    // The current tab's own button is disabled and only the other can be pressed.
    MENU_SetWidgetEnabled("Basic", g_video.tab == TAB_EFFECTS);
    MENU_SetWidgetEnabled("Effects", g_video.tab == TAB_BASIC);
    const std::int32_t values[3] = {edited.gamma, edited.contrast, edited.brightness};
    const bool gamma = (settings->GetCapabilities() & kCapsFullscreenGamma) != 0;
    for (int i = 0; i < 3; ++i)
    {
        MENU_SetSliderValue(kSliders[i], values[i]);
        char text[32];
        // Slider values are hundredths: 125 is shown as "1.25".
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(values[i]) / 100.0);
        MENU_SetWidgetText(kSliderLabels[i], MENU_Wide(text));
        MENU_SetWidgetEnabled(kSliders[i], gamma);
    }
    RefreshResolution(*settings);
}

void MENU_RefreshAdvanced()
{
    const GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
        return;
    for (const Effect& effect : kEffects)
    {
        const std::string on = std::string(effect.stem) + "On";
        const std::string off = std::string(effect.stem) + "Off";
        // Both widgets show the value in the edited copy even if the effect is unsupported; they
        // are then only disabled.
        MENU_SetCheckedPair(on.c_str(), off.c_str(), g_video.edited.toggles[effect.toggle] != 0);
        MENU_SetWidgetEnabled(on.c_str(), settings->IsEffectSupported(effect.toggle));
        MENU_SetWidgetEnabled(off.c_str(), settings->IsEffectSupported(effect.toggle));
    }
}

bool VideoMenuControlHandler::OnActivate(MenuControlLayer& widget)
{
    GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
        return false;
    int row = 0;
    int choice = 0;
    if (MENU_IsWidget(widget, "ResolutionSlider"))
    {
        const int index = MENU_GetSliderValue("ResolutionSlider");
        // The slider value is checked against the current list, which may be empty.
        if (index >= 0 && index < static_cast<int>(g_video.modes.size()))
        {
            g_video.edited.width = g_video.modes[static_cast<std::size_t>(index)].first;
            g_video.edited.height = g_video.modes[static_cast<std::size_t>(index)].second;
            // The listed sizes are display modes, so picking one also selects full screen.
            g_video.edited.fullScreen = 1;
            // On the highest effects level, toggle 2 (ColorDiffusion in kEffects) is set again
            // from what the hardware supports.
            if (g_video.edited.effectsLevel == 2)
                g_video.edited.toggles[2] = settings->IsEffectSupported(2) ? 1 : 0;
        }
        MENU_RefreshVideo();
        return true;
    }
    for (const char* slider : kSliders)
    {
        if (MENU_IsWidget(widget, slider))
        {
            TakeGamma(*settings);
            MENU_RefreshVideo();
            return true;
        }
    }
    if (MENU_IsWidget(widget, "Back"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        // Without changes the page closes at once and no question is asked.
        if (Differs(g_video.edited, g_video.backup))
        {
            g_video.state = STATE_APPLY_ASKED;
            APP_HandleMenuMessage(kMsgBack, 0);
        }
        else
        {
            g_video.state = STATE_NONE;
            APP_RequestCloseMenuPage(0, false);
        }
    }
    else if (MENU_IsWidget(widget, "DefaultSettings"))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        g_video.state = STATE_DEFAULTS_ASKED;
        APP_HandleMenuMessage(kMsgDefaults, 0);
    }
    else if (MENU_IsWidget(widget, "Basic") || MENU_IsWidget(widget, "Effects"))
    {
        const bool basic = MENU_IsWidget(widget, "Basic");
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        ShowTab(basic ? TAB_BASIC : TAB_EFFECTS);
        MENU_RefreshVideo();
        // The refresh has just disabled the pressed button, so the selection moves to the other
        // tab's button.
        MENU_SelectWidget(basic ? "Effects" : "Basic");
    }
    else if (ChoiceOf(widget, &row, &choice))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        Choose(*settings, row, choice);
        MENU_RefreshVideo();
    }
    else
    {
        return false;
    }
    // Reached only by the buttons and choices; the sliders return earlier without this sound.
    APP_PlayMenuPageSound();
    return true;
}

bool VideoMenuPageHandler::OnOpened(MenuPage& page)
{
    MENU_SyncPointerToFocus(page);
    GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
        return true;
    const int32_t answer = MENU_ClosedBoxAnswer();
    // True keeps the unsaved edits on the page; otherwise both copies are read again from the
    // settings below.
    bool keepCopy = false;
    switch (g_video.state)
    {
    case STATE_DEFAULTS_ASKED:
        if (answer == MSGBOX_ANSWER_YES)
        {
            // The page's part of the defaults; the hardware layer completes the block.
            GameVideoSettings defaults = g_video.edited;
            defaults.gamma = 100;
            defaults.contrast = 100;
            defaults.brightness = 100;
            settings->GetDefaultVideoSettings(defaults);
            // A true result leads to the question whether to keep the mode. The backup still holds
            // the old settings for a refusal. A false result needs no such question and is saved
            // directly.
            if (settings->ApplyVideoSettings(defaults))
            {
                g_video.state = STATE_DEFAULTS_MODE_ASKED;
                APP_HandleMenuMessage(kMsgKeepMode, 0);
                return true;
            }
            if (!Save())
                return true;
        }
        break;
    case STATE_DEFAULTS_MODE_ASKED:
        // Accepting makes the applied settings the new backup, while any other answer applies the
        // old ones again. Either result is saved.
        if (answer == MSGBOX_ANSWER_YES)
            g_video.backup = settings->GetVideoSettings();
        else
        {
            settings->ApplyVideoSettings(g_video.backup);
            g_video.edited = g_video.backup;
        }
        if (!Save())
            return true;
        break;
    case STATE_APPLY_ASKED:
        // Yes applies the edits, OK drops them and leaves, and any other answer returns to the
        // page with the edits intact.
        if (answer == MSGBOX_ANSWER_YES)
        {
            if (settings->ApplyVideoSettings(g_video.edited))
            {
                g_video.state = STATE_MODE_ASKED;
                APP_HandleMenuMessage(kMsgKeepMode, 0);
                return true;
            }
            if (!Save())
                return true;
        }
        else if (answer == MSGBOX_ANSWER_OK)
            settings->SetGamma(g_video.backup.gamma, g_video.backup.contrast, g_video.backup.brightness);
        else
        {
            keepCopy = true;
            break;
        }
        Leave();
        return true;
    case STATE_MODE_ASKED:
        // The edits are already applied here, so a refusal applies the backup before saving. The
        // page closes only if the save succeeds.
        if (answer != MSGBOX_ANSWER_YES)
            settings->ApplyVideoSettings(g_video.backup);
        if (Save())
            Leave();
        return true;
    case STATE_SAVE_FAILED:
        // After the failure box the player returns to the page with the edits still in place.
        keepCopy = true;
        break;
    default:
        break;
    }
    if (!keepCopy)
    {
        g_video.edited = settings->GetVideoSettings();
        g_video.backup = g_video.edited;
    }
    // The question has been dealt with; a state left over would make the next opening act on an
    // unrelated answer.
    g_video.state = STATE_NONE;
    if (g_video.tab == TAB_NONE)
        ShowTab(TAB_EFFECTS);
    MENU_RefreshVideo();
    page.SetDefaultFocus();
    return true;
}

bool VideoAdvancedControlHandler::OnActivate(MenuControlLayer& widget)
{
    if (MENU_IsWidget(widget, "Back"))
    {
        // Nothing is applied or saved on this page; its changes exist only in the shared edited
        // copy.
        APP_RequestCloseMenuPage(0, false);
        return true;
    }
    for (const Effect& effect : kEffects)
    {
        const std::string on = std::string(effect.stem) + "On";
        const std::string off = std::string(effect.stem) + "Off";
        if (MENU_IsWidget(widget, on.c_str()) || MENU_IsWidget(widget, off.c_str()))
        {
            // Each side sets a fixed value instead of flipping it, so pressing the active side
            // again changes nothing.
            g_video.edited.toggles[effect.toggle] = MENU_IsWidget(widget, on.c_str()) ? 1 : 0;
            MENU_RefreshAdvanced();
            return true;
        }
    }
    return false;
}

bool VideoAdvancedPageHandler::OnOpened(MenuPage& page)
{
    // Shows the copy as it stands without reading the settings, so it relies on the video page
    // having filled it.
    MENU_RefreshAdvanced();
    page.SetDefaultFocus();
    return true;
}
