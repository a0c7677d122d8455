// stand-in: the settings manager (audio, video, game and feature settings, "Hardware.INI", the display
// mode list, validation and profile chunks) is not built yet; only the current video record's display
// mode with its defaults.
#pragma once

#include <cstdint>

struct GameVideoSettings
{
    std::int32_t width = 800;
    std::int32_t height = 600;
    std::int32_t fullScreen = 1;
};

class GameSettingsMgr
{
public:
    GameSettingsMgr() = default;
    virtual ~GameSettingsMgr() = default;
    GameSettingsMgr(const GameSettingsMgr&) = delete;
    GameSettingsMgr& operator=(const GameSettingsMgr&) = delete;

    // Reads nothing yet.
    virtual void ReadHardwareIni() {}
    virtual GameVideoSettings& GetVideoSettings() { return m_video; }

private:
    GameVideoSettings m_video;
};
