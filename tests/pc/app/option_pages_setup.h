// What the controls and video pages need around them: the local texts they read, for the video page a
// settings manager that journals what reaches the device (the applied display modes and the gamma ramps),
// and for the controls page what a binding and a cell show.
#pragma once

#include "menu/buttoninstcontent.h"
#include "pc/app/gamesettings.h"
#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/menuhandlers.h"
#include "pc/app/shellstate.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Applies a record as the device would: a new display mode resets it.
class JournalVideoSettings : public GameSettingsMgr
{
public:
    bool ApplyVideoSettings(GameVideoSettings record) override
    {
        GameVideoSettings& current = GetVideoSettings();
        const bool reset =
            record.width != current.width || record.height != current.height || record.fullScreen != current.fullScreen;
        current = record;
        if (reset)
            resets.push_back(std::to_string(record.width) + "x" + std::to_string(record.height));
        return reset;
    }
    void SetGamma(std::int32_t gamma, std::int32_t contrast, std::int32_t brightness) override
    {
        ramps.push_back({gamma, contrast, brightness});
    }

    std::vector<std::string> resets;
    std::vector<std::array<std::int32_t, 3>> ramps;
};

// The adapter the video page lists: three modes, 800 x 600 the current one.
inline const char* const kHardware =
    "[VIDEO]\nResolutions=1024,768,32,800,600,32,1280,960,32\n"
    "AdapterFormats=D3DFMT_X8R8G8B8\n[D3DFMT_X8R8G8B8]\nRenderTargets=D3DFMT_A8R8G8B8\n"
    "[CAPS]\nFullscreenGamma=1\nPixelFog=1\n[PERFORMANCE]\nRating=4\n";

// The journaling settings manager in place of the shell's, reading "Hardware.INI" of the current folder.
inline JournalVideoSettings& InstallJournalVideoSettings()
{
    delete APP_Shell().settings;
    auto* settings = new JournalVideoSettings;
    APP_Shell().settings = settings;
    settings->ReadHardwareIni();
    return *settings;
}

inline void SetVideoTexts(PCLocalSettings& local)
{
    for (const char* key : {"Filtering", "SpecialFX", "Shadow", "Water", "Fog"})
        local.Set("P_VideoMenu", key, key);
    local.Set("VideoBackConfrim", "Text", "Apply?");
    local.Set("VideoBackConfrim", "Cancel", "Cancel");
    local.Set("VideoApplyValidation", "Text", "Keep?");
}

// Actions named "A<n>", the two keys the captures use, the titles and the boxes' texts.
inline void SetControlsTexts(PCLocalSettings& local)
{
    for (int action = 0; action < INPUT_ACTION_COUNT; ++action)
    {
        const std::string key = "Action_" + std::to_string(action);
        local.Set("Actions", key.c_str(), ("A" + std::to_string(action)).c_str());
    }
    local.Set("KeysLong", "IOD_0_57", "Space");
    local.Set("KeysLong", "IOD_0_17", "W");
    local.Set("P_ControlsMenu", "TitleKeyboard", "Keys");
    local.Set("P_ControlsMenu", "TitleGamepad", "Pad");
    local.Set("BindReplaceConfirm", "Text", "%s %s %s");
    local.Set("ControlsBackConfrim", "Text", "Keep?");
    local.Set("ControlsBackConfrim", "Cancel", "Cancel");
    local.Set("GameSettingsDefaultConfirm", "Text", "Defaults?");
}

// "device:code" of an action's slot, "-" when the slot holds nothing.
inline std::string Binding(int action, int slot)
{
    BYTE device = 0;
    BYTE code = 0;
    if (!g_InputManager.GetBinding(action, slot, &device, &code) || device == INPUT_NO_BINDING)
        return "-";
    return std::to_string(device) + ":" + std::to_string(code);
}

// The caption of a cell of the controls table.
inline std::u16string Caption(const char* cell)
{
    return dynamic_cast<ButtonInstContent&>(MENU_FindWidget(cell)->Content()).label;
}
