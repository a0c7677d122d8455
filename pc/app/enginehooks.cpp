/*
 * Connects the engine, display, menu and script layers to the shell by filling their hook tables
 * with functions and small lambdas. APP_InstallEngineHooks hands over the engine's table first,
 * then the display's and the menus', adds the script-menu natives and ends with the table for the
 * scripts. The hooks mostly forward a call; some change a bool to 0 or 1 or supply an answer when
 * an object is absent. Settings, menu system and menu manager are looked up at the time of the
 * call, so they need not exist when the hooks are installed.
 */
#include "pc/app/enginehooks.h"

#include "engine/ai/airun.h"
#include "engine/ai/aishellhooks.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/screentextdraw.h"
#include "engine/world/shellhooks.h"
#include "menu/game/gamemenusystem.h"
#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/game/navmap.h"
#include "menu/game/screentextfont.h"
#include "menu/menupage.h"
#include "menu/menushellhooks.h"
#include "menu/menusystem.h"
#include "menu/scriptmenugui.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunatives.h"
#include "pc/app/actionglyphs.h"
#include "pc/app/errorcode.h"
#include "pc/app/gameinput.h"
#include "pc/app/gamesettings.h"
#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/log.h"
#include "pc/app/menumanager.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/rendererhooks.h"
#include "pc/app/savegames.h"
#include "pc/app/savemessages.h"
#include "pc/app/shell.h"
#include "pc/app/textlanguage.h"
#include "pc/app/video.h"
#include "pc/app/videolayer.h"
#include "pc/app/voicesound.h"
#include "pc/render/pcsettings.h"

namespace
{
int LocalLanguage()
{
    // Language 0 is the answer while there are no local settings.
    const PCLocalSettings* settings = APP_GetLocalSettings();
    return settings ? settings->GetLanguage() : 0;
}

// The menu system is set before the manager starts, and the manager is in its global before Start
// runs, so code called from there can find both. The text drawer follows once the menus are up.
void StartMenus()
{
    MENU_SetSystem(new GameMenuSystem());
    g_ZelMenuManager = new ZelMenu_Manager;
    g_ZelMenuManager->Start();
    TXT_SetScreenTextDrawer(MENU_DrawScreenText);
}

// Takes down in reverse what StartMenus built. The drawer goes first so that no screen text is
// drawn through menus being deleted, and the cleared global makes the topMenuPage hook answer null
// from then on.
void CloseMenus()
{
    TXT_SetScreenTextDrawer(nullptr);
    delete g_ZelMenuManager;
    g_ZelMenuManager = nullptr;
    MENU_ReleaseSystem();
}

// The page stack over the world's pass, into the frame about to be presented.
void DrawMenus(DISP_DisplayContext* context)
{
    MenuSystem* system = MENU_GetSystem();
    if (!system)
        return;
    // Draw takes no argument, so the context is passed to the pages through this global, which
    // keeps it afterwards.
    DISP_CurrentContext = context;
    system->PageStack().Draw();
}

void ScreenSize(std::int32_t* width, std::int32_t* height)
{
    // Without a settings manager both values are left untouched, so the caller should set them
    // before the call.
    if (GameSettingsMgr* settings = APP_GetSettingsManager())
    {
        *width = settings->GetVideoSettings().width;
        *height = settings->GetVideoSettings().height;
    }
}

void InstallDisplayHooks()
{
    DISP_ShellHooks hooks{};
    hooks.screenSize = ScreenSize;
    // The renderer's record holds the settings' capability word with the device analysis's bits.
    hooks.capabilities = [] { return PC_Settings().capabilities; };
    hooks.fogSwitch = [] { return PC_Settings().switches[8] != 0; };
    hooks.optionalLevelSwitch = [] { return PC_Settings().switches[19] != 0; };
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // is.
    hooks.debugPrint = [](const char* text) { APP_DebugPrintf("%s", text); };
    hooks.logPrint = [](const char* text) { APP_LogPrintf("%s", text); };
    hooks.setErrorCode = APP_SetErrorCode;
    hooks.objectEvent = [](OBJ_GameObject* object, int event) { AI_RaiseEvent(object, event); };
    hooks.actionKeyName = [](unsigned int character) { return TXT_GetActionGlyphKeyName(character, false); };
    hooks.menuPageShown = []
    {
        // Having no menu system counts the same as an empty page stack: no page is shown.
        MenuSystem* system = MENU_GetSystem();
        return system && system->PageStack().GetTopPage(false) != nullptr;
    };
    DISP_SetShellHooks(hooks);
    APP_InstallRendererHooks();
}
void InstallMenuHooks()
{
    MENU_ShellHooks hooks{};
    // The input manager is asked on each call, so the answer changes as soon as the player turns
    // to another device.
    hooks.gamePadUsedLast = [] { return g_InputManager.GetLastDeviceUsed() == INPUT_DEVICE_GAMEPAD; };
    hooks.transitionActive = APP_IsMenuTransitionActive;
    hooks.answerMessageBox = APP_AnswerMessageBox;
    MENU_SetShellHooks(hooks);
}
} // namespace

// Starting and closing the menus and the input are only registered here; they run when the engine
// calls the hooks.
void APP_InstallEngineHooks()
{
    ENG_ShellHooks hooks{};
    hooks.errorCode = APP_GetErrorCode;
    hooks.frameHook = APP_FrameHook;
    hooks.updateInput = APP_UpdateInput;
    hooks.updateMenus = APP_UpdateMenus;
    hooks.drawMenus = DrawMenus;
    hooks.isNavMapOpen = APP_IsNavMapOpen;
    hooks.updateNavMap = APP_UpdateNavMap;
    hooks.isButtonPressed = APP_IsButtonPressed;
    hooks.isButtonReleased = APP_IsButtonReleased;
    hooks.stickVector = APP_GetStickVector;
    hooks.closeNavMap = APP_CloseNavMap;
    hooks.videoPlaying = [] { return VIDEO_Playing != 0; };
    // The loading video has a player of its own, so its state is asked separately from
    // VIDEO_Playing.
    hooks.videoOnOwnThread = [] { return LoadingVideoPlayer::GetInstance().IsActive(); };
    hooks.updateVideo = VIDEO_Update;
    // The screen-text groups that follow a video count its frames at its rate.
    hooks.videoFrameNumber = VIDEO_GetFrameNum;
    hooks.videoFrameRate = VIDEO_GetFrameRate;
    hooks.closeRequestedMessageBox = APP_CloseRequestedMessageBox;
    hooks.localLanguage = LocalLanguage;
    hooks.textLanguage = TXT_GetLanguage;
    hooks.textLanguageName = TXT_GetLanguageName;
    hooks.setTextLanguage = TXT_SetLanguage;
    hooks.instance = APP_GetInstance;
    hooks.mainWindow = APP_GetMainWindow;
    hooks.startMenus = StartMenus;
    hooks.startInput = [](HWND window) { g_InputManager.Start(window); };
    hooks.closeMenus = CloseMenus;
    hooks.closeInput = [] { g_InputManager.Release(); };
    hooks.closeLog = APP_LogClose;
    hooks.resetInputMasks = APP_ResetInputMasks;
    hooks.logLine = [](const char* text) { APP_LogPrintf("%s", text); };
    hooks.createScriptMenus = ScriptMenuMgr::Create;
    hooks.destroyScriptMenus = []
    {
        // The script menus are destroyed before the appended text is freed, and one hook does both
        // so that neither step is forgotten.
        ScriptMenuMgr::Destroy();
        AI_Gui_FreeAppendedText();
    };
    hooks.updateScriptMenus = ScriptMenuMgr::Update;
    hooks.topMenuPage = []() -> const char*
    {
        // Null stands for both no manager and no page. The returned text belongs to the page's
        // name, so it must not be kept after the page is gone or renamed.
        const MenuPage* page = g_ZelMenuManager ? g_ZelMenuManager->GetTopPage() : nullptr;
        return page ? page->name.c_str() : nullptr;
    };
    hooks.removeScriptMenuElements = [](OBJ_GameObject* owner)
    {
        // An object going away mid-world takes its elements with it; most objects made none.
        if (!owner || ScriptMenuMgr::HoldsElementsOf(owner))
        {
            // A null owner skips the question above and is passed on as it is.
            ScriptMenuMgr::RemoveElements(owner);
        }
    };
    hooks.closeScriptPage = [](int page, int value) { AI_Gui_ClosePage(page, value); };
    hooks.loaderCreated = VIDEO_LoaderCreated;
    hooks.stopLoadingVideo = []
    {
        // The handle is taken before Stop, so a video still open in the loading player is first
        // passed to VIDEO_SetBink. With no handle the player is simply stopped.
        LoadingVideoPlayer& player = LoadingVideoPlayer::GetInstance();
        if (HBINK video = player.TakeHandle())
        {
            VIDEO_SetBink(video);
        }
        player.Stop();
    };
    ENG_SetShellHooks(hooks);
    InstallDisplayHooks();
    InstallMenuHooks();
    // The rows are added only while the natives are still unregistered, so this function belongs
    // before their registration.
    if (!AI_NativesRegistered())
    {
        AI_InstallNatives(AI_NativeKind::Function, ScriptMenu_NativeRows, ScriptMenu_NativeRowCount);
    }

    AI_ShellHooks aiHooks{};
    // The script side takes numbers, so success becomes 1 and failure 0; the other hooks of this
    // table that wrap a bool do the same.
    aiHooks.saveGame = [](int slot, int kind, int stage, const void* data, std::uint32_t size)
    { return PCHD_SaveGame(slot, kind, stage, data, size) ? 1 : 0; };
    aiHooks.loadGame = [](int slot, void* data, std::uint32_t size) { return PCHD_LoadGame(slot, data, size) ? 1 : 0; };
    // The scripts save the profile in use, whatever name they pass.
    aiHooks.saveProfile = [](const char*, int)
    {
        // With no current profile nothing is saved and the script gets 0, the same answer as for a
        // failed save.
        const PCHD_ProfileEntry* current = PROF_GetCurrentProfile();
        return current && PROF_SaveProfile(current->name) ? 1 : 0;
    };
    aiHooks.statusWord = APP_SaveStatusWord;
    aiHooks.profileFlagWord = [](int word)
    {
        // The result is a pointer, null without a settings manager, so the receiver has to test it
        // before use.
        GameSettingsMgr* settings = APP_GetSettingsManager();
        return settings ? settings->FeatureWord(word) : nullptr;
    };
    aiHooks.packSettings = [](std::uint32_t base)
    {
        const GameSettingsMgr* settings = APP_GetSettingsManager();
        // Without settings the answer is 0, not the base that was passed in.
        return settings ? settings->PackOptionsWord(base) : 0u;
    };
    aiHooks.editionLanguage = TXT_GetEditionLanguage;
    aiHooks.languageCount = TXT_GetLanguageCount;
    aiHooks.isButtonDown = APP_IsButtonDown;
    aiHooks.isButtonPressed = [](int pad, int bit) { return APP_IsButtonPressed(pad, bit) ? 1 : 0; };
    aiHooks.isButtonReleased = [](int pad, int bit) { return APP_IsButtonReleased(pad, bit) ? 1 : 0; };
    aiHooks.getStickVector = APP_GetStickVector;
    aiHooks.clearButtons = APP_ClearButtons;
    // Device 0 gives 0 and every other device number gives 1, while the menus' hook compares with
    // INPUT_DEVICE_GAMEPAD.
    aiHooks.gamePadActive = [] { return g_InputManager.GetLastDeviceUsed() != 0 ? 1 : 0; };
    // The index comes from outside and is checked at both ends: APP_INPUT_CONTROL_WORDS itself is
    // already out of range and gives null. A valid index gives the address of the word in the
    // shared block, not a copy.
    aiHooks.inputControlWord = [](int index)
    { return index >= 0 && index < APP_INPUT_CONTROL_WORDS ? &APP_InputControlBlock[index] : nullptr; };
    aiHooks.setShellFlag = APP_SetShellFlag;
    aiHooks.setCurrentVoiceSound = APP_SetCurrentVoiceSound;
    // The scripts pass further arguments that nothing reads.
    aiHooks.requestVideo = [](const char* name, int skippable, int loop, int fadeAfter, int, int, int, int, int)
    { return VIDEO_RequestPlay(name, skippable, loop, fadeAfter); };
    // The kind and number choose the film here, where requestVideo goes by name; the last argument
    // is dropped.
    aiHooks.playVideoByType = [](int kind, int number, int skippable, int loop, int)
    { return VIDEO_PlayMovie(kind, number, skippable, loop); };
    aiHooks.setSkipMark = VIDEO_SetStopAtEnd;
    aiHooks.videoPlaying = [] { return VIDEO_Playing ? 1 : 0; };
    aiHooks.startLoadingScreen = [] { LoadingVideoPlayer::GetInstance().Start(); };
    aiHooks.setInterstitial = [](int kind, int number)
    { LoadingVideoPlayer::GetInstance().SetInterstitial(kind, number); };
    aiHooks.setSaveKind = APP_SetSavePlace;
    aiHooks.requestSaveMessage = MENU_ReportSaveResult;
    aiHooks.requestLoadMessage = MENU_ReportLoadResult;
    aiHooks.openNavMap = APP_OpenNavMap;
    aiHooks.closeNavMap = APP_CloseNavMap;
    aiHooks.isNavMapOpen = [] { return APP_IsNavMapOpen() ? 1 : 0; };
    aiHooks.queueNavMapVideo = [](const char* name, int flag) { APP_QueueNavMapVideo(name, flag != 0); };
    aiHooks.sendMenuMessage = APP_HandleMenuMessage;
    aiHooks.closeMessageBox = APP_CloseMessageBox;
    aiHooks.messageBoxAnswer = APP_GetMessageBoxAnswer;
    // The question is turned round: an empty stack gives 0, and 1 means that a menu is open.
    aiHooks.menuOpen = [] { return APP_IsMenuStackEmpty() ? 0 : 1; };
    AI_SetShellHooks(aiHooks);
}
