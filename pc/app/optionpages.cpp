/*
 * Runs the two option pages: a widget writes straight into the settings manager, and a refresh
 * then reads the settings back into the widgets. Leaving and restoring defaults go through shared
 * code driven by an OptionGroup, one for each page. A question spans two calls: Leave records a
 * state and raises the message box, and the page handler's next OnOpened reads the closed box's
 * answer and acts on it. The backup is taken only while no question is pending, so it outlasts a
 * cancelled one.
 */
#include "pc/app/optionpages.h"

#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "pc/app/gamesettings.h"
#include "pc/app/menubridge.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/shell.h"

#include <cstdio>
#include <string>

namespace
{
// Which question or message the page is waiting on. It is kept in a global per page because it has
// to outlast the handler call that raised the box.
enum OptionState : int32_t
{
    STATE_NONE = 0,
    STATE_DEFAULTS_ASKED = 1,
    STATE_KEEP_ASKED = 2,
    STATE_SAVE_FAILED = 3,
};

constexpr int32_t kMsgSaveFailed = 18;

// What differs between the two pages: their settings group, refresh and questions.
struct OptionGroup
{
    void (*backup)(GameSettingsMgr&);
    void (*restore)(GameSettingsMgr&);
    void (*reset)(GameSettingsMgr&);
    bool (*changed)(const GameSettingsMgr&);
    void (*refresh)();
    int32_t defaultsMessage;
    int32_t keepMessage;
    // Points at the page's own global, so the shared code can change the state through a const
    // group.
    int32_t* state;
};

int32_t g_gameState = STATE_NONE;
int32_t g_soundState = STATE_NONE;

const OptionGroup kGameGroup = {[](GameSettingsMgr& s) { s.CommitVideoSettings(); },
                                [](GameSettingsMgr& s) { s.RevertGameSettings(); },
                                [](GameSettingsMgr& s) { s.ResetGameSettings(); },
                                [](const GameSettingsMgr& s) { return s.IsGameSettingsChanged(); },
                                MENU_RefreshGameOptions,
                                23,
                                65,
                                &g_gameState};

const OptionGroup kSoundGroup = {[](GameSettingsMgr& s) { s.CommitAudio(); },
                                 [](GameSettingsMgr& s) { s.RevertAudio(); },
                                 [](GameSettingsMgr& s) { s.ResetAudio(); },
                                 [](const GameSettingsMgr& s) { return s.IsAudioChanged(); },
                                 MENU_RefreshSoundOptions,
                                 17,
                                 54,
                                 &g_soundState};

void ClosePage()
{
    APP_RequestCloseMenuPage(0, false);
}

// A failed save keeps the settings in effect and asks again on the next "Back".
void SaveOrReport(const OptionGroup& group, bool closeOnSuccess)
{
    if (!PROF_SaveCurrentProfile())
    {
        *group.state = STATE_SAVE_FAILED;
        APP_HandleMenuMessage(kMsgSaveFailed, 0);
        return;
    }
    *group.state = STATE_NONE;
    // After a reset to defaults the page stays open; only a "yes" to the keep question asks for
    // closing.
    if (closeOnSuccess)
        ClosePage();
}

// "Back" and "DefaultSettings", the same on both pages.
bool Leave(const OptionGroup& group, GameSettingsMgr& settings, bool back)
{
    MENU_PlaySound(MENU_SOUND_CONFIRM);
    if (!back)
    {
        *group.state = STATE_DEFAULTS_ASKED;
        APP_HandleMenuMessage(group.defaultsMessage, 0);
    }
    else if (group.changed(settings))
    {
        *group.state = STATE_KEEP_ASKED;
        // Nothing is saved or undone here: the settings stay as they are until the answer reaches
        // Answered.
        APP_HandleMenuMessage(group.keepMessage, 0);
    }
    else
    {
        *group.state = STATE_NONE;
        ClosePage();
    }
    return true;
}

// The second half of the questions; true when the page is done opening.
bool Answered(const OptionGroup& group, GameSettingsMgr& settings)
{
    // One answer serves both questions, so each branch tests the recorded state as well; with
    // STATE_NONE or STATE_SAVE_FAILED the answer is ignored.
    const int32_t answer = MENU_ClosedBoxAnswer();
    if (*group.state == STATE_DEFAULTS_ASKED && answer == MSGBOX_ANSWER_YES)
    {
        group.reset(settings);
        group.restore(settings);
        SaveOrReport(group, false);
        // After a successful save the state is STATE_NONE and the result false, so Opened takes a
        // new backup and the page handler refreshes its widgets. After a failure the opening ends
        // here, with the failure message already raised.
        return *group.state == STATE_SAVE_FAILED;
    }
    if (*group.state == STATE_KEEP_ASKED)
    {
        if (answer == MSGBOX_ANSWER_YES)
        {
            SaveOrReport(group, true);
            return true;
        }
        // For this question OK is the choice that drops the changes: the settings are put back and
        // the page closes without a save.
        if (answer == MSGBOX_ANSWER_OK)
        {
            group.restore(settings);
            *group.state = STATE_NONE;
            ClosePage();
            return true;
        }
    }
    // A different answer to the keep question leaves the changed settings in effect and the page
    // open.
    return false;
}

// The shared start of both OnOpened handlers. True means that nothing is left to set up: there is
// no settings manager, the page is closing, or a failed save has just been reported. False lets
// the caller clear the state and fill its widgets.
bool Opened(const OptionGroup& group, MenuPage& page)
{
    GameSettingsMgr* settings = APP_GetSettingsManager();
    MENU_SyncPointerToFocus(page, true);
    if (!settings)
        return true;
    if (Answered(group, *settings))
        return true;
    // Another state means that the page is back after a cancelled question or a reported save
    // failure, and a backup now would replace the values that a later restore needs. With music at
    // 80 percent on entering, moved to 30, then "Back" and a cancel, the backup still stands at
    // 80.
    if (*group.state == STATE_NONE)
        group.backup(*settings);
    return false;
}

bool IsAny(const MenuControlLayer& widget, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        if (MENU_IsWidget(widget, name))
            return true;
    }
    return false;
}

// The index is the volume channel for the sliders and their labels, and the mode for the
// virtualization buttons, so the order of the names must follow the settings manager's numbering.
const char* const kSliders[3] = {"MusicSlider", "VoicesSlider", "EffectsSlider"};
const char* const kSliderLabels[3] = {"MusicVal", "VoicesVal", "EffectsVal"};
const char* const kVirtualization[3] = {"VirtualizationNone", "VirtualizationLight", "VirtualizationFull"};
// Base names: the page handler blanks the label and adds "On" and "Off" to reach the buttons, such
// as "CheatsOn" and "CheatsOff".
const char* const kHiddenEntries[4] = {"SetupMenu", "Cheats", "Interface", "WorkInProgress"};
} // namespace

void MENU_RefreshGameOptions()
{
    const GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
        return;
    const int frequency = settings->GetHintFrequency();
    MENU_SetSliderValue("FrequencySlider", frequency);
    // The text is looked up by number: frequency 2 gives the key "IF_2". The longest 32-bit value
    // needs 15 bytes with prefix, sign and terminator, so 16 are enough.
    char key[16];
    std::snprintf(key, sizeof key, "IF_%d", frequency);
    MENU_SetWidgetText("FrequencyVal", MENU_LocalWide("P_GameOptions", key));
    MENU_SetCheckedPair("TutorialsOn", "TutorialsOff", settings->GetTutorials() != 0);
    MENU_SetCheckedPair("SubtitlesOn", "SubtitlesOff", settings->GetSubtitles() != 0);
    // This setting is stored the other way round, as blood being off, so it is negated to check
    // "BloodOn".
    MENU_SetCheckedPair("BloodOn", "BloodOff", !settings->IsBloodOff());
}

void MENU_RefreshSoundOptions()
{
    const GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
        return;
    const bool device = settings->IsSoundOptionsAvailable() != 0;
    for (int channel = 0; channel < 3; ++channel)
    {
        MENU_SetWidgetEnabled(kSliders[channel], device);
        MENU_SetWidgetEnabled(kVirtualization[channel], device);
    }
    for (const char* name : {"3DAudioOn", "3DAudioOff"})
        MENU_SetWidgetEnabled(name, device);
    // EAX needs the sound device as well as its own support, so its two buttons can be disabled
    // while the rest of the page works.
    const bool eax = device && settings->IsEAXAvailable();
    for (const char* name : {"EAXOn", "EAXOff"})
        MENU_SetWidgetEnabled(name, eax);
    // Without a device the widgets are only disabled; their values and checks stay as they were.
    if (!device)
        return;
    for (int channel = 0; channel < 3; ++channel)
    {
        const int percent = MENU_PercentOf(settings->GetVolume(channel));
        MENU_SetSliderValue(kSliders[channel], percent);
        MENU_SetWidgetText(kSliderLabels[channel], MENU_PercentText(percent));
    }
    const int mode = settings->GetVirtualization();
    // A mode outside 0 to 2 has no button and would index past the table.
    if (mode >= 0 && mode < 3)
        MENU_SetWidgetChecked(kVirtualization[mode], true);
    MENU_SetCheckedPair("3DAudioOn", "3DAudioOff", settings->Get3DAudio() != 0);
    MENU_SetCheckedPair("EAXOn", "EAXOff", settings->GetEAX() != 0);
}

// False means that the widget is none of this page's controls or that there is no settings
// manager; no setting has been changed then.
bool GameOptionsControlHandler::OnActivate(MenuControlLayer& widget)
{
    GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
        return false;
    bool pageSound = true;
    if (MENU_IsWidget(widget, "Back") || MENU_IsWidget(widget, "DefaultSettings"))
    {
        Leave(kGameGroup, *settings, MENU_IsWidget(widget, "Back"));
    }
    else if (MENU_IsWidget(widget, "FrequencySlider"))
    {
        settings->SetHintFrequency(MENU_GetSliderValue("FrequencySlider"));
        // The slider plays neither the confirm sound nor the page sound.
        pageSound = false;
    }
    else if (IsAny(widget, {"TutorialsOn", "TutorialsOff"}))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        settings->SetTutorials(MENU_IsWidget(widget, "TutorialsOn") ? 1 : 0);
    }
    else if (IsAny(widget, {"SubtitlesOn", "SubtitlesOff"}))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        settings->SetSubtitles(MENU_IsWidget(widget, "SubtitlesOn") ? 1 : 0);
    }
    else if (IsAny(widget, {"BloodOn", "BloodOff"}))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        settings->SetBloodOff(MENU_IsWidget(widget, "BloodOff") ? 1 : 0);
    }
    else
    {
        return false;
    }
    // Leave changes no setting for these two, so there is nothing new to show.
    if (!IsAny(widget, {"Back", "DefaultSettings"}))
        MENU_RefreshGameOptions();
    if (pageSound)
        APP_PlayMenuPageSound();
    return true;
}

bool GameOptionsPageHandler::OnOpened(MenuPage& page)
{
    if (Opened(kGameGroup, page))
        return true;
    for (const char* entry : kHiddenEntries)
    {
        MENU_SetWidgetText(entry, u" ");
        for (const char* suffix : {"On", "Off"})
        {
            const std::string button = std::string(entry) + suffix;
            MENU_SetWidgetVisible(button.c_str(), false);
            MENU_SetWidgetEnabled(button.c_str(), false);
        }
    }
    // Cleared only now, because Opened has just used the state to decide about the backup.
    g_gameState = STATE_NONE;
    page.SetDefaultFocus();
    MENU_RefreshGameOptions();
    return true;
}

bool SoundsMenuControlHandler::OnActivate(MenuControlLayer& widget)
{
    GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
        return false;
    if (MENU_IsWidget(widget, "Back") || MENU_IsWidget(widget, "DefaultSettings"))
    {
        Leave(kSoundGroup, *settings, MENU_IsWidget(widget, "Back"));
        APP_PlayMenuPageSound();
        return true;
    }
    // A slider match returns at once, without a sound. A virtualization match carries on past the
    // loop to the shared refresh and page sound.
    for (int channel = 0; channel < 3; ++channel)
    {
        if (MENU_IsWidget(widget, kSliders[channel]))
        {
            // The slider counts in percent and the setting is a fraction; the refresh converts it
            // back for display.
            settings->SetVolume(channel, MENU_FractionOf(MENU_GetSliderValue(kSliders[channel])));
            MENU_RefreshSoundOptions();
            return true;
        }
        if (MENU_IsWidget(widget, kVirtualization[channel]))
        {
            MENU_PlaySound(MENU_SOUND_CONFIRM);
            settings->SetVirtualization(channel);
        }
    }
    if (IsAny(widget, {"3DAudioOn", "3DAudioOff"}))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        settings->Set3DAudio(MENU_IsWidget(widget, "3DAudioOn") ? 1 : 0);
    }
    else if (IsAny(widget, {"EAXOn", "EAXOff"}))
    {
        MENU_PlaySound(MENU_SOUND_CONFIRM);
        settings->SetEAX(MENU_IsWidget(widget, "EAXOn") ? 1 : 0);
    }
    else if (!IsAny(widget, {kVirtualization[0], kVirtualization[1], kVirtualization[2]}))
    {
        // The condition above excludes the virtualization buttons because the loop has already
        // handled them; without it they would be reported as unknown.
        return false;
    }
    MENU_RefreshSoundOptions();
    APP_PlayMenuPageSound();
    return true;
}

bool SoundsMenuPageHandler::OnOpened(MenuPage& page)
{
    if (Opened(kSoundGroup, page))
        return true;
    g_soundState = STATE_NONE;
    MENU_RefreshSoundOptions();
    return true;
}
