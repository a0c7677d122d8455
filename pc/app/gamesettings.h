// The settings manager: audio, video, game options and feature flags, with a committed copy of each group
// that the menu pages go back to, and the profile chunks that hold them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct MemoryReadBuffer;
struct MemoryWriteBuffer;

struct GameAudioSettings
{
    float volume[3] = {1.0f, 1.0f, 1.0f}; // channels 0 music, 1 voices, 2 effects
    std::int32_t audio3D = 1;
    std::int32_t eax = 1;
    std::int32_t virtualization = 0; // 0 none, 1 light, 2 full

    bool operator==(const GameAudioSettings&) const = default;
};

// The video settings record: 30 words, each followed in the manager by the six game-settings words.
struct GameVideoSettings
{
    std::int32_t width = 800;
    std::int32_t height = 600;
    std::int32_t fullScreen = 1;
    std::int32_t gamma = 100;
    std::int32_t contrast = 100;
    std::int32_t brightness = 100;
    std::int32_t filtering = 2;
    std::int32_t effectsLevel = 2;
    std::int32_t level3 = 2;
    std::int32_t shadowLevel = 2;
    std::int32_t toggles[20] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    bool operator==(const GameVideoSettings&) const = default;
};
static_assert(sizeof(GameVideoSettings) == 30 * 4);

// The effect toggles that the video settings act on.
inline constexpr int VIDEO_TOGGLE_WATER = 7;
inline constexpr int VIDEO_TOGGLE_FOG = 8;
inline constexpr int VIDEO_TOGGLE_VSYNC_OFF = 9;
inline constexpr int VIDEO_TOGGLE_COUNT = 20;

// Direct3D format codes of "Hardware.INI".
inline constexpr std::uint32_t VIDEO_FORMAT_A8R8G8B8 = 21;
inline constexpr std::uint32_t VIDEO_FORMAT_R5G6B5 = 23;
inline constexpr std::uint32_t VIDEO_FORMAT_P8 = 41;

struct GameOptionSettings
{
    std::int32_t cameraInvert = 1;
    std::int32_t navigationInvert = 1;
    std::int32_t hintFrequency = 2; // 0..3
    std::int32_t tutorials = 1;
    std::int32_t subtitles = 1;
    std::int32_t blood = 1; // the engine's blood-off option holds the opposite

    bool operator==(const GameOptionSettings&) const = default;
};

inline constexpr std::uint16_t SETTINGS_AUDIO_CHUNK_VERSION = 256;
inline constexpr std::uint16_t SETTINGS_GAME_CHUNK_VERSION = 258;
inline constexpr std::uint16_t SETTINGS_FEATURES_CHUNK_VERSION = 256;
inline constexpr std::uint16_t SETTINGS_VIDEO_CHUNK_VERSION = 261;

class GameSettingsMgr
{
public:
    GameSettingsMgr();
    virtual ~GameSettingsMgr() = default;
    GameSettingsMgr(const GameSettingsMgr&) = delete;
    GameSettingsMgr& operator=(const GameSettingsMgr&) = delete;

    void ResetAll();

    // Audio. While sound is off the setters only store.
    void SetVolume(int channel, float value);
    float GetVolume(int channel) const;
    void Set3DAudio(int on);
    int Get3DAudio() const { return m_audio.audio3D; }
    void SetEAX(int on);
    int GetEAX() const { return m_audio.eax; }
    bool IsEAXAvailable() const;
    void SetVirtualization(int level);
    int GetVirtualization() const { return m_audio.virtualization; }
    void CommitAudio();
    void RevertAudio();
    bool IsAudioChanged() const;
    void ResetAudio();

    // Game options; each setter tells the game.
    void SetInvert(int which, int on);
    int GetInvert(int which) const;
    void SetHintFrequency(int level);
    int GetHintFrequency() const { return m_game.hintFrequency; }
    void SetTutorials(int on);
    int GetTutorials() const { return m_game.tutorials; }
    void SetSubtitles(int on);
    int GetSubtitles() const { return m_game.subtitles; }
    void SetBloodOff(int off);
    bool IsBloodOff() const { return m_game.blood != 1; }
    void RevertGameSettings();
    bool IsGameSettingsChanged() const;
    void ResetGameSettings();

    // The options word of the scripts.
    std::uint32_t PackOptionsWord(std::uint32_t base) const;

    // Profile chunk bodies: audio (type 4), game settings (8), features (16).
    void SaveAudioData(MemoryWriteBuffer* stream) const;
    void SaveGameSettingsData(MemoryWriteBuffer* stream) const;
    void SaveFeaturesData(MemoryWriteBuffer* stream) const;
    void LoadAudioData(MemoryReadBuffer* stream);
    void LoadGameSettingsData(MemoryReadBuffer* stream);
    void LoadFeaturesData(MemoryReadBuffer* stream);

    std::uint32_t GetFeatures(int word) const { return m_features[word & 3]; }
    void SetFeatures(int word, std::uint32_t value) { m_features[word & 3] = value; }
    // The profile's flag words that mirror the AI flag set; null outside 0..3.
    std::uint32_t* FeatureWord(int word) { return word >= 0 && word < 4 ? &m_features[word] : nullptr; }
    const GameAudioSettings& GetAudioSettings() const { return m_audio; }
    const GameOptionSettings& GetGameSettings() const { return m_game; }
    std::uint8_t IsSoundOptionsAvailable() const { return m_soundAvailable; }
    std::int32_t GetPerformanceRating() const { return m_rating; }
    const std::string& GetStartFolder() const { return m_startFolder; }

    // Video: "Hardware.INI", the display modes, validation, presets and the video chunk.
    void ResetVideo();
    virtual void ReadHardwareIni();
    void ReadHardwareOptions();
    virtual GameVideoSettings& GetVideoSettings() { return m_video; }
    // Copies the current video and game settings to their committed copy.
    void CommitVideoSettings();
    bool IsEffectSupported(int toggle) const;
    bool IsFxLevelAllowed(int level) const;
    int GetDisplayModeCount(int adapter) const;
    bool GetDisplayMode(int adapter, int index, std::int32_t* width, std::int32_t* height) const;
    bool IsDisplayModeAvailable(const GameVideoSettings& record) const;
    bool HasTextureFormat(std::uint32_t code) const;
    // Keeps an available mode, else 800 x 600, else 640 x 480; with none available error 1001.
    void FindAvailableDisplayMode(GameVideoSettings& record) const;
    void SetEffectsLevel(GameVideoSettings& record, int level) const;
    void ValidateVideoSettings(GameVideoSettings& record) const;
    void ApplyPerformancePreset(int rating, GameVideoSettings& record) const;
    void GetDefaultVideoSettings(GameVideoSettings& record) const;
    // Validates and applies a video record: gamma, levels and effect toggles at once, then the display
    // mode. True when the device was reset for a new mode or VSync choice, and true without a device (which
    // changes nothing).
    virtual bool ApplyVideoSettings(GameVideoSettings record);
    // The stored rating's preset over a copy of the current record, applied like any other record.
    bool ApplyRatingPreset();
    // Gamma, contrast and brightness in hundredths to the renderer's gamma ramp.
    virtual void SetGamma(std::int32_t gamma, std::int32_t contrast, std::int32_t brightness);
    void SaveVideoData(MemoryWriteBuffer* stream, bool defaultProfile) const;
    void LoadVideoData(MemoryReadBuffer* stream);

    // The renderer's specular colour (0) and power (1).
    std::int32_t GetRendererParameter(int which) const { return m_rendererParameters[which & 1]; }
    // The device analysis's bits: occlusion queries (capability bit 26), destination-alpha blending
    // (second word bit 3) and the shadow technique (hardware option bits 10-11).
    void TakeDeviceAnalysis(std::uint32_t capabilities, std::uint32_t capabilities2, std::uint32_t options);
    std::uint32_t GetCapabilities() const { return m_capabilities; }
    std::uint32_t GetCapabilities2() const { return m_capabilities2; }
    std::uint32_t GetHardwareOptions() const { return m_hardwareOptions; }
    const std::vector<std::uint32_t>& GetTextureFormats() const { return m_textureFormats; }
    const std::vector<std::uint32_t>& GetRenderTargetFormats() const { return m_renderTargetFormats; }
    const std::vector<std::uint32_t>& GetDepthFormats() const { return m_depthFormats; }

private:
    // Applies the game options as they stand: posts each to the game and normalises the stored values.
    void ApplyGameSettings();

    GameAudioSettings m_audio;
    GameAudioSettings m_committedAudio;
    GameVideoSettings m_committedVideo;
    GameOptionSettings m_committedGame;
    GameVideoSettings m_video;
    GameOptionSettings m_game;
    std::uint32_t m_capabilities = 0;
    std::uint32_t m_capabilities2 = 0;
    std::uint32_t m_hardwareOptions = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_displayModes;
    std::vector<std::uint32_t> m_textureFormats;
    std::vector<std::uint32_t> m_renderTargetFormats;
    std::vector<std::uint32_t> m_depthFormats;
    std::uint8_t m_soundAvailable = 0;
    std::string m_startFolder;
    std::int32_t m_rendererParameters[2] = {-1, 16};
    std::int32_t m_rating = 4;
    std::uint32_t m_features[4] = {};
};
