/*
 * Copies the game's settings into the record that PC_Settings shares with the renderer, and gives
 * the renderer the shell functions it calls back. The record holds copies, so a changed setting
 * reaches it only with the next APP_PublishRenderSettings. That call also overwrites the
 * capability fields, so APP_TakeRenderAnalysis must fetch new values from them first.
 */
#include "pc/app/rendererhooks.h"

#include "pc/app/gamesettings.h"
#include "pc/app/shell.h"
#include "pc/app/video.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcshellhooks.h"
#include "platform/directories.h"

#include <algorithm>
#include <string>

void APP_PublishRenderSettings()
{
    GameSettingsMgr* settings = APP_GetSettingsManager();
    if (!settings)
    {
        return;
    }
    const GameVideoSettings& video = settings->GetVideoSettings();
    PCRenderSettings& record = PC_Settings();
    record.screenWidth = video.width;
    record.screenHeight = video.height;
    record.fullScreen = video.fullScreen;
    record.gamma = video.gamma;
    record.contrast = video.contrast;
    record.brightness = video.brightness;
    record.quality[0] = video.filtering;
    record.quality[1] = video.effectsLevel;
    record.quality[2] = video.level3;
    record.quality[3] = video.shadowLevel;
    // No bounds are checked: switches needs at least as many elements as toggles.
    std::copy(std::begin(video.toggles), std::end(video.toggles), record.switches);
    record.filtering = video.filtering;
    record.capabilities = settings->GetCapabilities();
    record.capabilities2 = settings->GetCapabilities2();
    record.features = settings->GetHardwareOptions();
    record.specularColour = static_cast<std::uint32_t>(settings->GetRendererParameter(0));
    record.specularPower = static_cast<std::uint32_t>(settings->GetRendererParameter(1));
}

void APP_TakeRenderAnalysis()
{
    if (GameSettingsMgr* settings = APP_GetSettingsManager())
    {
        const PCRenderSettings& record = PC_Settings();
        settings->TakeDeviceAnalysis(record.capabilities, record.capabilities2, record.features);
    }
}

void APP_InstallRendererHooks()
{
    PCShellHooks hooks{};
    hooks.screenSizeChanged = APP_OnScreenSizeChanged;
    hooks.releaseVideoObjects = VIDEO_ReleaseDeviceObjects;
    hooks.videoDeviceReset = VIDEO_OnDeviceRestored;
    hooks.currentDirectory = APP_GetCurrentDirectory;
    PC_SetShellHooks(hooks);
}

const char* APP_GetCurrentDirectory()
{
    // Worked out once, on the first call; a later change of the current directory is not followed,
    // and the returned pointer stays good.
    static const std::string folder = []
    {
        char buffer[1024] = {};
        // When the buffer is too small, the result is the size needed, 1024 or more; that case and
        // a failure (0) both give an empty text.
        const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
        std::string text(buffer, length < sizeof buffer ? length : 0);
        // Callers get no trailing separator: "C:\" becomes "C:".
        while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        {
            text.pop_back();
        }
        return text;
    }();
    return folder.c_str();
}

// This program has no application object to tell (the settings and the display context keep the
// screen size), so the call is ignored, as it is while such an object is inactive.
void APP_OnScreenSizeChanged(int, int) {}
