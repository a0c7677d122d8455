// The video half of the settings manager: "Hardware.INI", the display modes, validation, presets and the
// video chunk of the profiles.
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "engine/base/memorybuffer.h"
#include "engine/sound/soundglue.h"
#include "pc/app/errorcode.h"
#include "pc/app/gamesettings.h"
#include "pc/app/log.h"
#include "pc/app/rendererhooks.h"
#include "pc/render/pcrender.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/vertexshadermgr.h"
#include "platform/inifile.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
constexpr const char* kIniFile = "Hardware.INI";
constexpr std::uint32_t kNoDisplayModeError = 1001;
// The record is handled as 30 words of 4 bytes, 120 bytes in all. Both bit casts below stop
// compiling if its size differs, so a new field means changing this number and the lists in
// FieldsOf together.
constexpr int kRecordWords = 30;
// The shadows-enabled word that version 261 stores after field 9.
constexpr int kShadowsWord = -1;

using RecordWords = std::array<std::int32_t, kRecordWords>;

RecordWords WordsOf(const GameVideoSettings& record)
{
    return std::bit_cast<RecordWords>(record);
}

GameVideoSettings RecordOf(const RecordWords& words)
{
    return std::bit_cast<GameVideoSettings>(words);
}

// The record fields of a chunk version, in stored order; empty for an unknown version.
std::vector<int> FieldsOf(std::uint16_t version)
{
    std::vector<int> fields;
    fields.reserve(kRecordWords + 1); // every word of the record and the shadows word
    const auto range = [&fields](int first, int last)
    {
        for (int field = first; field <= last; ++field)
        {
            fields.push_back(field);
        }
    };
    // These lists are the stored layout, used for both writing and reading, so a changed order or
    // range misreads profiles already on disk. Word 10 + n holds toggle n; versions 256 and 257
    // skip words 4 and 5.
    switch (version)
    {
    case 256:
        range(0, 3);
        range(6, 20);
        break;
    case 257:
        range(0, 3);
        range(6, 23);
        break;
    case 258:
    case 259:
    case 260:
        // The last word grows with the version: 258 ends at word 23, 259 at 24 and 260 at 25.
        range(0, 23 + (version - 258));
        break;
    case 261:
        range(0, 9);
        fields.push_back(kShadowsWord);
        range(10, 25);
        // Word 26 is stored last, after 27 to 29. Together with the shadows word this makes 10 + 1
        // + 16 + 4 = 31 entries, the capacity reserved above.
        fields.insert(fields.end(), {27, 28, 29, 26});
        break;
    default:
        break;
    }
    return fields;
}

std::uint32_t Bit(bool set, int bit)
{
    return set ? 1u << bit : 0u;
}

// A capability key counts with its lowest bit only.
bool CapsKey(const char* key, int fallback)
{
    return (GetPrivateProfileIntA("CAPS", key, fallback, kIniFile) & 1) != 0;
}

std::string IniText(const char* section, const char* key)
{
    // A missing key gives an empty string, and a value longer than 2047 characters is cut to fit
    // the buffer.
    char text[2048] = {};
    GetPrivateProfileStringA(section, key, "", text, sizeof text, kIniFile);
    return text;
}

// The first letter lands in the lowest byte, as Direct3D stores these codes: "DXT1" gives
// 0x31545844.
constexpr std::uint32_t FourCc(const char (&code)[5])
{
    return static_cast<std::uint32_t>(code[0]) | static_cast<std::uint32_t>(code[1]) << 8 |
           static_cast<std::uint32_t>(code[2]) << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}

struct NamedFormat
{
    const char* name;
    std::uint32_t code;
};

// Each name found in the value appends its code once, in the table's order.
std::vector<std::uint32_t> FormatList(const char* key, std::initializer_list<NamedFormat> formats)
{
    // The format keys are read from the section named after the one adapter format that
    // ReadHardwareIni accepts.
    const std::string value = IniText("D3DFMT_X8R8G8B8", key);
    std::vector<std::uint32_t> codes;
    for (const NamedFormat& format : formats)
    {
        if (value.find(format.name) != std::string::npos)
        {
            codes.push_back(format.code);
        }
    }
    return codes;
}

// A mode is kept only when its size is in the table and its depth is 32 bits; 1024x768 at 16 bits
// is refused, and so is a size outside the table at any depth.
bool IsKeptMode(long width, long height, long bits)
{
    static constexpr long kModes[][2] = {{800, 600},   {1024, 768},  {1280, 960},
                                         {1600, 1200}, {2048, 1536}, {2560, 1600}};
    for (const auto& mode : kModes)
    {
        if (mode[0] == width && mode[1] == height)
        {
            return bits == 32;
        }
    }
    return false;
}

// Triples "width,height,bits"; reading stops at a triple that lacks a number.
std::vector<std::pair<std::int32_t, std::int32_t>> ParseResolutions(const std::string& text)
{
    std::vector<long> numbers;
    std::size_t start = 0;
    // The test allows start to equal the text's size, so a trailing comma still yields one last
    // empty item. An item without digits counts as 0, which keeps the numbers after it in their
    // places within the triples.
    while (start <= text.size() && !text.empty())
    {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        numbers.push_back(std::strtol(item.c_str(), nullptr, 10));
        if (comma == std::string::npos)
        {
            break;
        }
        start = comma + 1;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> modes;
    // For "800,600,32,1024,768,16" the first triple is kept as 800x600 and the second is dropped
    // for its depth. One or two numbers left at the end are ignored.
    for (std::size_t i = 0; i + 2 < numbers.size(); i += 3)
    {
        if (IsKeptMode(numbers[i], numbers[i + 1], numbers[i + 2]))
        {
            modes.emplace_back(static_cast<std::int32_t>(numbers[i]), static_cast<std::int32_t>(numbers[i + 1]));
        }
    }
    return modes;
}

// No window or device can be made at a zero, negative or absurd size.
bool IsSaneWindowSize(std::int32_t width, std::int32_t height)
{
    return width >= 100 && width <= 16384 && height >= 100 && height <= 16384;
}
} // namespace

// Clears the record and the three capability words only; the display mode and format lists and the
// rating keep their values until ReadHardwareIni runs again.
void GameSettingsMgr::ResetVideo()
{
    m_video = GameVideoSettings{};
    m_capabilities = 0;
    m_capabilities2 = 0;
    m_hardwareOptions = 0;
}

// Rebuilds the mode and format lists first and the capability words after them, because one
// capability bit and ReadHardwareOptions are derived from those lists. Calling it again replaces
// the earlier results.
void GameSettingsMgr::ReadHardwareIni()
{
    m_displayModes = ParseResolutions(IniText("VIDEO", "Resolutions"));
    // Without this adapter format the mode list is emptied, and the test below then leaves the
    // three format lists empty too.
    if (IniText("VIDEO", "AdapterFormats").find("D3DFMT_X8R8G8B8") == std::string::npos)
    {
        m_displayModes.clear();
    }
    m_textureFormats.clear();
    m_renderTargetFormats.clear();
    m_depthFormats.clear();
    if (!m_displayModes.empty())
    {
        m_textureFormats = FormatList("TextureFormats", {{"D3DFMT_A8R8G8B8", 21},
                                                         {"D3DFMT_X8R8G8B8", 22},
                                                         {"D3DFMT_R5G6B5", 23},
                                                         {"D3DFMT_A1R5G5B5", 25},
                                                         {"D3DFMT_X1R5G5B5", 24},
                                                         {"D3DFMT_P8", VIDEO_FORMAT_P8},
                                                         {"D3DFMT_DXT1", FourCc("DXT1")},
                                                         {"D3DFMT_DXT3", FourCc("DXT3")},
                                                         {"D3DFMT_DXT5", FourCc("DXT5")}});
        m_renderTargetFormats = FormatList("RenderTargets", {{"D3DFMT_A8R8G8B8", 21}, {"D3DFMT_R5G6B5", 23}});
        m_depthFormats = FormatList(
            "BufferDepths", {{"D3DFMT_D16", 80}, {"D3DFMT_D24X8", 77}, {"D3DFMT_D24S8", 75}, {"D3DFMT_D32", 71}});
    }
    // The second argument is the answer for a missing key: these four count as present, while the
    // CapsKey reads that follow for this word count as absent.
    std::uint32_t caps = Bit(CapsKey("PixelShaders11", 1), 0) | Bit(CapsKey("VertexShaders11", 1), 2) |
                         Bit(CapsKey("FFPHasTempReg", 1), 3) | Bit(CapsKey("UseBoneSplitting", 1), 4);
    caps |= Bit(CapsKey("NonPow2Textures", 0), 14) | Bit(CapsKey("AlphaPalette", 0), 15);
    // Needs m_textureFormats to be filled already, since HasTextureFormat searches it. The
    // constant sets bits 6 to 11 whatever the INI says.
    caps |= Bit(HasTextureFormat(VIDEO_FORMAT_P8), 12) | 0xFC0;
    // StreamsCount is a number, not a flag, so it is compared with 1 instead of going through
    // CapsKey, which would read a count of 2 as false because its lowest bit is 0.
    caps |= Bit(CapsKey("CanStretchRect", 0), 16) |
            Bit(GetPrivateProfileIntA("CAPS", "StreamsCount", 1, kIniFile) > 1, 17) | Bit(CapsKey("PixelFog", 0), 18) |
            Bit(CapsKey("PureDevice", 0), 19) | Bit(CapsKey("WFog", 0), 20) | Bit(CapsKey("ZFog", 0), 21) |
            Bit(CapsKey("FogRange", 0), 22) | Bit(CapsKey("VertexFog", 0), 23) | Bit(CapsKey("ZBias", 0), 24) |
            Bit(CapsKey("SquareOnlyTextures", 0), 25) | Bit(CapsKey("FullscreenGamma", 0), 27) |
            Bit(CapsKey("AllowDisableVSync", 0), 28) | Bit(CapsKey("InvertFogRange", 0), 29) |
            Bit(CapsKey("ForceVSFog", 0), 30) | Bit(CapsKey("ColorDiffusion", 0), 31);
    m_capabilities2 = Bit(CapsKey("HeatShimmering", 1), 0) | Bit(CapsKey("HardwareTnL", 1), 1);
    m_capabilities = caps | 0x2020;
    m_soundAvailable = static_cast<std::uint8_t>(GetPrivateProfileIntA("SOUND", "Available", 0, kIniFile));
    // Only the low byte is kept, so the rating lies in 0 to 255; a missing key gives 4, which
    // ApplyPerformancePreset maps to its largest preset.
    m_rating = static_cast<std::int32_t>(GetPrivateProfileIntA("PERFORMANCE", "Rating", 4, kIniFile) & 0xFF);
    ReadHardwareOptions();
}

// Rebuilds the option word from the INI file, the renderer's color format and the render target
// list. With another color format the word stays 0, so shadows and effects levels 1 and 2 are off,
// and the renderer parameters and the sound mode are left as they were.
void GameSettingsMgr::ReadHardwareOptions()
{
    m_hardwareOptions = 0;
    if (g_PCRender.GetColorFormat() != VIDEO_FORMAT_A8R8G8B8)
    {
        return;
    }
    bool r5g6b5 = false;
    for (std::uint32_t format : m_renderTargetFormats)
    {
        r5g6b5 = r5g6b5 || format == VIDEO_FORMAT_R5G6B5;
    }
    const bool legacy = GetPrivateProfileIntA("SOUND", "Legacy", 0, kIniFile) != 0;
    // The constant sets bits 3, 4, 7 and 11 unconditionally. Bit 12 is later tested for shadows,
    // bit 13 by IsEffectSupported and bit 14 for the effects levels.
    m_hardwareOptions = Bit(r5g6b5, 0) | Bit(CapsKey("ShadowScaling", 0), 1) | Bit(CapsKey("ZEnableFix", 0), 2) |
                        0x898 | Bit(CapsKey("ShadowsEnabled", 1), 12) | Bit(CapsKey("BlurFX", 1), 13) |
                        Bit(CapsKey("EnableAE", 1), 14) | Bit(legacy, 15);
    m_rendererParameters[0] = -1;
    m_rendererParameters[1] = 16;
    SND_SetLegacyMode(legacy ? 1 : 0);
}

// Maps a toggle number to the capability bits it depends on. A toggle without a case of its own is
// supported as long as its number is in range, so a new toggle that needs hardware must get a case
// here.
bool GameSettingsMgr::IsEffectSupported(int toggle) const
{
    const bool pixelShaders = m_capabilities & 1;
    // No part of the program sets capabilities-2 bit 3: its toggles are never supported.
    const bool caps2Bit3 = (m_capabilities2 & 8) != 0;
    switch (toggle)
    {
    case 2:
        return (m_capabilities >> 31) & 1;
    case 6:
        return (m_capabilities >> 26) & 1;
    case VIDEO_TOGGLE_WATER:
        return pixelShaders;
    case VIDEO_TOGGLE_FOG:
        return (m_capabilities >> 18) & 1;
    case VIDEO_TOGGLE_VSYNC_OFF:
        return (m_capabilities >> 28) & 1;
    case 15:
    case 17:
        return (m_hardwareOptions >> 13 & 1) && caps2Bit3;
    case 18:
        return m_capabilities2 & 1;
    case 19:
        return pixelShaders && caps2Bit3;
    default:
        return toggle >= 0 && toggle < VIDEO_TOGGLE_COUNT;
    }
}

// Only levels 1 and 2 depend on option bit 14; any other level number passes, including ones
// outside the known range.
bool GameSettingsMgr::IsFxLevelAllowed(int level) const
{
    return (level != 1 && level != 2) || (m_hardwareOptions >> 14 & 1);
}

// The mode list belongs to adapter 0; any other adapter number reports no modes, which also makes
// GetDisplayMode fail for it.
int GameSettingsMgr::GetDisplayModeCount(int adapter) const
{
    return adapter == 0 ? static_cast<int>(m_displayModes.size()) : 0;
}

// The outputs are written only on success, so a caller must test the result before using them.
bool GameSettingsMgr::GetDisplayMode(int adapter, int index, std::int32_t* width, std::int32_t* height) const
{
    if (index < 0 || index >= GetDisplayModeCount(adapter))
    {
        return false;
    }
    *width = m_displayModes[index].first;
    *height = m_displayModes[index].second;
    return true;
}

bool GameSettingsMgr::IsDisplayModeAvailable(const GameVideoSettings& record) const
{
    // The list restricts full-screen modes only; a window passes at any size, which is why
    // LoadVideoData checks window sizes itself.
    if (record.fullScreen == 0)
    {
        return true;
    }
    for (const auto& [width, height] : m_displayModes)
    {
        if (width == record.width && height == record.height)
        {
            return true;
        }
    }
    return false;
}

bool GameSettingsMgr::HasTextureFormat(std::uint32_t code) const
{
    for (std::uint32_t format : m_textureFormats)
    {
        if (format == code)
        {
            return true;
        }
    }
    return false;
}

// Tries the record's own size, then 800x600, then 640x480, and leaves the first available one in
// the record. A full-screen 1920x1080 that is not in the list becomes 800x600 if that is listed. A
// windowed record passes on the first try and stays unchanged.
void GameSettingsMgr::FindAvailableDisplayMode(GameVideoSettings& record) const
{
    // The pairs are copies made before the loop starts, so writing to the record inside the loop
    // does not disturb the candidates.
    for (const auto& [width, height] :
         {std::pair{record.width, record.height}, std::pair{800, 600}, std::pair{640, 480}})
    {
        record.width = width;
        record.height = height;
        if (IsDisplayModeAvailable(record))
        {
            return;
        }
    }
    // This point is reached only in full screen. The record is left at 640x480 and the function
    // returns normally, so the failure shows in the error code and not in a result.
    APP_SetErrorCode(kNoDisplayModeError);
    APP_LogPrintf("[Fatal] GameSettingsMgr::FindAvailableDisplayMode() - Unable to find a display mode\n");
}

// Rewrites the toggles from an effects level. Those from VIDEO_TOGGLE_WATER to 10 are the player's
// own choices and survive, the rest are cleared and then switched on from the level's list.
// Hardware support is not checked for most of them, so ValidateVideoSettings masks the result
// afterwards.
void GameSettingsMgr::SetEffectsLevel(GameVideoSettings& record, int level) const
{
    std::int32_t* toggles = record.toggles;
    for (int toggle = 0; toggle < VIDEO_TOGGLE_COUNT; ++toggle)
    {
        const bool keeps = toggle >= VIDEO_TOGGLE_WATER && toggle <= 10;
        const bool binary = toggles[toggle] == 0 || toggles[toggle] == 1;
        if (!keeps)
        {
            toggles[toggle] = 0;
        }
        else if (!binary)
        {
            // A kept toggle holding something other than 0 or 1, such as a bad word from a
            // profile, is replaced by its default: 1 for toggle 10, 0 for the others.
            toggles[toggle] = toggle == 10 ? 1 : 0;
        }
    }
    static const std::initializer_list<int> kLevel0 = {0, 1, 4};
    static const std::initializer_list<int> kLevel1 = {0, 1, 3, 4, 5, 11, 12, 13, 14, 15, 17, 16};
    static const std::initializer_list<int> kLevel2 = {0, 1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 17, 18, 19, 16};
    const std::initializer_list<int>* on = level == 0   ? &kLevel0
                                           : level == 1 ? &kLevel1
                                           : level == 2 ? &kLevel2
                                                        : nullptr;
    // A level outside 0 to 2 switches nothing on, so just the kept toggles can remain set.
    if (!on)
    {
        return;
    }
    for (int toggle : *on)
    {
        toggles[toggle] = 1;
    }
    if (level == 2)
    {
        // Toggle 2 was just set to 1 by the list; here it takes capability bit 31, the same bit
        // IsEffectSupported tests for it.
        toggles[2] = static_cast<std::int32_t>(m_capabilities >> 31);
    }
}

// Makes a record fit the machine. The order matters: SetEffectsLevel may switch on toggles the
// hardware lacks, so the support mask has to come last. Individual changes to toggles governed by
// the level are lost here.
void GameSettingsMgr::ValidateVideoSettings(GameVideoSettings& record) const
{
    FindAvailableDisplayMode(record);
    SetEffectsLevel(record, record.effectsLevel);
    if (!(m_hardwareOptions >> 12 & 1) && record.shadowLevel > 0)
    {
        record.shadowLevel = 0;
    }
    for (int toggle = 0; toggle < VIDEO_TOGGLE_COUNT; ++toggle)
    {
        record.toggles[toggle] = record.toggles[toggle] && IsEffectSupported(toggle) ? 1 : 0;
    }
}

// Ratings 0 and 1 choose 640x480, 2 chooses 800x600, and 3 and 4 choose 1024x768. From 5 up the
// record is only validated; -1 also lands there, since its low byte is 255. Full screen and the
// gamma values are not touched.
void GameSettingsMgr::ApplyPerformancePreset(int rating, GameVideoSettings& record) const
{
    const int enableAE = static_cast<int>(m_hardwareOptions >> 14 & 1);
    struct Preset
    {
        std::int32_t width, height, effectsLevel, level3, shadowLevel, water, fog;
    };
    const int byte = rating & 0xFF;
    if (byte >= 5)
    {
        ValidateVideoSettings(record);
        return;
    }
    const Preset preset = byte <= 1   ? Preset{640, 480, 0, 0, 0, 0, 0}
                          : byte == 2 ? Preset{800, 600, enableAE, 2, 1, 1, 1}
                                      : Preset{1024, 768, 2 * enableAE, 2, 2, 1, 1};
    record.width = preset.width;
    record.height = preset.height;
    record.filtering = 2;
    record.effectsLevel = preset.effectsLevel;
    record.level3 = preset.level3;
    record.shadowLevel = preset.shadowLevel;
    record.toggles[VIDEO_TOGGLE_WATER] = preset.water;
    record.toggles[VIDEO_TOGGLE_FOG] = preset.fog;
    SetEffectsLevel(record, preset.effectsLevel);
    ValidateVideoSettings(record);
}

// Starts from the current settings, so whatever the preset does not cover, such as gamma, is
// carried over. The result is that of ApplyVideoSettings.
bool GameSettingsMgr::ApplyRatingPreset()
{
    GameVideoSettings record = GetVideoSettings();
    ApplyPerformancePreset(m_rating, record);
    return ApplyVideoSettings(record);
}

// Fills in gamma values and a preset but does not reset the record: full screen keeps the caller's
// value, and with a rating of 5 or more so does the requested size. The record must therefore be
// initialized before the call.
void GameSettingsMgr::GetDefaultVideoSettings(GameVideoSettings& record) const
{
    record.gamma = record.contrast = record.brightness = 100;
    record.toggles[VIDEO_TOGGLE_VSYNC_OFF] = 0;
    ApplyPerformancePreset(m_rating, record);
}

// Takes the record by value, so validation changes a private copy and not the caller's. True means
// the display mode was applied or there is no device yet, false that the other settings were taken
// over without a mode change.
bool GameSettingsMgr::ApplyVideoSettings(GameVideoSettings record)
{
    if (!g_PCRender.device)
    {
        // Without a device nothing is stored, so m_video keeps its old values and the caller must
        // apply the record again later.
        return true;
    }
    ValidateVideoSettings(record);
    SetGamma(record.gamma, record.contrast, record.brightness);
    m_video.gamma = record.gamma;
    m_video.contrast = record.contrast;
    m_video.brightness = record.brightness;
    m_video.filtering = record.filtering;
    m_video.effectsLevel = record.effectsLevel;
    m_video.level3 = record.level3;
    // The old shadow level, water and vertical sync toggles are compared before m_video is
    // overwritten; moved below the assignments, these tests would find no change.
    const bool shadowChanged = m_video.shadowLevel != record.shadowLevel;
    m_video.shadowLevel = record.shadowLevel;
    const bool hadWater = m_video.toggles[VIDEO_TOGGLE_WATER] != 0;
    const bool vsyncChanged = m_video.toggles[VIDEO_TOGGLE_VSYNC_OFF] != record.toggles[VIDEO_TOGGLE_VSYNC_OFF];
    for (int toggle = 0; toggle < VIDEO_TOGGLE_COUNT; ++toggle)
    {
        m_video.toggles[toggle] = record.toggles[toggle] && IsEffectSupported(toggle) ? 1 : 0;
    }
    const bool water = m_video.toggles[VIDEO_TOGGLE_WATER] != 0;
    // The water shader is created or released only when the toggle flips, so applying the same
    // settings twice neither creates a second one nor releases it twice.
    if (water && !hadWater)
    {
        g_VertexShaderMgr.CreateWaterShader();
    }
    else if (!water && hadWater)
    {
        g_VertexShaderMgr.ReleaseWaterShader();
    }
    if (shadowChanged)
    {
        // The shadow targets are sized by the shadow level (none at level 0).
        APP_PublishRenderSettings();
        g_PCTextureManager.CreateShadowTargets();
    }
    const bool sameMode =
        record.width == m_video.width && record.height == m_video.height && record.fullScreen == m_video.fullScreen;
    // The vertical sync toggle takes effect through ApplyDisplayMode, so changing it goes on to
    // that call even when size and full screen are the same.
    if ((sameMode || !IsDisplayModeAvailable(record)) && !vsyncChanged)
    {
        return false;
    }
    m_video.width = record.width;
    m_video.height = record.height;
    m_video.fullScreen = record.fullScreen;
    // The new mode is stored and published before the renderer is told to apply it, the same order
    // as for the shadow targets above.
    APP_PublishRenderSettings();
    g_PCRender.ApplyDisplayMode();
    return true;
}

// The settings are percentages and the renderer takes factors: 100 becomes 1.0 and 150 becomes
// 1.5.
void GameSettingsMgr::SetGamma(std::int32_t gamma, std::int32_t contrast, std::int32_t brightness)
{
    g_PCRender.SetGammaRamp(static_cast<float>(gamma) / 100.0f, static_cast<float>(contrast) / 100.0f,
                            static_cast<float>(brightness) / 100.0f);
}

void GameSettingsMgr::SaveVideoData(MemoryWriteBuffer* stream, bool defaultProfile) const
{
    MemoryWriteBuffer_WriteValue(stream, SETTINGS_VIDEO_CHUNK_VERSION);
    RecordWords words = WordsOf(m_video);
    if (defaultProfile)
    {
        // A default profile is written with this toggle off; words is a copy, so the running
        // settings keep theirs.
        words[10 + VIDEO_TOGGLE_VSYNC_OFF] = 0;
    }
    for (int field : FieldsOf(SETTINGS_VIDEO_CHUNK_VERSION))
    {
        // The shadows word has no place in the record and is taken from option bit 12, so it
        // describes the machine at the time of saving.
        const std::int32_t word =
            field == kShadowsWord ? static_cast<std::int32_t>(m_hardwareOptions >> 12 & 1) : words[field];
        MemoryWriteBuffer_WriteValue(stream, word);
    }
}

// Reads a chunk of any known version into a working copy and stores it in m_video. Only the size
// is checked here; toggles and shadow level are checked when ApplyVideoSettings runs.
void GameSettingsMgr::LoadVideoData(MemoryReadBuffer* stream)
{
    GameVideoSettings working;
    std::uint16_t version = 0;
    bool complete = MemoryReadBuffer_ReadValue(stream, &version);
    const std::vector<int> fields = FieldsOf(version);
    if (complete && !fields.empty())
    {
        // Gives the words an older version lacks a defined start: version 256 ends at word 20, so
        // toggles 11 and up keep the zeros of level 0.
        SetEffectsLevel(working, 0);
        working.toggles[VIDEO_TOGGLE_WATER] = 0;
        working.toggles[VIDEO_TOGGLE_FOG] = 0;
        RecordWords words = WordsOf(working);
        for (int field : fields)
        {
            std::int32_t word = 0;
            // After the first failed read complete stays false and the remaining reads are
            // skipped. The shadows word is read as well, though its value is dropped, because the
            // words behind it would otherwise shift by one.
            complete = complete && MemoryReadBuffer_ReadValue(stream, &word);
            if (complete && field != kShadowsWord)
            {
                words[field] = word;
            }
        }
        working = RecordOf(words);
    }
    if (complete && fields.empty())
    {
        APP_LogPrintf("[Error] GameSettingsMgr::LoadVideoData() - Unknown version\n");
    }
    else if (!complete)
    {
        APP_LogPrintf("[Error] GameSettingsMgr::LoadVideoData() - Error while loading the profile\n");
    }
    if (!complete || fields.empty())
    {
        // The record falls back to its defaults; the capability words describe the machine, not the
        // profile, and stay.
        working = GameVideoSettings{};
        m_video = working;
    }
    // FindAvailableDisplayMode accepts a window of any size, so a bad window size has to be
    // replaced before that call.
    if (working.fullScreen == 0 && !IsSaneWindowSize(working.width, working.height))
    {
        working.width = 800;
        working.height = 600;
    }
    FindAvailableDisplayMode(working);
    m_video = working;
    // The game options go back to their defaults whether or not the chunk was good, so they have
    // to be loaded after this call.
    m_game = GameOptionSettings{};
}
